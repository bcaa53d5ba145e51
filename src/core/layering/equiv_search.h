// The equivalent depth of a layer: the depth h2 at which the integral from
// the surface of the ultimate resistance of a homogeneous column of the
// layer's material reaches a target (the accumulated integral of the real
// layers above). A coarse pass on a fixed grid, a finer one for shallow
// roots, and the memo map installed on the calling thread.
#pragma once

#include <optional>
#include <string_view>

#include "core/soil_profile/layer_table.h"

namespace kelvara::core::layering {

using soil_profile::SoilLayers;

namespace detail {
// The entry: the stored result under the arguments' key in the thread's
// memo map, else the two-pass search (stored when a map is installed).
std::optional<double> find_equiv_depth(const SoilMaterial* mat, double b, double target, double gamma_w,
                                        std::optional<double> wt, std::string_view loading,
                                        const SoilLayers* layers = nullptr, std::string_view units = "SI");
}  // namespace detail

// The two-pass search without the memo.
std::optional<double> find_equiv_depth_2pass(const SoilMaterial* mat, double b, double target, double gamma_w,
                                              std::optional<double> wt, std::string_view loading,
                                              const SoilLayers* layers = nullptr, std::string_view units = "SI");

namespace detail {
// One pass with the grid step and the search limit (base length unit).
std::optional<double> find_equiv_depth_1pass(const SoilMaterial* mat, double b, double target, double gamma_w,
                                              std::optional<double> wt, std::string_view loading,
                                              const SoilLayers* layers, std::string_view units, double step,
                                              double max_search);
}  // namespace detail

}  // namespace kelvara::core::layering
