// The one reading of a path a user gives to a file command, shared by open,
// save and export so that each names the same file for the same words.
#pragma once

#include <string>
#include <string_view>

namespace kelvara::api {

// The path with a leading "~" or "~user" expanded, made absolute against the
// current folder and normalised lexically: no "." or ".." parts, no doubled
// separators, no separator at the end.
std::string absolute_path(std::string_view given);

// The same without expanding a leading "~", for the commands whose paths are
// taken as typed (batch files and their CSV, combination files).
std::string absolute_path_as_given(std::string_view given);

}  // namespace kelvara::api
