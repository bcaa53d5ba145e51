// Roots and step searches around cracking: the uncracked root under net
// tension, the last uncracked grid step, the cracked-branch step, the fibre
// cracking moment and the deep-tension strand basis.
#include <cmath>
#include <limits>
#include <vector>

#include "core/base/errors.h"
#include "core/moment_curvature/neutral_axis.h"
#include "core/moment_curvature/pyops.h"
#include "core/moment_curvature/roots.h"
#include "core/moment_curvature/steel_candidates.h"
#include "core/moment_curvature/switches.h"
#include "core/moment_curvature/util.h"

namespace kelvara::core::moment_curvature {

// Bisects the neutral-axis depth c, with concrete tension counted, until the slice sum balances
// the net tension P. An empty result means that no uncracked state was established: a switch or
// section kind rules the search out, the bracket fails, or no trial met the tolerance.
std::optional<MPhiPoint> detail::rc_uncracked_tension_point(const FiberSection& sec, const Concrete& conc, double P,
                                                   double phi, int nslices) {
    check_nslices(nslices);
    if (!RC_TENSION_UNCRACKED_ROOT.get() || P >= 0.0 || phi <= 0.0) return std::nullopt;
    if (sec.prestressed || (!sec.steel_tubes.empty() && !RC_TENSION_UNCRACKED_ROOT_TUBE.get())) return std::nullopt;
    if (sec.confined_conc && !RC_TENSION_UNCRACKED_ROOT_CONFINED.get()) return std::nullopt;
    if (conc.eps_r >= 0.0) return std::nullopt;
    const double edge = sec.conc_tens_edge > 0.0 ? sec.conc_tens_edge : sec.h;
    // At depth lo the strain at the tension edge, prestrain included, is exactly eps_r, so a
    // deeper c keeps that edge short of cracking. With edge 20, eps_r -1e-4, no prestrain and phi
    // 5e-6, lo is 20 - 20 = 0.
    double lo = edge + (conc.eps_r - sec.conc_prestrain) / phi;
    double hi = sec.centroid;
    // At phi 1e-5 the same section has lo = 10. With the centroid also at 10 the bracket is empty
    // and the search ends here.
    if (!(lo < hi)) return std::nullopt;
    const double flo = section_forces(sec, conc, lo, phi, nslices, false).first;
    const double fhi = section_forces(sec, conc, hi, phi, nslices, false).first;
    // P has to lie between the two end forces. The negated form also turns away a NaN force, which
    // would fail both comparisons.
    if (!(flo <= P && P <= fhi)) return std::nullopt;
    const double tol = force_tolerance(P);
    double c = 0.0;
    double M = 0.0;
    bool found = false;
    for (int it = 0; it < 100; ++it) {
        c = 0.5 * (lo + hi);
        const auto [f, m] = section_forces(sec, conc, c, phi, nslices, false);
        M = m;
        if (std::fabs(f - P) <= tol) {
            found = true;
            break;
        }
        // The bracket test put the smaller force at lo, so a force above P pulls hi down and one
        // below it lifts lo.
        if (f > P)
            hi = c;
        else
            lo = c;
    }
    // Running out of halvings leaves found false, and the last trial is then dropped rather than
    // returned as a converged point.
    if (!found || M <= 0.0) return std::nullopt;
    // The stress columns are taken at the accepted c with tension still counted, so they describe
    // the same state as M.
    const StressColumns k = detail::stress_columns(sec, conc, c, phi, nslices, false);
    return MPhiPoint{.phi = phi,
                     .M = M,
                     .EI = M / phi,
                     .c = c,
                     .eps_comp = phi * c,
                     .eps_tens = phi * (c - sec.h),
                     .converged = true,
                     .eps_steel = detail::critical_steel_strain(sec, c, phi, nslices),
                     .sig_conc = k.sig_conc,
                     .sig_conf = k.sig_conf,
                     .sig_steel = k.sig_steel,
                     .cracked = false};
}

namespace {

// Bisection over grid steps 1 ... gmax for the step after which `is_cracked`
// holds: 0 when step 1 holds, gmax when step gmax does not.
template <class Pred>
long long last_step_before(long long gmax, Pred is_cracked) {
    // The search needs a predicate that stays true once it has turned true. These two end tests
    // set up the loop's invariant: step lo is uncracked and step hi is cracked.
    if (is_cracked(1)) return 0;
    if (!is_cracked(gmax)) return gmax;
    long long lo = 1;
    long long hi = gmax;
    // With gmax 8 and step 6 the first cracked one, (lo, hi) runs (1, 8), (4, 8), (4, 6), (5, 6)
    // and the result is 5.
    while (hi - lo > 1) {
        const long long mid = (lo + hi) / 2;
        if (is_cracked(mid))
            hi = mid;
        else
            lo = mid;
    }
    return lo;
}

}  // namespace

// Solves the neutral axis afresh at each trial step and compares the edge's tensile strain with
// the cracking strain. A result of 0 means either that step 1 is already cracked or that the
// cracking strain or the grid is not positive.
long long detail::newton_grid_step(const FiberSection& sec, const Concrete& conc, double P, double grid, int nslices,
                    long long gmax) {
    check_nslices(nslices);
    const double er = detail::cracking_strain(sec, conc);
    if (er <= 0 || grid <= 0) return 0;
    const double edge = sec.conc_tens_edge;
    return last_step_before(gmax, [&](long long g) {
        const double phi = static_cast<double>(g) * grid;
        const double c = detail::newton_root(sec, conc, P, phi, nslices, false).first;
        // Tension is counted positive here, edge minus c, to match the positive er; the force
        // integration uses the opposite sign.
        return phi * (edge - c) >= er;
    });
}

// Runs the same step search as newton_grid_step, but takes the axis from mphi_point and compares
// the edge strain with a threshold that varies with curvature.
long long detail::branch_grid_step(const FiberSection& sec, const Concrete& conc_in, double P, double grid, int nslices,
                    long long gmax) {
    check_nslices(nslices);
    constexpr double S = 0.876;   // _S_CABANG
    constexpr double Pw = 1.15;   // _PW_CABANG
    constexpr double floor_value = 1.0;  // _LANTAI_T
    const double er = detail::cracking_strain(sec, conc_in);
    if (er <= 0 || grid <= 0) return 0;
    // This pointer owns the unspalled copy that conc may refer to, so it has to live until the
    // search below has finished.
    std::shared_ptr<const Concrete> intact;
    if (conc_in.spall) intact = detail::unspalled(conc_in);
    const Concrete& conc = intact ? *intact : conc_in;
    const double ct = sec.c_tens > 0 ? sec.c_tens : sec.h / 2.0;
    // This is the curvature at which bending about the centroid alone strains a fibre ct away to
    // er.
    const double phi_kin = er / ct;
    return last_step_before(gmax, [&](long long gg) {
        const double phi = static_cast<double>(gg) * grid;
        const MPhiPoint pt = mphi_point(sec, conc, P, phi, nslices, std::nullopt, 100, true);
        const double X = phi / phi_kin;
        // At X = 1 the factor is exactly 1. At X = 2 it is 2 - 0.762 * 1.219, about 1.07, while at
        // X = 0.5 the formula gives about 0.92 and the floor raises it to 1.
        const double thr = py_max(floor_value, X - (S / Pw) * (power(X, Pw) - 1.0)) * er;
        return phi * (sec.conc_tens_edge - pt.c) >= thr;
    });
}

// Brackets the cracking curvature by geometric growth, then halves the bracket. The edge strain is
// signed, negative in tension, so a value at or below eps_r means cracked.
std::pair<double, double> detail::crack_moment_fiber(const FiberSection& sec, const Concrete& conc, double P,
                                              int nslices) {
    check_nslices(nslices);
    const double edge = sec.conc_tens_edge;
    const double eps_r = conc.eps_r;
    auto edge_strain_and_moment = [&](double phi) {
        const MPhiPoint pt = mphi_point(sec, conc, P, phi, nslices, std::nullopt, 100, false);
        return std::pair{pt.phi * (pt.c - edge), pt.M};
    };
    double lo = 1e-7;
    double hi = 1e-6;
    for (int i = 0; i < 80; ++i) {
        if (edge_strain_and_moment(hi).first <= eps_r) break;
        // The last curvature that did not crack becomes the lower end, so the bracket spans only
        // one growth factor of 1.6.
        lo = hi;
        hi = hi * 1.6;
    }
    double M = 0.0;
    // The count is fixed and there is no tolerance test: 50 halvings shrink the bracket by about
    // 1e15. M comes from the last midpoint and the returned curvature from the upper end.
    for (int i = 0; i < 50; ++i) {
        const double mid = 0.5 * (lo + hi);
        const auto [e_mid, m] = edge_strain_and_moment(mid);
        M = m;
        if (e_mid <= eps_r)
            hi = mid;
        else
            lo = mid;
    }
    return {M, hi};
}

// Gives the strain the strands would take if they carried all of P alone, negative for tension,
// provided the first grid curvature already leaves the whole section cracked.
std::optional<double> detail::deep_tension_strand_basis(const FiberSection& sec, const Concrete& conc, double P, double grid,
                                         int nslices) {
    check_nslices(nslices);
    if (!PS_DEEP_TENSION.get() || !sec.prestressed || sec.bars.empty() || !(P < 0.0) || !(grid > 0.0))
        return std::nullopt;
    if (!(conc.eps_r < 0.0)) return std::nullopt;
    const bool cfcc_allowed = PS_DEEP_TENSION_CFCC.get();
    for (const BarEntry& b : sec.bars) {
        const std::string_view m = material_of(b).material_spec();
        if (!(m == "strand" || (cfcc_allowed && m == "cfcc"))) return std::nullopt;
    }
    std::vector<double> section_areas;
    section_areas.reserve(sec.bars.size());
    for (const BarEntry& b : sec.bars) section_areas.push_back(b.area);
    const double A_ps = neumaier_sum(section_areas);
    const BarMaterial& m0 = material_of(sec.bars.front());
    // The kind is checked before the downcast, which would be invalid for another material class.
    // The first bar's modulus stands for all bars.
    const double E0 = m0.kind_code() == BarMaterial::ErrorKind::Strand ? static_cast<const Strand&>(m0).E : 0.0;
    if (!(A_ps > 0.0 && E0 > 0.0)) return std::nullopt;
    MPhiPoint pt = mphi_point(sec, conc, P, grid, nslices, std::nullopt, 100, false);
    if (PS_PLATEAU_NEWTON.get()) pt = detail::newton_root_point(sec, conc, P, grid, nslices, pt);
    // The strain at the compression face, depth 0, is grid * c, so this demands that even that
    // face is past eps_r. With eps_r -1e-4 and grid 1e-5, c must be below -10.
    if (!(pt.converged && pt.c < conc.eps_r / grid)) return std::nullopt;
    // For P = -100, A_ps = 1 and E0 = 28500 the result is about -0.0035.
    return -std::fabs(P) / (A_ps * E0);
}

}  // namespace kelvara::core::moment_curvature
