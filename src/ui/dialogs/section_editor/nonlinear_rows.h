// The rows that the bending-data panel shows for one curve, and the curve
// written back from them. A curve is stored as [curvature, moment] points
// whichever view the user types in; the moment-EI view shows a point as
// (moment, moment / curvature). Each row remembers the point it was made
// from, and a row whose two numbers the user left as shown gives that point
// back exactly: converting through EI and back changes the last digits of a
// curvature, and loses it altogether where the moment is zero.
#pragma once

#include <utility>
#include <vector>

#include "core/base/value.h"

namespace kelvara::ui::dialogs::section_editor {

// The row key under which a row keeps its stored point.
inline constexpr const char* STORED_POINT_KEY = "stored_point";

std::vector<core::Map> curve_rows(const core::Value& curve, bool ei_view);
core::List rows_curve(const std::vector<core::Map>& rows, bool ei_view);

// The thrust entries paired with the governing thrust values: each curve
// stays at its position, curves beyond the governing count are dropped and
// missing ones are empty. An empty reference leaves the entries unchanged.
core::List paired_with_reference(const core::List& entries, const std::vector<double>& reference);

}  // namespace kelvara::ui::dialogs::section_editor
