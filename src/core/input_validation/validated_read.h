// Reading a project map with validation. It lives beside the input check,
// above the reader, so that a caller asking for validation always gets it:
// there is nothing to install first.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/base/value.h"
#include "core/project/project_file.h"

namespace kelvara::core::input_validation {

// Builds a project from a project map. With `validate` the map is checked
// in file form before anything is built, and the values the records take
// over in record form after (ValueError "Invalid project data:" with at most
// 20 lines); without, this is the tolerant from_dict(d).
Project from_dict(const Value& d, bool validate);

// A project file's text as read: its project map and, taken straight into
// their records as the text is read, the load test's levels when each is a
// plain level (its point and profiles as finite numbers under the keys the
// program writes, nothing else). A large file's levels, by far its bulk,
// are so never held as a map each. A text with any other level holds all
// of them in the map, as from_json reads them. The text is refused exactly
// as from_json(text, JsonKeys::Unique) refuses it.
using ProjectFileData = project::ProjectMapParts;
ProjectFileData read_project_text(std::string_view text);
// from_dict(map, validate) of the map with the levels in their place, to
// the same project and the same refusals, without the map of each level:
// a plain level's map is judged as its record is, and the record form
// judges the records once they are built.
Project from_dict(ProjectFileData data, bool validate);

// A save must never write a project that reading refuses: raises ValueError
// "The project was not saved: Kelvara would refuse to open the file." with
// the refusals of from_dict(to_dict(p), true) after it, one per line, when
// there is any.
void require_reopenable(const Project& p);
// The same for the project map to_dict made, for a writer that holds that
// map already: a large project's map is not made twice.
void require_reopenable(const Value& project_map);
// The same for the parts to_dict_parts made, with the same refusals.
void require_reopenable(const project::ProjectMapParts& parts);

// Whether the load test's levels are valid as they stand. Levels never
// judged (put in by a program, not read from a file) are judged here and
// marked so for every copy that holds them: the rest of the project is read
// back once without them, and the levels, whose rules look at each level
// alone, are judged on their records, without the map of each made. False when the rest of the project or a
// level is refused: only the whole project's check tells the refusals in
// its own words.
bool judge_levels(const Project& p);

// After an edit that changed only the levels at `changed` (their places in
// the edited list, which may have grown or shrunk by them): when the list
// was judged valid before the edit (`judged_before`), those levels are
// judged beside the rest of the project and, when valid, the list is marked
// judged again, so that the next command does not judge thousands of levels
// for the one edited. False, the list left as it is, when the list was not
// judged before or one of them or the rest of the project is refused.
// Places past the list's end are ignored.
bool judge_changed_levels(const Project& p, bool judged_before, const std::vector<std::size_t>& changed);

namespace detail {
// Whether the levels' records are judged by reading their numbers directly,
// as they are unless a field was added to a level or a point that the
// direct reading does not know (then they go through the record form's walk).
bool levels_read_directly();
}  // namespace detail

}  // namespace kelvara::core::input_validation
