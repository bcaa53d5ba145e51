// The general integration of a fibre section and the spread-bar path.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/base/errors.h"
#include "core/moment_curvature/forces.h"
#include "core/moment_curvature/kernels.h"
#include "core/moment_curvature/pyops.h"
#include "core/moment_curvature/slices.h"

namespace kelvara::core::moment_curvature {

namespace {

// Concrete slices with their confined core, then the steel tubes.
ForceMoment concrete_and_tubes(const FiberSection& sec, const Concrete& conc, double c, double phi, int nslices,
                        bool nt) {
    // Slice j is read at its centre: h = 20 and nslices = 100 give t = 0.2, so slice 0 sits at
    // depth 0.1 and slice 3 at 0.7.
    const double t = sec.h / nslices;
    double Fc = +0.0;
    double Mc = +0.0;
    const Concrete* cconf = sec.confined_conc.get();
    const auto section_areas = slice_areas(sec, nslices);
    const bool exact_areas = EXACT_AREAS.get();
    // A_core points into section_areas, which has to stay alive until the loop ends. It is null
    // unless the section has both a confined concrete and core areas, and then all the concrete
    // follows conc.
    const std::vector<double>* A_core = (cconf && section_areas->core_part) ? &*section_areas->core_part : nullptr;
    // The shorter of the two lists sets the count, so neither is indexed past its end.
    const std::size_t ntub = std::min(sec.steel_tubes.size(), section_areas->tube_areas.size());
    // The tubes are checked before any slice is summed, since the loop below dereferences steel
    // without a test.
    for (std::size_t t_i = 0; t_i < ntub; ++t_i)
        if (!sec.steel_tubes[t_i].steel) throw ValueError("A steel tube of the fibre section has no steel.");
    for (int j = 0; j < nslices; ++j) {
        const double d = (j + 0.5) * t;
        const double eta = c - d;
        const double eps = phi * eta;
        // With EXACT_AREAS off, the area is a plain rectangle: the width at the slice centre times
        // t.
        const double A = exact_areas ? section_areas->concrete_part[static_cast<std::size_t>(j)] : sec.width_of(d) * t;
        if (A > 0.0) {
            // conc_prestrain shifts the concrete strain only; the tubes below are read at the bare
            // eps.
            const double ec = eps + sec.conc_prestrain;
            double F;
            if (A_core) {
                const double a = (*A_core)[static_cast<std::size_t>(j)];
                // The core share is held between 0 and A, so the cover share A - acr cannot turn
                // negative. With A = 2, a core area of 0.5 leaves 1.5 of cover, 3 counts as 2, and
                // a negative or not-a-number area counts as 0.
                const double acr = (0.0 < a && a < A) ? a : (a >= A ? A : 0.0);
                F = conc.stress(ec, nt) * (A - acr) + cconf->stress(ec, nt) * acr;
            } else {
                F = conc.stress(ec, nt) * A;
            }
            Fc += F;
            Mc += F * (sec.centroid - d);
        }
        // The tubes stand outside the A > 0 test because a slice may cut a tube wall yet hold no
        // concrete.
        for (std::size_t k = 0; k < ntub; ++k) {
            const double ai = section_areas->tube_areas[k][static_cast<std::size_t>(j)];
            if (ai > 0.0) {
                const double Ft = sec.steel_tubes[k].steel->stress(eps) * ai;
                Fc += Ft;
                Mc += Ft * (sec.centroid - d);
            }
        }
    }
    return {Fc, Mc};
}

// Bars and strands, each less the concrete it displaces.
ForceMoment bars_and_strands(const FiberSection& sec, const Concrete& conc, double c, double phi, int nslices, bool nt) {
    double Fs = +0.0;
    double Ms = +0.0;
    // With a confined core, every bar is taken to displace confined concrete, wherever it lies.
    const Concrete& cmat = sec.confined_conc ? *sec.confined_conc : conc;
    const std::vector<double>& quant = sec.strand_quant;
    const std::vector<double>& shift_amount = sec.strand_shift_bar;
    // Fetched at the first spread bar and kept for the others, so a section without spread bars
    // never asks for the lists.
    std::shared_ptr<const PsBarSlices> bar_slices;
    for (std::size_t ib = 0; ib < sec.bars.size(); ++ib) {
        const BarEntry& b = sec.bars[ib];
        const BarMaterial& steelmat = material_of(b);
        // A spread bar is summed slice by slice at the depths of its list. The strand shifts and
        // strand_quant below do not apply to it.
        if (detail::ps_bar_sliced(sec, steelmat)) {
            if (!bar_slices) bar_slices = detail::all_ps_bar_slices(sec, nslices);
            for (const auto& [dj, a] : (*bar_slices)[ib]) {
                const double e = phi * (c - dj);
                const double f_ = a * (steelmat.stress(e + sec.prestrain) - cmat.stress(e + sec.conc_prestrain, nt));
                Fs += f_;
                Ms += f_ * (sec.centroid - dj);
            }
            continue;
        }
        // The unshifted depth is kept for the cable break test, while force and lever arm use the
        // shifted d_bar.
        const double d_print = b.d;
        // An entry's own shift wins over the common strand_shift, then its strand_quant is taken
        // off: d = 20, shift 0.5 and quant 0.1 give 19.4.
        double d_bar = ib < shift_amount.size() ? b.d - shift_amount[ib] : b.d - sec.strand_shift;
        if (!quant.empty()) {
            if (ib >= quant.size())
                throw ValueError("The strand placement list strand_quant of the fibre section has " +
                                 std::to_string(quant.size()) + " entries for " + std::to_string(sec.bars.size()) +
                                 " bar entries.");
            d_bar = d_bar - quant[ib];
        }
        const double eta = c - d_bar;
        const double eps = phi * eta;
        const double eps_total = eps + sec.prestrain;
        double fs;
        if (steelmat.is_cfcc()) {
            const auto [d_top, d_bottom] = detail::strand_slice_extreme_depths(sec, b.area, d_print);
            const double e0 = phi * (c - d_top) + sec.prestrain;
            const double e1 = phi * (c - d_bottom) + sec.prestrain;
            // One outermost slice past the knee strain, in either direction, drops the whole
            // cable's stress to zero. The displaced concrete is still subtracted below.
            fs = py_max(std::fabs(e0), std::fabs(e1)) > steelmat.knee_of() ? 0.0 : steelmat.stress(eps_total);
        } else {
            fs = steelmat.stress(eps_total);
        }
        const double ec = eps + sec.conc_prestrain;
        const double fc_at = cmat.stress(ec, nt);
        const double F = b.area * (fs - fc_at);
        Fs += F;
        Ms += F * (sec.centroid - d_bar);
    }
    return {Fs, Ms};
}

}  // namespace

namespace {
// Each thread counts its own evaluations, so a count is meaningful only on the thread that did the
// work.
thread_local unsigned long long force_evaluations = 0;
}  // namespace

unsigned long long force_evaluation_count() { return force_evaluations; }
void detail::record_force_evaluations(unsigned long long n) { force_evaluations += n; }

ForceMoment section_forces(const FiberSection& sec, const Concrete& conc, double c, double phi, int nslices,
                     bool neglect_tension) {
    ++force_evaluations;
    // Any computation of the engine reports an unreadable environment value.
    report_environment();
    check_nslices(nslices);
    // The order of the paths matters. A kernel result is final when there is one; next come spread
    // bars without confined core or prestrain, then the confined slice table, and the general sum
    // takes what is left.
    if (const auto k = detail::nb_section_forces(sec, conc, c, phi, nslices, neglect_tension)) return *k;
    if (detail::bar_slicing_active(sec) && !sec.confined_conc && sec.prestrain == 0.0)
        return detail::manual_bar_forces(sec, conc, c, phi, nslices, neglect_tension);
    if (detail::confined_slicing_active(sec)) return detail::rect_confined_forces(sec, conc, c, phi, nslices, neglect_tension);
    const auto [Fc, Mc] = concrete_and_tubes(sec, conc, c, phi, nslices, neglect_tension);
    const auto [Fs, Ms] = bars_and_strands(sec, conc, c, phi, nslices, neglect_tension);
    return {Fc + Fs, Mc + Ms};
}

ForceMoment detail::manual_bar_forces(const FiberSection& sec, const Concrete& conc, double c, double phi, int nslices,
                        bool neglect_tension) {
    check_nslices(nslices);
    if (const auto k = detail::nb_forces_in_mode(sec, conc, c, phi, nslices, neglect_tension, 1)) return *k;
    const auto mb = detail::manual_bar_areas(sec, nslices);
    // The bar-free copy supplies the concrete, and the loop below adds the steel of each group.
    // This nested call counts as a further force evaluation.
    auto [F, M] = section_forces(*mb->duplicate, conc, c, phi, nslices, neglect_tension);
    const double t = sec.h / nslices;
    for (int j = 0; j < nslices; ++j) {
        const double d = (j + 0.5) * t;
        const double eps = phi * (c - d);
        const double fc = conc.stress(eps, neglect_tension);
        for (const BarGroup& g : mb->groups) {
            const double a = g.total[static_cast<std::size_t>(j)];
            if (a > 0.0) {
                // The copy's concrete fills the bar areas too, so each bar adds only its excess
                // stress: a = 0.5 with steel at 60 and concrete at 4 adds 28.
                const double dF = a * (g.mat->stress(eps) - fc);
                F = F + dF;
                M = M + dF * (sec.centroid - d);
            }
        }
    }
    return {F, M};
}

}  // namespace kelvara::core::moment_curvature
