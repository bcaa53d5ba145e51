// Neutral-axis solvers of one moment-curvature point: the bracket and
// bisection of the monotone root, the cracking threshold, the reference
// program's Newton iteration from mid-depth and the roots and step searches
// built on it, the printed stress columns and the steel-tube yield test.
//
// Conventions: P and strains positive in compression; c is the neutral-axis
// depth below the compression face (it may be negative or beyond h); a fibre
// at depth d has the strain phi*(c - d) plus its prestrain.
//
// Errors: every routine that takes a slice count refuses one below 1 with a
// ValueError. Guarded stages catch ValueError and ArithmeticError (and their
// kinds), never Cancelled.
#pragma once

#include <cmath>

#include <functional>
#include <optional>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "core/moment_curvature/forces.h"
#include "core/moment_curvature/records.h"

namespace kelvara::core::moment_curvature {

// --- Bracket and bisection ------------------------------------------------------

struct BracketResult {
    double lo;
    double hi;
    double c;
    double M;
    bool converged;
};

// The bracket widening and bisection shared by the plain and the kernel
// route: F(c) gives (force, moment) at neutral-axis depth c. One loop, so
// both routes keep the same steps and operation order to the bit.
template <class F>
BracketResult bracket_and_bisect(F&& force_moment, double P, double lo, double hi, double h, double tol, int max_iter) {
    double f_lo = force_moment(lo).first;
    double f_hi = force_moment(hi).first;
    int steps = 0;
    while ((f_lo - P) * (f_hi - P) > 0 && steps < 200 && hi < 1e9 * h) {
        hi = 2.0 * hi + h;
        if (P < 0) lo = 2.0 * lo - h;
        f_lo = force_moment(lo).first;
        f_hi = force_moment(hi).first;
        ++steps;
    }
    double c = 0.5 * (lo + hi);
    double M = 0.0;
    bool converged = false;
    for (int it = 0; it < max_iter; ++it) {
        c = 0.5 * (lo + hi);
        const auto [f, m] = force_moment(c);
        M = m;
        if (std::fabs(f - P) <= tol) {
            converged = true;
            break;
        }
        if (f - P > 0)
            hi = c;
        else
            lo = c;
    }
    return {lo, hi, c, M, converged};
}

namespace detail {
// Widens [lo, hi] until F(c) - P changes sign (at most 200 steps, hi below
// 1e9*h), then bisects at most max_iter times.
BracketResult bracket_root(const FiberSection& sec, const Concrete& conc_k, double P, double phi, int nslices,
                         double tol, int max_iter, bool neglect_tension, double lo, double hi, double h);
}  // namespace detail

// --- Cracking threshold -------------------------------------------------------------

namespace detail {
// |eps_r| plus the precompression strain max(0, f_pc / Ec) (|eps_r| when Ec <= 0).
double cracking_strain(const FiberSection& sec, const Concrete& conc);
}  // namespace detail

// --- Reference-program finder -----------------------------------------------------

struct VordaRootResult {
    double c;
    bool converged;
    double c_M;  // the last trial depth, where the printed moment is taken
};

namespace detail {
// Newton from h/2 with a central difference, a bisection fallback and a
// convergence test against the best residual so far. F is called once
// before the loop and three times per iteration: F(c), F(c - d), F(c + d).
VordaRootResult vorda_root(const std::function<double(double)>& F, double h, bool si, int maxit = 1000);

// One point's run of the finder, with the concrete-tension flag decided per
// trial depth; returns the caller's root, the same root marked not
// converged, or the finder's root.
std::tuple<double, double, bool> vorda_point_root(const FiberSection& sec, const Concrete& conc, double P,
                                                   double phi, int nslices, bool neglect_tension, double c,
                                                   double M, bool conv = true);
}  // namespace detail

// --- Newton-from-centre root ------------------------------------------------------

namespace detail {
// (c, c_M) of the finder on the residual whose tension flag follows the trial
// depth. must_converge: ArithmeticError "square_root along_axis netral tak converged_count"
// when the finder does not converge.
std::pair<double, double> newton_root(const FiberSection& sec, const Concrete& conc, double P, double phi,
                                       int nslices = 100, bool must_converge = false);
// Concrete slices past the cracking strain at (c, phi), voids excluded.
int cracked_slice_count(const FiberSection& sec, const Concrete& conc, double c, double phi, int nslices);
// pt, or the point re-solved on the branch the finder from mid-depth takes.
MPhiPoint newton_root_point(const FiberSection& sec, const Concrete& conc, double P, double phi, int nslices,
                             const MPhiPoint& pt);
}  // namespace detail

// --- Other roots and step searches ------------------------------------------------

namespace detail {
// The root under net tension on which no concrete fibre has cracked, or none.
std::optional<MPhiPoint> rc_uncracked_tension_point(const FiberSection& sec, const Concrete& conc, double P,
                                                   double phi, int nslices);
// The last grid step on which the finder from mid-depth stays uncracked (0 ... gmax).
long long newton_grid_step(const FiberSection& sec, const Concrete& conc, double P, double grid, int nslices = 100,
                    long long gmax = 200);
// The last grid step whose cracked-branch solution is not yet self-consistent.
long long branch_grid_step(const FiberSection& sec, const Concrete& conc, double P, double grid, int nslices = 100,
                    long long gmax = 200);
// (Mcr, phi_cr) where the farthest concrete tension fibre reaches eps_r.
std::pair<double, double> crack_moment_fiber(const FiberSection& sec, const Concrete& conc, double P,
                                              int nslices);
// The strand strain of a prestressed section under deep net tension, or none.
std::optional<double> deep_tension_strand_basis(const FiberSection& sec, const Concrete& conc, double P, double grid,
                                         int nslices);
}  // namespace detail

// --- Point, printed columns, tube yield ------------------------------------------

// The default force tolerance of a point: max(0.001, |P|*1e-6) + 1e-6.
double force_tolerance(double P);

// One moment-curvature point (tol none: max(0.001, |P|*1e-6) + 1e-6).
MPhiPoint mphi_point(const FiberSection& sec, const Concrete& conc, double P, double phi, int nslices = 100,
                     std::optional<double> tol = std::nullopt, int max_iter = 100, bool neglect_tension = false);

struct StressColumns {
    double sig_conc;
    double sig_conf;
    double sig_steel;
};

namespace detail {
// The three printed stresses on the fixed 100-slice print grid; nslices is
// the caller's count and only checked.
StressColumns stress_columns(const FiberSection& sec, const Concrete& conc, double c, double phi, int nslices,
                              bool neglect_tension);
// The largest value when it is positive, else the first; 0.0 for none.
double max_compression(std::span<const double> stresses);
}  // namespace detail

// Whether a steel tube fibre of the test grid has reached its yield stress.
bool tube_yielded(const FiberSection& sec, double c, double phi, int nslices = 100);

}  // namespace kelvara::core::moment_curvature
