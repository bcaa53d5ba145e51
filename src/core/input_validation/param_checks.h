// Checks of the open parameter map of a section or soil material against
// the description of its type: declared fields and their bottom twins,
// sub-table rows, user p-y points and user moment-curvature rows. Each
// problem goes to the caller's error sink as a path and a message; nothing
// is changed and nothing raises for a bad value.
#pragma once

#include <functional>
#include <string>

#include "core/base/value.h"
#include "core/fieldspec/fieldspec.h"

namespace kelvara::core::input_validation {

using fieldspec::TypeSpec;

// Receives one problem: the path of the value and an English message.
using ErrorSink = std::function<void(const std::string& path, const std::string& message)>;

namespace detail {
// A finite number, or a text that reads as one (blanks around it allowed;
// inf and nan read but are not finite). Never a truth value.
bool is_finite_number(const Value& value);

// The [y, p] points of a user p-y curve (params key "points").
void py_points_errors(const Value& points, const std::string& path, const ErrorSink& error);

// The [axial thrust, [[curvature, moment], ...]] rows of a user
// moment-curvature section (params key "mphi_thrusts").
void mphi_thrusts_errors(const Value& rows, const std::string& path, const ErrorSink& error);

// The whole parameter map at `path` against its type. `raw` (file input)
// also judges choices and limits; without it only the kinds are judged.
void params_errors(const Map& params, const TypeSpec& spec, const std::string& path, const ErrorSink& error,
                    bool raw = false);
}  // namespace detail

}  // namespace kelvara::core::input_validation
