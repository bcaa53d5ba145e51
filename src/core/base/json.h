// JSON text of Values, in the program's exact forms.
//
// Writing: reals in their shortest round-trip form with a point or an
// exponent (10.0, 1e-05, 1e+16); non-finite reals as NaN, Infinity,
// -Infinity; integers (also beyond 64 bits) in decimal; keys in map order.
// Layout: one line (", " and ": " separators) or indented by n blanks per
// level with "," and ": "; empty lists and maps as [] and {}.
// Non-ASCII either raw UTF-8 or escaped as \uXXXX (surrogate pairs above
// U+FFFF), as each file needs. A surrogate code point stored in a text (its
// generalized 3-byte UTF-8 form) is always written as a \uXXXX escape, since
// raw it would not be UTF-8; so is a byte that starts no UTF-8 sequence,
// read as U+DC80..U+DCFF the way the system decodes undecodable file names.
//
// Reading: NaN, Infinity, -Infinity accepted; a duplicate key keeps the last
// value (in the place of the first); a leading byte-order mark is skipped;
// integers of any size are kept exactly; a lone UTF-16 surrogate escape
// survives as its generalized UTF-8 bytes so that callers can refuse it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/errors.h"
#include "core/base/value.h"

namespace kelvara::core {

struct JsonWriteOptions {
    // nullopt: one line; n: newline and n blanks per level.
    std::optional<int> indent;
    // Escape every non-ASCII character as \uXXXX.
    bool ensure_ascii = true;
    // Separators; the defaults follow the layout (", " one-line, "," indented).
    std::optional<std::string> item_separator;
    std::string key_separator = ": ";
    // Write non-finite reals as NaN/Infinity (true) or refuse them (false,
    // ValueError "Out of range float values are not JSON compliant").
    bool allow_nan = true;
    // Sort map keys (code-point order) instead of keeping insertion order.
    bool sort_keys = false;
};

// Lists and maps nested deeper than kMaxJsonDepth throw RecursionError.
std::string to_json(const Value& v, const JsonWriteOptions& opts = {});

// What to_json of the same value and options would write, measured without
// being written: its bytes and, of them, its line feeds (a text file's size
// on disk depends on them). Raises as to_json does.
struct JsonTextSize {
    std::size_t bytes = 0;
    std::size_t line_feeds = 0;
};
JsonTextSize json_text_size(const Value& v, const JsonWriteOptions& opts = {});

// One list of a document that a writer is given element by element instead
// of holding it: the value holds a list at `path` (the keys from the top
// map down), which is written as if it held `count` elements, the i-th
// made by element(i) when its turn comes. A large list of small maps is
// so written without ever being held whole. Without a list at the path,
// the value is written as it stands.
struct JsonListSource {
    std::vector<std::string> path;
    std::size_t count = 0;
    std::function<Value(std::size_t)> element;
};
std::string to_json(const Value& v, const JsonWriteOptions& opts, const JsonListSource& source);
JsonTextSize json_text_size(const Value& v, const JsonWriteOptions& opts, const JsonListSource& source);

// A JSON read error carries the position of the fault; its message reads
// "<what>: line L column C (char P)". Line and column count from 1, the char
// position from 0, all in characters (code points) after any byte-order
// mark. `msg` is <what> alone, as front ends quote it in their own words.
//
// The fault tells the three ways a text can be unreadable apart, since front
// ends word them differently; the kind name follows the fault
// (JSONDecodeError, UnicodeDecodeError, RecursionError), and every fault is
// an invalid-value error.
class JsonError : public ValueError {
public:
    enum class Fault {
        Syntax,   // not JSON
        NotUtf8,  // the bytes are not UTF-8
        TooDeep,  // lists and maps nested deeper than kMaxJsonDepth
        DuplicateKey,  // a key met twice in one object, where keys must be unique
    };
    JsonError(const std::string& what, int line, int column, long pos,
              Fault fault = Fault::Syntax);
    const char* kind_name() const override;
    bool is_kind(std::string_view name) const override;

    std::string msg;
    int line;
    int column;
    long pos;
    Fault fault;
};

// The deepest nesting of lists and maps that from_json reads and to_json
// writes: far beyond any document the program writes, and shallow enough
// for reading and writing such a value to fit a 1 MiB thread stack even
// unoptimised. Deeper nesting is refused with a RecursionError (reading: a
// JsonError of that kind) "Too deeply nested (more than 1000 levels)".
inline constexpr int kMaxJsonDepth = 1000;

// What a key met twice in one object does: the later value replaces the
// earlier one (in its first place), or the text is refused at the second
// key with a JsonError of the fault DuplicateKey, whose `msg` names it.
enum class JsonKeys { LastWins, Unique };

// Parses one JSON document (surrounding white space allowed) from UTF-8
// text. Numbers without fraction or exponent become Int, or BigInt beyond
// 64 bits; others Real (correctly rounded, overflowing to an infinity).
Value from_json(std::string_view text, JsonKeys keys = JsonKeys::LastWins);

// One list of a document whose elements a reader takes as they are read, so
// that a list of millions of small maps is never held as values: `path`
// names the keys from the top object down to the list. `take` is offered
// each element in turn and tells whether it took it; the first element it
// refuses ends the offers, and the document holds the elements not taken
// in the list's place (all of them when the first is refused, none when
// all are taken). The keys of the document are unique (JsonKeys::Unique),
// so the list is met once at most; the text is refused exactly as without
// a taker.
struct JsonListTaker {
    std::vector<std::string> path;
    std::function<bool(Value&& element)> take;
    // How many elements it took, and whether it refused one.
    std::size_t taken = 0;
    bool refused = false;
};
Value from_json(std::string_view text, JsonListTaker& taker);

// True when the UTF-8 text holds an encoded lone surrogate (U+D800..U+DFFF).
bool has_lone_surrogate(std::string_view text);

}  // namespace kelvara::core
