// Model paths: a value of the open project named in plain text, such as
// sections[1].params.diameter or loads[2]. The text becomes a list of
// steps; a step goes from one object of the project to its child. Reading
// and setting by path walk these steps from the project record.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/base/value.h"
#include "core/project/records.h"
#include "core/project/reflect.h"

namespace kelvara::api {

// A bracketed position of a path, counted from 1, kept as the decimal digits
// that were written (leading zeros dropped): a position may be written with
// more digits than any machine integer holds, and messages quote it whole.
class Position {
public:
    // Decimal digits only; "007" is 7, "0" and "000" are 0.
    explicit Position(std::string_view digits);
    // The number as messages write it ("7", "0").
    const std::string& text() const { return digits_; }
    // The 0-based place of this position in a list of `length` elements,
    // when it lies between 1 and `length`; nullopt otherwise.
    std::optional<std::size_t> within(std::size_t length) const;
    bool operator==(const Position&) const = default;

private:
    std::string digits_;
};

// One step of a path: a field or key name and an optional position.
struct PathStep {
    std::string name;
    std::optional<Position> index;
    bool operator==(const PathStep&) const = default;
};

// The steps of a path text. The whole text and each dot-separated segment
// may have white space around them; a segment is a name of ASCII letters,
// digits and underscores not starting with a digit, optionally followed by
// [digits]. The first segment may name a collection by its key or an alias
// in any letter case: it becomes the steps of the collection's list in the
// project (loads[2] -> pile_head_loads[2], thrusts[3] -> nonlinear_ei,
// axial_thrusts[3]). CommandError "Bad path '...'" for any other text.
std::vector<PathStep> parse_path(std::string_view path);

// Where a walk along a path stands. A record or a map is a place in the
// project, so that the next step reaches into it; any other value (a
// number, a text, a list) is a copy in its stored form, records inside it
// written as maps. A walk only reads: a list the project's copies share
// stays shared. A place points into the project it was walked from and is
// void after any change of that project: walk again after a change is
// published.
using Node = std::variant<core::project::ConstRecordRef, const core::Map*, core::Value>;

// The project itself, where every walk begins.
inline Node project_node(const core::Project& project) { return core::project::ConstRecordRef(project); }

// The stored form of what a node stands for (a record as the map of its
// public fields), as a copy.
core::Value value_of(const Node& node);

// The child `name` of `obj`, then its element at `index` when one is given.
// `where` names `obj` in messages ("project", "project.sections[1]").
// CommandError for a key the map lacks, a name that is not a field of the
// record, a step into any other value, a position on a value that is no
// list and a position outside the list.
Node step(const Node& obj, std::string_view name, const std::optional<Position>& index, std::string_view where);

// The field names a record offers to paths: its declared fields in order
// without the private ones (leading underscore), and for an LRFD load
// combination one name per load category, f_DL to f_Sp, each standing for
// that category's load factor.
std::vector<std::string> field_names(const core::project::RecordInfo& record);

// The load category (0-based, in LRFD_LOAD_TYPES order) that a factor name
// such as "f_EQ" stands for in an LRFD load combination; nullopt for any
// other record or name.
std::optional<std::size_t> lrfd_factor_category(const core::project::RecordInfo& record, std::string_view name);

// The LRFD load categories as help texts list them, by number from 1 with
// key and name: "1 DL (dead); 2 LL (live); ...; 13 Sp (special)".
std::string lrfd_category_list();
// The name of the category at 0-based position i ("dead", "live", ...).
std::string_view lrfd_category_word(std::size_t i);

// The section tops and bottoms and the total pile length, from the section
// lengths (params "length", read leniently: a missing, blank or unreadable
// length counts as 0). A project without sections keeps its total length.
void recompute_sections(core::Project& project);

}  // namespace kelvara::api
