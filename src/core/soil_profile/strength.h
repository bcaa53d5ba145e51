// Cohesive and rock strengths along the pile. A cohesive strength is in
// cohesion units (a rock's uniaxial compressive strength counts as twice its
// cohesion); none means the material has no cohesive strength, which is not
// the same as 0.0.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "core/soil_profile/layer_table.h"

namespace kelvara::core::soil_profile {

// Half of "qu" for a rock model, else "cu"; none when not positive or
// without a material. Conversion errors reach the caller.
std::optional<double> cohesive_strength(const SoilMaterial* mat);
inline std::optional<double> cohesive_strength(const MatRef& mat) { return cohesive_strength(mat.get()); }

// Thickness-weighted mean "cu" of the rows with a positive "cu" between the
// surface and z; 0.0 when there is none.
double cu_avg_at(const SoilLayers& layers, double z);

namespace detail {
// The entered undrained strength of row j at depth zz, linear along its file
// layer; 0.0 without one or when it cannot be read.
double su_layer(const SoilLayers& layers, std::size_t j, double zz);

// The cohesive strength of row j at depth zz, or none.
std::optional<double> cohesion_at(const SoilLayers& layers, std::size_t j, double zz);

// The undrained strength at depth zz from the row that holds it, averaged
// across a layer boundary; 0.0 outside the profile.
double su_global(const SoilLayers& layers, double zz);
}  // namespace detail

// Reference top depth of a liquefied row k (buried when deeper than 1e-09).
double liq_peak(const SoilLayers& layers, std::size_t k, std::string_view mk);

// Reference top from which a node of row k0 measures its depth into its
// layer: stack_top, but the top of the whole rock stack for weak rock.
double top_xr(const SoilLayers& layers, std::size_t k0, std::string_view mk, double stack_top);

}  // namespace kelvara::core::soil_profile
