// The generic finite-number check of nested data (maps and lists kept as
// read): every number, and every text that reads as a number, that is not
// finite is reported at its path, in the data's order. Texts that are no
// number and integers too large for a double are not reported.
#pragma once

#include <string>

#include "core/base/value.h"
#include "core/input_validation/param_checks.h"

namespace kelvara::core::input_validation {

// The value at `path`; a map's entries are at path.key, a list's items at path[i].
void finite_tree_errors(const Value& v, const std::string& path, const ErrorSink& error);
void finite_tree_errors(const Map& m, const std::string& path, const ErrorSink& error);
void finite_tree_errors(const List& l, const std::string& path, const ErrorSink& error);

}  // namespace kelvara::core::input_validation
