// One moment-curvature point, its printed stress columns and the steel-tube
// yield test.
#include <cmath>
#include <optional>
#include <tuple>
#include <vector>

#include "core/base/errors.h"
#include "core/moment_curvature/kernels.h"
#include "core/moment_curvature/neutral_axis.h"
#include "core/moment_curvature/pyops.h"
#include "core/moment_curvature/roots.h"
#include "core/moment_curvature/steel_candidates.h"
#include "core/moment_curvature/switches.h"

namespace kelvara::core::moment_curvature {

namespace {

bool has_cfcc_bars(const FiberSection& sec) {
    for (const BarEntry& b : sec.bars)
        if (b.mat && b.mat->is_cfcc()) return true;
    return false;
}

}  // namespace

// The fixed floor governs up to |P| = 1000; beyond that the relative part takes over, so P = -5000
// gives 0.005 + 0.000001 = 0.005001.
double force_tolerance(double P) { return py_max(0.001, std::fabs(P) * 1e-6) + 1e-6; }

// Solves the point in stages that hand on c, M and converged together: bracket root, largest CFCC
// root, spalled root, finder from mid-depth, first-slice floor. A later stage may replace what an
// earlier one left, so their order matters, and the strains and printed stresses are derived only
// once the last one has settled c.
MPhiPoint mphi_point(const FiberSection& sec_in, const Concrete& conc, double P, double phi, int nslices,
                     std::optional<double> tol_in, int max_iter, bool neglect_tension) {
    detail::check_cancelled();
    // A slice count below 1 would divide the depth by zero further down.
    check_nslices(nslices);

    const bool cfcc = has_cfcc_bars(sec_in);
    // The flag goes on a copy because the caller's section is const. sec refers to that copy, or
    // straight to the input when none is made, so the copy has to live as long as sec.
    std::optional<FiberSection> duplicate;
    if (CFCC_TENSION_STORED_DEPTH.get() && P < 0.0 && sec_in.strand_shift != 0.0 && cfcc) {
        duplicate.emplace(sec_in);
        duplicate->cfcc_cut_at_stored_depth = true;
    }
    const FiberSection& sec = duplicate ? *duplicate : sec_in;
    const double h = sec.h;
    const double tol = tol_in ? *tol_in : force_tolerance(P);

    const bool spall_on = conc.spall && SPALL_RISING_ROOT.get();
    // Keeps the unspalled law alive for the whole call, since conc_k is only a reference to it.
    // The first balance is solved with conc_k; the spalled stage and the printed stresses use
    // conc.
    std::shared_ptr<const Concrete> intact;
    if (spall_on) intact = detail::unspalled(conc);
    const Concrete& conc_k = intact ? *intact : conc;

    // The monotone root: the kernel route when it serves the section.
    const double lo0 = P >= 0 ? 0.0 : -2.0 * h;
    // Negative depths are tried only under net tension: with h = 400 the search opens on [-800,
    // 1200] for P < 0 and on [0, 1200] otherwise.
    const double hi0 = 3.0 * h;
    const std::optional<BracketResult> k_nb = detail::nb_bracket_root(sec, conc_k, P, phi, nslices, tol, max_iter, neglect_tension);
    const BracketResult k =
        k_nb ? *k_nb : detail::bracket_root(sec, conc_k, P, phi, nslices, tol, max_iter, neglect_tension, lo0, hi0, h);
    double c = k.c;
    double M = k.M;
    bool converged = k.converged;

    const double cfcc_lo = P < 0.0 ? k.lo : 0.0;
    // A root found here wins even over a failed bracket search, hence converged becomes true.
    if (auto r = detail::largest_cfcc_root(sec, conc_k, P, phi, nslices, neglect_tension, cfcc_lo,
                                     py_max(3.0 * h, k.hi), tol, max_iter)) {
        std::tie(c, M) = *r;
        converged = true;
    }

    const bool cfcc_newton = CFCC_SPALL_NEWTON.get() && P >= 0.0 && cfcc;
    // Tests the compression-edge strain with the axis placed at C0_NEWTON * h, not at the solved
    // c, so the spalled search can run even where the solved root shows no active spalling.
    const bool start_spall_newton =
        (sec.rect_confined_slicing.has_value() || cfcc_newton ||
         (ROUND_CONFINED_SLICING.get() && ROUND_CONFINED_NEWTON.get() && sec.round_confined_slicing.has_value())) &&
        phi * C0_NEWTON * h + sec.conc_prestrain > conc.eps_term;
    if (spall_on && converged && (detail::spalling_active(sec, conc, c, phi) || start_spall_newton)) {
        const RootResult a = detail::spalled_root(sec, conc, P, phi, nslices, neglect_tension, c, tol, max_iter);
        c = a.c;
        M = a.M;
        converged = a.converged;
    }

    if (GENERAL_VORDA_ROOT.get() && phi > 0.0 && (GENERAL_ROOT_PS.get() || !sec.prestressed))
        std::tie(c, M, converged) = detail::vorda_point_root(sec, conc, P, phi, nslices, neglect_tension, c, M, converged);

    if (FIRST_SLICE_FLOOR.get() && converged && phi != 0.0) {
        // Centre of the first slice: h = 400 with 100 slices gives 2. A positive root shallower
        // than that is moved down to it only if the force there still matches P within tol, and M
        // then comes from the same evaluation so that the pair stays consistent.
        const double first_slice_c = (0.5 * h) / nslices;
        if (0.0 < c && c < first_slice_c) {
            const auto [F1, M1] = section_forces(sec, conc_k, first_slice_c, phi, nslices, neglect_tension);
            if (std::fabs(F1 - P) <= tol) {
                c = first_slice_c;
                M = M1;
            }
        }
    }

    const StressColumns stress_cols = detail::stress_columns(sec, conc, c, phi, nslices, neglect_tension);
    // At zero curvature EI is reported as 0 instead of dividing by phi. For phi = 0.00001, c = 150
    // and h = 400 the edge strains are 0.0015 and -0.0025.
    return MPhiPoint{.phi = phi,
                     .M = M,
                     .EI = phi != 0 ? M / phi : 0.0,
                     .c = c,
                     .eps_comp = phi * c,
                     .eps_tens = phi * (c - h),
                     .converged = converged,
                     .eps_steel = detail::critical_steel_strain(sec, c, phi, nslices),
                     .sig_conc = stress_cols.sig_conc,
                     .sig_conf = stress_cols.sig_conf,
                     .sig_steel = stress_cols.sig_steel,
                     .cracked = neglect_tension};
}

// {-1, 4, 2} gives 4, while {-3, -1} gives -3: with nothing positive the answer is the first
// entry, which for stress_columns is the slice nearest the compression face.
double detail::max_compression(std::span<const double> stresses) {
    if (stresses.empty()) return 0.0;
    double m = stresses[0];
    for (double v : stresses.subspan(1))
        if (v > m) m = v;
    if (m > 0.0) return m;
    return stresses[0];
}

StressColumns detail::stress_columns(const FiberSection& sec, const Concrete& conc, double c, double phi, int nslices,
                              bool neglect_tension) {
    check_nslices(nslices);
    constexpr int n = PRINT_NSLICES;
    const double t = sec.h / n;
    if (const auto k = detail::nb_stress_columns(sec, conc, c, phi, n, t, neglect_tension)) return *k;
    std::vector<double> eps(n);
    for (int i = 0; i < n; ++i) eps[static_cast<std::size_t>(i)] = phi * (c - (i + 0.5) * t) + sec.conc_prestrain;
    std::vector<double> stresses(n);
    for (int i = 0; i < n; ++i) stresses[static_cast<std::size_t>(i)] = conc.stress(eps[static_cast<std::size_t>(i)], neglect_tension);
    const double sig_conc = detail::max_compression(stresses);
    double sig_conf = 0.0;
    if (sec.confined_conc) {
        for (int i = 0; i < n; ++i)
            stresses[static_cast<std::size_t>(i)] = sec.confined_conc->stress(eps[static_cast<std::size_t>(i)], neglect_tension);
        sig_conf = detail::max_compression(stresses);
    }
    std::vector<double> candidates = detail::steel_stresses(sec, c, phi, n);
    // Tubes feed the steel column only in a section without bars, and depths where a tube has no
    // width add no candidate.
    if (STEEL_COLUMN_TUBES.get() && !sec.steel_tubes.empty() && sec.bars.empty()) {
        for (const SteelTube& tb : sec.steel_tubes) {
            if (!tb.steel) throw ValueError("A steel tube of the fibre section has no steel.");
            for (int j = 0; j < n; ++j) {
                const double d = (j + 0.5) * t;
                if (tb.width(d) > 0.0) candidates.push_back(tb.steel->stress(phi * (c - d)));
            }
        }
    }
    return {sig_conc, sig_conf, detail::signed_extreme(candidates)};
}

// Works on the caller's slice count, not the print grid, and stops at the first fibre that
// qualifies. A tube without steel, or with fy of zero or less, is passed over instead of raising
// an error.
bool tube_yielded(const FiberSection& sec, double c, double phi, int nslices) {
    check_nslices(nslices);
    for (const SteelTube& tb : sec.steel_tubes) {
        const double fy = tb.steel ? tb.steel->fy : 0.0;
        if (fy <= 0.0) continue;
        const double t = sec.h / nslices;
        for (int j = 0; j < nslices; ++j) {
            const double d = (j + 0.5) * t;
            if (!(tb.width(d) > 0.0)) continue;
            const double sigma = tb.steel->stress(phi * (c - d));
            // Yield counts in either direction; the 1e-9 slack admits a stress that rounding left
            // a hair below fy.
            if (std::fabs(sigma) >= fy - 1e-9) return true;
        }
    }
    return false;
}

}  // namespace kelvara::core::moment_curvature
