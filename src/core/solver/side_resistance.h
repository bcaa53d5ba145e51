// Side resistance of the pile shaft: the friction mobilised around the
// perimeter of a rotating pile resists the rotation with a moment, which the
// solvers carry as equivalent lateral couples on pairs of adjacent nodes.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "core/base/settings.h"

namespace kelvara::core::solver {

// The four-node law of the couples. On is the only law there is, as the
// dipole form (SIDE_DIPOLE) is the only form: off is refused
// (NotImplementedError).
extern settings::Switch<bool> SIDE_FOUR_NODE;
// A pair whose lower node is the tip carries no couple.
extern settings::Switch<bool> SIDE_SKIP_TIP;

// Perimeter factors sin((4m + 1) pi / 32), m = 0 ... 7.
extern const std::array<double, 8> SIDE_SEG;
// Weights of the four nodes of a pair's stencil.
inline constexpr std::array<double, 4> SIDE_W4{0.0625, 0.4375, 0.4375, 0.0625};

namespace detail {
// The equivalent distributed lateral load (force per length) of every node
// 0 ... N, N = f_side.size() - 1, from the unit side friction, the widths
// and the deflections of the nodes at spacing h. b and y hold at least N + 1
// values.
std::vector<double> side_dipole_load(const std::vector<double>& f_side, const std::vector<double>& b, double h,
                                     const std::vector<double>& y);

// The side-resistance load of one finite-difference iteration: the load for
// the right-hand side, the dipole load kept for the reported shear (the same
// values) and the side moment, which the dipole form leaves empty.
struct SideLoad {
    std::vector<double> w_eq;
    std::vector<double> wdip;
    std::optional<std::vector<double>> msid;
};
SideLoad iteration_side_load(const std::vector<double>& side_resist, const std::vector<double>& b,
                             const std::vector<double>& y_real, std::int64_t N, double h);
}  // namespace detail

}  // namespace kelvara::core::solver
