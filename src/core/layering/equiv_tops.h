// The layering correction of a layered soil profile: for every row of the
// layer table the equivalent top depth, the depth at which a homogeneous
// column of the row's own material, from the ground surface, has gathered
// the same integral of ultimate resistance as the real rows above it.
//
// The pile model builder calls equivalent_top_depths once per model (when
// the correction is on and the table has more than one row), with the
// project's memo map installed on its thread (ProjectEqMap of the soil
// profile module), and gives a node at depth z of row i the depth
// eq_top[i] + (z − top of row i) where eq_depth_application_mask allows.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/layering/fn_ref.h"
#include "core/project/records.h"
#include "core/soil_profile/layer_table.h"

namespace kelvara::core::layering {

using soil_profile::MatRef;
using soil_profile::SoilLayers;

// One equivalent top per row (row 0 keeps its own top). b_of_z is the
// width at a depth below the ground surface; gamma_w 9.81 (SI) or 0.0361
// (US); z_tip the depth of the pile tip, none or not positive for no tip
// rule.
std::vector<double> equivalent_top_depths(const Project& proj, const SoilLayers& layers, std::optional<double> wt,
                                          double gamma_w, FnRef b_of_z, std::string_view loading,
                                          std::optional<double> z_tip = std::nullopt);

namespace detail {
// The material the correction uses for calcareous rock (a c-φ cemented silt)
// and calcareous sand (a cemented silt without strength); mat itself else.
MatRef layering_proxy(const MatRef& mat);

// Which rows' curves use the equivalent top: every row above the first
// elastic subgrade row; none when use_layering is off.
std::vector<bool> eq_depth_application_mask(const SoilLayers& layers, bool use_layering = true);
}  // namespace detail

}  // namespace kelvara::core::layering
