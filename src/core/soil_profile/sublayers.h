// File layers whose properties vary with depth arrive as runs of rows (the
// second and later rows carry the continuation mark). These find a run again
// and evaluate its material linearly along the whole file layer.
#pragma once

#include <cstddef>
#include <utility>

#include "core/soil_profile/layer_table.h"

namespace kelvara::core::soil_profile {

// (i0, ik): the first and last row of the run that holds row li.
std::pair<std::ptrdiff_t, std::ptrdiff_t> sublayer_run(const SoilLayers& layers, std::ptrdiff_t li);

// The material of row li at depth z with its numeric parameters and unit
// weights interpolated between the first and the last row of its run; null
// when the row is not split or nothing changes (the row's own material holds).
MatRef continuous_material(const SoilLayers& layers, std::ptrdiff_t li, double z);

// The user p-y table of mid at relative depth t of a run of n rows, from the
// first and last rows' parameter maps; null when no table results or it
// equals mid's own.
MatRef continuous_user_py(const SoilMaterial& mid, const Map& p0, const Map& p1, std::ptrdiff_t n, double t);

}  // namespace kelvara::core::soil_profile
