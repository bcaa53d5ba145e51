// Pile axis, batter, ground slope and loading regime: the single source of
// the geometric rules every model build and printed curve applies.
//
// A battered pile is meshed along its axis but soil is looked up by vertical
// depth below the ground surface. Angles are in degrees and signed.
#pragma once

#include <optional>
#include <string_view>

#include "core/base/value.h"
#include "core/project/records.h"
#include "core/soil_profile/layer_table.h"

namespace kelvara::core::model {

// What a project object may carry beside its stored fields: its own batter
// switch, and the markers of the pile-group host that builds projects in
// memory (with stickup_along_axis the head height above the ground is
// measured along the pile axis).
struct ProjectAttributes {
    std::optional<Value> incl_batter_slope;
    soil_profile::HostMarkers host;
};

// Whether batter and ground slope count: the option, else the project's own
// switch.
bool incl_slope_of(const Project& proj, const ProjectAttributes& attrs);

// Whether the stick-up is measured along the pile axis.
bool along_axis_of(const ProjectAttributes& attrs);

// cos of the batter angle; exactly 1.0 when incl_slope is false.
double cos_batter_of(const Project& proj, bool incl_slope);

// Vertical soil depth of a point at axis depth depth_head below the head.
double x_soil_of(double depth_head, double free, double cos_batter, bool along_axis);

namespace detail {
// The inverse: axis distance below the head of vertical soil depth z.
double head_axis_depth(const ProjectAttributes& attrs, double z, double free, double cos_batter);

// Depth at which the p-y modification table is read for a node.
double depth_pymod(double depth_head_i, double x_soil_i, double free, double cos_batter);
}  // namespace detail

// Signed ground-slope angle: slope_deg when given, else the project's right
// side; negated when the slope does not face the direction of loading.
double signed_slope_angle(const Project& proj, std::optional<double> slope_deg = std::nullopt);

// The effective angle handed to curve building: slope minus batter, or 0.0
// when batter and slope are switched off.
double theta_eff(const Project& proj, bool incl_slope, std::optional<double> slope_deg);

namespace detail {
// PyGeom.slope_in_load_dir: the direction already lives in the angle's sign.
inline bool slope_in_load_dir_of(const Project&) { return true; }
}  // namespace detail

// The loading regime of the options: "cyclic" exactly, else "static".
std::string_view loading_of(const Project& proj);

// The left ground-slope angle in effect, or none.
std::optional<double> left_slope_angle(const Project& proj);

// Whether the left side slopes differently from the right (by more than
// 1e-9 degrees), so that the -y branches come from the left side.
bool two_sided_slope(const Project& proj);

namespace detail {
// Unit weight of water: 9.81 for "SI", 0.0361 otherwise.
inline double gamma_w_of(std::string_view units) { return units == "SI" ? 9.81 : 0.0361; }
}  // namespace detail

}  // namespace kelvara::core::model
