// The shear-deformation mode of the pile solve. A shear-flexible pile is a
// Timoshenko beam: its deflection is the bending part plus a shear part
// whose slope is V / (kappa G A). Two paths solve it: Timoshenko beam
// elements where they apply (every node shear-flexible, constant EI, no tip
// shear spring, no prescribed tip shear, no under-relaxation), else an outer
// layer around the finite-difference solve that lets the soil springs see
// the total deflection and integrates the shear part from the solved shear.
#pragma once

#include <cstdint>
#include <optional>

#include "core/base/settings.h"
#include "core/solver/solver.h"

namespace kelvara::core::solver {


// Tributary factor of the head node in the element solve (the tip's is 0.5).
extern settings::Switch<double> FEM_HEAD_TRIB;
// Largest number of outer passes and the absolute bound on the change of the
// shear part (length) that ends them.
extern settings::Switch<std::int64_t> SHEAR_MAX_ITER;
extern settings::Switch<double> SHEAR_TOL;

namespace detail {
// The element solve of a pile with shear_flex given; none for a combination
// it does not cover.
std::optional<SolveResult> solve_fem_timoshenko(const SolveArgs& a);

// The shear-deformation mode: the element solve where it applies, else the
// outer layer. `a.shear_flex` is given.
SolveResult solve_with_shear(const SolveArgs& a);
}  // namespace detail

}  // namespace kelvara::core::solver
