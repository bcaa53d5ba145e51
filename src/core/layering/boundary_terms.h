// The boundary terms added to F1 of a layer: at the end nodes of the
// layer's integral the strength parameter is blended with the layer across
// the boundary (cohesion averaged; friction angle weighted by the end-node
// test), and the change of pu there, times t/300, corrects F1.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "core/layering/fn_ref.h"
#include "core/soil_profile/layer_table.h"

namespace kelvara::core::layering {

using soil_profile::SoilLayers;

namespace detail {
// The correction to add to F1 of row p (equivalent top eq_p, thickness t_p).
double d8_boundary_term(const SoilLayers& layers, std::ptrdiff_t p, double eq_p, double t_p, FnRef b_of_z,
                 std::optional<double> wt, double gamma_w, std::string_view loading, std::string_view units = "SI");

// Weight of the neighbour's friction angle at the base node of a layer of
// top zt and thickness t: 0.5, 1.0 or 0.0 by an exact test on the end node
// of n intervals.
double boundary_node_weight(double t, double zt = 0.0, std::int64_t n = 100);

// The positive friction angle of a friction-angle model, else none.
std::optional<double> friction_phi(const SoilMaterial* mat);

}  // namespace detail

}  // namespace kelvara::core::layering
