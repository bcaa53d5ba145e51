// The battered-pile load calculator: forces given horizontal and vertical
// at the pile head resolved across and along a pile axis inclined by the
// batter angle. The window's calculator and the batter command both use it,
// so the two give identical numbers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/project/records.h"

namespace kelvara::core::project {

// The pile-head load types that prescribe a head shear force in v1; the
// others (deflection with moment or slope) prescribe a head deflection.
inline constexpr std::array<std::int64_t, 3> SHEAR_LOAD_TYPES = {1, 2, 3};

bool is_shear_load_type(std::int64_t load_type);

// (transverse, axial) of the horizontal force h and the vertical force v on a
// pile battered by angle_deg degrees (none counts as 0): with b in radians,
// (cos b * h + sin b * v, -sin b * h + cos b * v). Pure.
std::pair<double, double> rotate_force(double h, double v, std::optional<double> angle_deg);

// Replaces (v1, axial) of every shear-type load case by the rotated pair of
// (v1, axial); the other cases stay as they are. Returns how many cases were
// rotated. Rotating twice rotates twice: nothing remembers a rotation.
std::int64_t rotate_all_load_cases(std::vector<PileHeadLoad>& loads, std::optional<double> angle_deg);

}  // namespace kelvara::core::project
