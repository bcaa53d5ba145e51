// F1 of a layer: the integral of the ultimate resistance of the layer's
// material over its equivalent depth range, by the composite Simpson rule,
// with the width of the real pile and the effective stress of the real
// profile at the actual depths; and the choice of its interval count.
#pragma once

#include <optional>
#include <string_view>

#include "core/layering/fn_ref.h"
#include "core/project/records.h"
#include "core/soil_profile/layer_table.h"

namespace kelvara::core::layering {

using soil_profile::SoilLayers;

namespace detail {
// The interval count of the layer [a, bnd] (depths below the ground
// surface): D8_QUADRATURE_N when a boundary between pile sections of
// different width lies inside it, else 800.
std::int64_t f1_quadrature_n(const Project& proj, FnRef b_of_z, double a, double bnd);

// ∫ pu from a to bnd on m intervals (m made even). b_of_z gives the local
// width (else b everywhere); z_act_of maps an equivalent depth to its
// actual depth; liq_buried selects the buried liquefied sand integrand.
double simpson_pu(const SoilMaterial* mat, double b, double a, double bnd, double gamma_w, std::optional<double> wt,
                  std::string_view loading, std::int64_t m = 800, const SoilLayers* layers = nullptr,
                  std::string_view units = "SI", FnRef b_of_z = {}, FnRef z_act_of = {}, bool liq_buried = false);
}  // namespace detail

}  // namespace kelvara::core::layering
