#include "core/project/batter_rotation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelvara::core::project {

bool is_shear_load_type(std::int64_t load_type) {
    return std::find(SHEAR_LOAD_TYPES.begin(), SHEAR_LOAD_TYPES.end(), load_type) != SHEAR_LOAD_TYPES.end();
}

std::pair<double, double> rotate_force(double h, double v, std::optional<double> angle_deg) {
    // Degrees times (pi / 180), the factor taken first as the usual radians
    // conversion does, so that the window and the commands agree to the bit.
    const double b = angle_deg.value_or(0.0) * (std::numbers::pi / 180.0);
    const double c = std::cos(b);
    const double s = std::sin(b);
    const double transverse = c * h + s * v;
    const double axial = -s * h + c * v;
    return {transverse, axial};
}

std::int64_t rotate_all_load_cases(std::vector<PileHeadLoad>& loads, std::optional<double> angle_deg) {
    std::int64_t rotated = 0;
    for (PileHeadLoad& lc : loads) {
        if (!is_shear_load_type(lc.load_type)) continue;
        const auto [transverse, axial] = rotate_force(lc.v1, lc.axial, angle_deg);
        lc.v1 = transverse;
        lc.axial = axial;
        ++rotated;
    }
    return rotated;
}

}  // namespace kelvara::core::project
