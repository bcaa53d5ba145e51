// The point solver's bracket and bisection on the kernel route.
#include <cmath>

#include "core/moment_curvature/kernels.h"

namespace kelvara::core::moment_curvature {

namespace {

// The plain loop's steps, constants and operation order (bracket_root),
// with every force from kernel_forces.
BracketResult kernel_bracket_root(const SetNb& s, const RowsNb& r, double P, double h, double phi, double tol, int max_iter,
                  bool nt, double exponent_two) {
    unsigned long long evaluation_count = 0;
    // As the plain route counts: spread-bar sections evaluate their bar-free
    // copy too.
    const unsigned long long evaluations_per_call = s.mode == 1 ? 2 : 1;
    auto F = [&](double c) {
        evaluation_count += evaluations_per_call;
        return detail::kernel_forces(s, r, c, phi, nt, exponent_two);
    };
    const BracketResult outcome = bracket_and_bisect(F, P, P >= 0 ? 0.0 : -2.0 * h, 3.0 * h, h, tol, max_iter);
    detail::record_force_evaluations(evaluation_count);
    return outcome;
}

}  // namespace

std::optional<BracketResult> detail::nb_bracket_root(const FiberSection& sec, const Concrete& conc, double P, double phi,
                                    int nslices, double tol, int max_iter, bool neglect_tension) {
    const NbModule* m = nb_kernels();
    if (!m) return std::nullopt;
    const auto s = detail::nb_set(sec, nslices);
    if (!s) return std::nullopt;
    const auto r = detail::nb_rows(*s, sec, conc);
    if (!r) return std::nullopt;
    return kernel_bracket_root(*s, *r, P, sec.h, phi, tol, max_iter, neglect_tension, m->X[0]);
}

}  // namespace kelvara::core::moment_curvature
