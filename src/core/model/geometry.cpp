/*
 * Turns a project's batter, slope and stick-up fields into the cosines, depths and angles that
 * node building and printed curves share. The batter switch has to be resolved first: its flag
 * decides whether the cosine and the effective angle are computed or stay at 1.0 and 0.0. The two
 * depth conversions are inverses only when given the same cosine and the same stick-up convention.
 */
#include "core/model/geometry.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "core/soil_physics/loading.h"

namespace kelvara::core::model {

namespace {
// Degrees to radians, the quotient rounded once.
constexpr double DEG = std::numbers::pi / 180.0;
}  // namespace

bool incl_slope_of(const Project& proj, const ProjectAttributes& attrs) {
    if (proj.options.incl_batter_slope) return true;
    return attrs.incl_batter_slope && truthy(*attrs.incl_batter_slope);
}

bool along_axis_of(const ProjectAttributes& attrs) {
    return attrs.host.stickup_along_axis && truthy(*attrs.host.stickup_along_axis);
}

double cos_batter_of(const Project& proj, bool incl_slope) {
    if (!incl_slope) return 1.0;
    const double beta = proj.pile_batter_angle;
    return std::cos(beta * DEG);
}

// Along the axis the stick-up comes off before the cosine, otherwise after it: depth_head 10, free
// 2 and cosine 0.8 give (10 - 2) · 0.8 = 6.4 or 10 · 0.8 - 2 = 6.0.
double x_soil_of(double depth_head, double free, double cos_batter, bool along_axis) {
    if (along_axis || cos_batter == 1.0 || free == 0.0) return (depth_head - free) * cos_batter;
    return depth_head * cos_batter - free;
}

double detail::head_axis_depth(const ProjectAttributes& attrs, double z, double free, double cos_batter) {
    if (!(0.0 < cos_batter && cos_batter < 1.0)) return z + free;
    if (along_axis_of(attrs) || free == 0.0) return z / cos_batter + free;
    return (z + free) / cos_batter;
}

double detail::depth_pymod(double depth_head_i, double x_soil_i, double free, double cos_batter) {
    if (cos_batter == 1.0) return depth_head_i;
    return free + x_soil_i;
}

double signed_slope_angle(const Project& proj, std::optional<double> slope_deg) {
    double s = slope_deg ? *slope_deg : static_cast<double>(proj.ground_slope_angle);
    if (!proj.slope_in_direction_of_loading) s = -s;
    return s;
}

double theta_eff(const Project& proj, bool incl_slope, std::optional<double> slope_deg) {
    if (!incl_slope) return 0.0;
    // The slope's sign is settled before the batter is subtracted, so a 10 degree slope facing
    // away from the load with a 5 degree batter gives -10 - 5 = -15.
    return signed_slope_angle(proj, slope_deg) - static_cast<double>(proj.pile_batter_angle);
}

std::string_view loading_of(const Project& proj) {
    return proj.options.loading_type == soil_physics::CYCLIC ? soil_physics::CYCLIC : soil_physics::STATIC;
}

std::optional<double> left_slope_angle(const Project& proj) {
    if (!proj.slope_left_enabled) return std::nullopt;
    if (!proj.ground_slope_angle_left) return std::nullopt;
    return static_cast<double>(*proj.ground_slope_angle_left);
}

bool two_sided_slope(const Project& proj) {
    const auto left_side = left_slope_angle(proj);
    if (!left_side) return false;
    return std::fabs(*left_side - static_cast<double>(proj.ground_slope_angle)) > 1e-9;
}

}  // namespace kelvara::core::model
