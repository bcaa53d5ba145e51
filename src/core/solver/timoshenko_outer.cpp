// The outer layer of the shear-deformation mode: ordinary finite-difference
// solves whose soil springs are shifted by the shear part of the deflection,
// repeated until the shear part integrated from the solved shear settles.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/base/errors.h"
#include "core/solver/timoshenko.h"

namespace kelvara::core::solver {

settings::Switch<std::int64_t> SHEAR_MAX_ITER{"_GESER_MAX_ITER", 40};
settings::Switch<double> SHEAR_TOL{"_GESER_TOL", 1e-12};

SolveResult detail::solve_with_shear(const SolveArgs& a) {
    if (auto r = detail::solve_fem_timoshenko(a)) return std::move(*r);

    // The inner solves must be bending only, so both shear inputs are dropped from the copy; beta
    // still refers to the caller's array.
    SolveArgs kw = a;
    kw.shear_flex.reset();
    kw.shear_flex_elem.reset();
    const std::vector<double>& EIa = a.EI;
    const std::vector<double>& beta = *a.shear_flex;
    const std::size_t n = EIa.size();
    // A flexibility array that does not match the nodes cannot be integrated.
    if (beta.size() != n)
        throw ValueError("solve_pile: shear_flex has " + std::to_string(beta.size()) + " entries; the pile has " +
                         std::to_string(n) + " nodes");
    const double h = a.length / static_cast<double>(n - 1);
    const std::vector<double> sm_user = a.soil_move ? *a.soil_move : std::vector<double>(n, 0.0);
    const std::optional<std::vector<double>> smg_user = a.soil_move_force;

    // The shear part starts at zero, which makes the first pass a plain bending solve under the
    // given soil movement.
    std::vector<double> ys(n, 0.0), g(n, 0.0), ys_new(n, 0.0);
    SolveResult result;
    const std::int64_t max_of = SHEAR_MAX_ITER.get();
    const double tol = SHEAR_TOL.get();
    for (std::int64_t pass = 0; pass < max_of; ++pass) {
        std::vector<double> sm(n);
        // The springs act on deflection minus soil movement, and the inner solve knows only the
        // bending part. Lowering the movement by ys adds the shear part: with no movement, ys =
        // 0.002 and a bending deflection of 0.010, the spring sees 0.012.
        for (std::size_t k = 0; k < n; ++k) sm[k] = sm_user[k] - ys[k];
        kw.soil_move = std::move(sm);
        if (smg_user) {
            std::vector<double> smg(n);
            for (std::size_t k = 0; k < n; ++k) smg[k] = (*smg_user)[k] - ys[k];
            kw.soil_move_force = std::move(smg);
        }
        result = solve_pile(kw);
        // An aborted pass leaves ys as the previous pass had it, and that is what is added to the
        // result below.
        if (!result.abort_reason.empty()) break;

        for (std::size_t k = 0; k < n; ++k)
            g[k] = EIa[k] > 0.0 ? (result.shear[k] * beta[k]) / std::max(EIa[k], 1e-30) : 0.0;
        std::fill(ys_new.begin(), ys_new.end(), 0.0);
        // Trapezoidal sum from the tip upwards, the tip itself keeping a shear part of zero. With
        // h = 0.5 and slopes 0.001 and 0.003 the upper node gains 0.001. The decrement inside the
        // condition lets the unsigned index reach 0 and stop.
        for (std::size_t m = n - 1; m-- > 0;) ys_new[m] = ys_new[m + 1] + (0.5 * (g[m] + g[m + 1])) * h;
        double difference = 0.0;
        for (std::size_t k = 0; k < n; ++k) {
            const double d = std::fabs(ys_new[k] - ys[k]);
            // A NaN is taken over on purpose: it fails the test against tol, whereas a plain
            // maximum would skip it and could report the shear part as settled.
            if (d > difference || std::isnan(d)) difference = d;
        }
        ys = ys_new;
        if (difference < tol) break;
    }
    for (std::size_t k = 0; k < n && k < result.y.size(); ++k) result.y[k] = result.y[k] + ys[k];
    result.info.set("y_geser", value_list(ys));
    result.info.set("geser_jalur", Value("lapisan_luar"));
    return result;
}

}  // namespace kelvara::core::solver
