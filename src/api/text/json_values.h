// JSON-safe values: the plain form of everything the scripting layer hands
// out as data (reply data, values read by path, listings, special-analysis
// results), and the search for text that cannot be written as UTF-8.
//
// A JSON value is none, a truth value, an integer (any size), a finite real,
// a text, a list or a map of them: no records, no special-analysis rows, no
// infinities or NaN. Nothing here keeps state; every function may run on
// any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/value.h"
#include "core/project/reflect.h"
#include "core/special/rows.h"

namespace kelvara::core::special {
struct BucklingResult;
struct ShearDemandResult;
struct CombinationRecord;
}  // namespace kelvara::core::special

namespace kelvara::api {

// A new tree of plain JSON values: infinities and NaN become none, map
// entries whose key begins with "_" are left out; everything else is
// copied. Lists and maps nested deeper than core::kMaxJsonDepth are refused
// with RecursionError "Too deeply nested (more than 1000 levels)", as the
// JSON reader and writer refuse them: whatever this accepts can be written.
core::Value jsonable(const core::Value& v);

// A record: its declared fields in order, without those whose names begin
// with "_", each value made JSON-safe (nested records become maps).
core::Value jsonable(core::project::ConstRecordRef rec);

// Special-analysis rows become plain lists of their values; their extra
// columns are not part of a row (see parallel_extras).
core::Value jsonable(const core::special::SpecialResultRow& row);
core::Value jsonable(const std::vector<core::special::SpecialResultRow>& rows);
core::Value jsonable(const std::vector<core::special::TableEntry>& rows);

// The results of the special analyses as maps. Every entry that holds rows
// with extra columns is followed, after all ordinary entries, by a
// companion "<key>_extra" holding parallel_extras of those rows.
core::Value jsonable(const core::special::SpecialResult& result);      // pushover, stiffness
// curve, pcr, fit, pcr_hyp[, squash_load, yield_governs]
core::Value jsonable(const core::special::BucklingResult& result);
core::Value jsonable(const core::special::ShearDemandResult& result);  // rows, movement, load
// The LRFD records, one map per combination (the load-case result left out);
// a check that was not made (no capacity of its kind) passes, as the engine
// judged it; a combination without a solution has none for its demands,
// utilisations and head movement, at the combination and at each section.
core::Value jsonable(const std::vector<core::special::CombinationRecord>& records);
// The top-deflection sweeps by load-case number, keys in decimal.
core::Value jsonable(const std::map<std::int64_t, std::vector<core::special::TableEntry>>& sweeps);

// The extra columns of rows, parallel to them: none when no row has any;
// otherwise one map per row (empty for a row without extra columns or for
// a plain value sequence) of the columns whose names do not begin with "_"
// and whose JSON-safe value is a scalar (none, truth value, integer, real,
// text). Lists, maps and whole load-case results are no columns.
core::Value parallel_extras(const std::vector<core::special::SpecialResultRow>& rows);
core::Value parallel_extras(const std::vector<core::special::TableEntry>& rows);

// The JSON of one special-analysis result under its canonical kind word.
// Rows that carry extra columns give {kind: rows, kind + "_extra": extras},
// the form the analysis takes inside the whole map of special results;
// every other result is its jsonable.
core::Value special_json(std::string_view kind, const std::vector<core::special::SpecialResultRow>& rows);
core::Value special_json(std::string_view kind, const std::vector<core::special::TableEntry>& rows);
core::Value special_json(std::string_view kind, const core::special::SpecialResult& result);
core::Value special_json(std::string_view kind, const core::special::BucklingResult& result);
core::Value special_json(std::string_view kind, const core::special::ShearDemandResult& result);
core::Value special_json(std::string_view kind, const std::vector<core::special::CombinationRecord>& records);
core::Value special_json(std::string_view kind, const core::Value& result);

// Where JSON data holds a lone surrogate code point (U+D800..U+DFFF), which
// cannot be written as UTF-8.
struct SurrogateFinding {
    // Map keys joined by ".", list elements as "[i]" (from 0): "sections[0].name";
    // "(text)" when the data is the text itself.
    std::string path;
    char32_t code_point;
    bool operator==(const SurrogateFinding&) const = default;
};

// The first lone surrogate in data, or nullopt. A text holds one where the
// JSON reader kept an unpaired \uD800..\uDFFF escape (its generalized UTF-8
// form ED A0..BF xx) and where a byte starts no UTF-8 sequence (read as
// U+DC80..U+DCFF, as undecodable file names are). Search order: all keys of
// a map before its values; values and elements from the last to the first,
// each followed down before the next. The walk keeps its own stack, so data
// of any depth is searched.
std::optional<SurrogateFinding> first_surrogate(const core::Value& data);

// Any line end (CR LF or CR) read as a line feed, as text files are read, so
// that a reader's line numbers count lines as an editor does.
std::string with_line_feeds(std::string_view text);

// The format version that a project file's data claims, as a real, only to
// warn about newer files: 0 when it is no map, names none, or names no
// number.
double claimed_format_version(const core::Value& data);

}  // namespace kelvara::api
