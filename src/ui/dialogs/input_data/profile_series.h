// The series of the input profile charts, computed from the project alone:
// distributed loads by source, the staircase of a multiplier, the soil
// movement points in depth order and the typed p-y curves of the user-curve
// materials. Depths come back multiplied by the display factor fz; other
// values are drawn as stored. A row whose value is not a finite number
// cannot be drawn and is left out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/project/records.h"

namespace kelvara::ui::dialogs::input_data {

// One line of a chart: a legend name and its points in drawing order.
struct ProfileLine {
    std::string name;
    std::vector<double> xs;
    std::vector<double> ys;
};

// The distributed-load lines against depth: "w(x)" for the project's own
// segments, then "Load case <n>" for each pile-head load case (n counting
// every case from 1). Each segment adds (w_top, x_top·fz) and (w_bottom,
// x_bottom·fz) in stored order; sources without a drawn point are left out.
std::vector<ProfileLine> dist_profile(const core::Project& project, double fz);

// The staircase of the multiplier attr ("p_mult" or "y_mult") against
// depth: the rows sorted by depth (then value), each value held down to the
// next row's depth; the last row adds a single vertex. Values as xs, depths
// × fz as ys.
ProfileLine mod_profile(const core::Project& project, std::string_view attr, double fz);

// The project's soil movement points as (depth, movement), stored units,
// sorted by depth and then movement.
std::vector<std::pair<double, double>> movement_points(const core::Project& project);

// The typed points of one user-curve material, (y, p) in stored order.
struct UserCurve {
    std::size_t material = 0;  // position in the project's soil list
    std::string name;          // the material's name, or "Soil <position from 1>"
    std::vector<double> ys;
    std::vector<double> ps;
    // Stored entries that are no pair of finite numbers, left out.
    std::size_t left_out = 0;
};

// Every "user_py" material with a stored point list, in soil order; those
// whose entries were all left out are listed too (without points).
std::vector<UserCurve> user_curves(const core::Project& project);

// The note that tells which stored entries the chart left out; empty when
// none was.
std::string left_out_note(const std::vector<UserCurve>& curves);

}  // namespace kelvara::ui::dialogs::input_data
