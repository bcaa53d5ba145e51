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

// The correction to add to F1 of row p (equivalent top eq_p, thickness t_p).
double d8_boundary_term(const SoilLayers& layers, std::ptrdiff_t p, double eq_p, double t_p, FnRef b_of_z,
                 std::optional<double> wt, double gamma_w, std::string_view loading, std::string_view units = "SI");

// The cohesion term of a file layer split into rows i0..ik, carried by ik.
double d8_boundary_run(const SoilLayers& layers, std::ptrdiff_t p, std::ptrdiff_t i0, std::ptrdiff_t ik, double eq_p,
                     FnRef b_of_z, std::optional<double> wt, double gamma_w, std::string_view loading,
                     std::string_view units);

// The friction-angle term of row p.
double d8_boundary_friction(const SoilLayers& layers, std::ptrdiff_t p, double eq_p, double t_p, FnRef b_of_z,
                       std::optional<double> wt, double gamma_w, std::string_view loading,
                       std::string_view units = "SI");

// Weight of the neighbour's friction angle at the base node of a layer of
// top zt and thickness t: 0.5, 1.0 or 0.0 by an exact test on the end node
// of n intervals.
double boundary_node_weight(double t, double zt = 0.0, std::int64_t n = 100);

// The positive friction angle of a friction-angle model, else none.
std::optional<double> friction_phi(const SoilMaterial* mat);

// pu of mat with its cohesive strength replaced by c ("qu" = 2c for rock).
double pu_hom_c(const SoilMaterial& mat, double c, double b, double z_eq, double sigma_v, std::string_view loading,
                 std::string_view units);

}  // namespace kelvara::core::layering
