// Wedge cohesion near a layer boundary and in stiff clay with free water:
// the value that replaces the local "cu" in the shallow-wedge resistance of
// the two builders that read PyGeom.cu_wedge. 0.0 means no rule applies.
#pragma once

#include <cstddef>
#include <optional>

#include "core/soil_profile/layer_table.h"

namespace kelvara::core::model {

namespace detail {
// The point after one lying exactly on the boundary above row li:
// 0.75·c_low + 0.25·c_up when both sides are cohesive.
double cu_wedge_boundary(const soil_profile::SoilLayers& layers, std::optional<double> zp, std::ptrdiff_t li);

// Stiff clay with free water whose file layer starts at the surface: the
// average "cu" from the surface to z.
double cu_wedge_fw_surface(const soil_profile::SoilLayers& layers, std::ptrdiff_t li, double z,
                           const soil_profile::MatRef& mat);

// Stiff clay with free water in a file layer below the surface: the mean of
// "cu" at the previous point and of the point's own.
double cu_wedge_fw_below(const soil_profile::SoilLayers& layers, std::ptrdiff_t li, double z,
                         std::optional<double> zp, const soil_profile::MatRef& mat);

// The three rules in order, the first non-zero result winning.
double cu_wedge_of(const soil_profile::SoilLayers& layers, std::optional<double> zp, std::ptrdiff_t li, double z,
                   const soil_profile::MatRef& mat);

// "cu" at depth z with the boundary and continuous-layer rules.
double cu_at_depth(const soil_profile::SoilLayers& layers, double z);
}  // namespace detail

// (The vertical effective stress of a one-material column, mat_i_sigma,
// lives with the layering correction, its only user.)

}  // namespace kelvara::core::model
