// The bar arrays of the kernel route and the bar kernel.
#include "core/moment_curvature/kernels.h"
#include "core/moment_curvature/slices.h"

namespace kelvara::core::moment_curvature {

// Works in two passes: the first packs one material row per bar and turns the section down if any
// bar cannot be served, the second lays out areas, depths and slices. The per-bar arrays run
// parallel to sec.bars, while the slices of all bars are chained in SLICE_D and SLICE_A. The code
// only appends, so s must arrive with these arrays empty, and after false it may hold part of the
// rows and must be dropped.
bool detail::nb_point_bar_arrays(const FiberSection& sec, int nslices, SetNb& s) {
    const std::size_t nb = sec.bars.size();
    const std::vector<double>& shift_amount = sec.strand_shift_bar;
    const std::vector<double>& quant = sec.strand_quant;
    std::vector<bool> flags(nb);
    bool has_sliced_bars = false;
    for (std::size_t ib = 0; ib < nb; ++ib) {
        const BarEntry& b = sec.bars[ib];
        if (!b.mat) return false;
        flags[ib] = detail::ps_bar_sliced(sec, *b.mat);
        const auto row = detail::bar_params(*b.mat, flags[ib]);
        if (!row) return false;
        // The plain loop refuses a point bar beyond a non-empty strand_quant.
        if (!flags[ib] && !quant.empty() && ib >= quant.size()) return false;
        has_sliced_bars = has_sliced_bars || flags[ib];
        s.P_bt.push_back(*row);
    }
    // Column 4 is the hardening flag in a steel row but the knee in a strand row, so column 0 has
    // to be tested with it.
    s.plain_bar_law = true;
    for (const BarParams& P : s.P_bt)
        if (P[0] == 0.0 && P[4] != 0.0) s.plain_bar_law = false;
    if (has_sliced_bars) {
        s.bar_slices = detail::all_ps_bar_slices(sec, nslices);
        if (s.bar_slices->size() < nb) return false;
    }
    for (std::size_t ib = 0; ib < nb; ++ib) {
        const BarEntry& b = sec.bars[ib];
        s.AREA.push_back(b.area);
        if (flags[ib]) {
            const SliceList& per = (*s.bar_slices)[ib];
            s.KIND.push_back(1);
            s.DEFF.push_back(0.0);
            // Offset of this bar's first slice: a bar of 3 slices, a point bar and a bar of 2
            // slices give START 0, 0, 3 and NSLICES 3, 0, 2.
            s.START.push_back(static_cast<std::int64_t>(s.SLICE_D.size()));
            s.NSLICES.push_back(static_cast<std::int64_t>(per.size()));
            for (const auto& [dj, a] : per) {
                s.SLICE_D.push_back(dj);
                s.SLICE_A.push_back(a);
            }
            continue;
        }
        // A bar without its own entry in strand_shift_bar takes the section-wide shift. The quant
        // index below stays in range because the first pass refused a point bar past its end.
        double d_bar = ib < shift_amount.size() ? b.d - shift_amount[ib] : b.d - sec.strand_shift;
        if (!quant.empty()) d_bar = d_bar - quant[ib];
        s.KIND.push_back(0);
        s.DEFF.push_back(d_bar);
        s.START.push_back(0);
        s.NSLICES.push_back(0);
    }
    return true;
}

namespace {

// The bar loop with the bar law `lb` and the concrete law `lc` given as
// types, so that the common loop (no hardening, unconfined concrete) holds
// no call.
template <class LB, class LC>
ForceMoment point_bar_loop(const SetNb& s, const RowsNb& r, double c, double phi, bool nt, LB lb, LC lc) {
    const ConcreteParams& Bm = r.Bm;
    double Fs = +0.0;
    double Ms = +0.0;
    const double pre = r.pre;
    const double conc_pre = r.conc_pre;
    const double cen = r.cen;
    const std::size_t nb = s.P_bt.size();
    for (std::size_t i = 0; i < nb; ++i) {
        const BarParams& P = s.P_bt[i];
        if (s.KIND[i] == 1) {
            const auto k0 = static_cast<std::size_t>(s.START[i]);
            const auto k1 = k0 + static_cast<std::size_t>(s.NSLICES[i]);
            for (std::size_t k = k0; k < k1; ++k) {
                const double dj = s.SLICE_D[k];
                const double a = s.SLICE_A[k];
                const double e = phi * (c - dj);
                // Compression is positive. The displaced concrete's stress is taken off the
                // steel's, each with its own prestrain on the shared curvature strain.
                const double f_ = a * (lb(e + pre, P) - lc(e + conc_pre, nt, Bm));
                Fs += f_;
                Ms += f_ * (cen - dj);
            }
            continue;
        }
        const double d_bar = s.DEFF[i];
        // With c 10, phi 0.001, d_bar 4 and pre -0.005, eta is 6 and eps 0.006, so the steel law
        // sees 0.001.
        const double eta = c - d_bar;
        const double eps = phi * eta;
        const double eps_total = eps + pre;
        const double fs = lb(eps_total, P);
        const double ec = eps + conc_pre;
        const double fc_at = lc(ec, nt, Bm);
        const double F = s.AREA[i] * (fs - fc_at);
        Fs += F;
        Ms += F * (cen - d_bar);
    }
    return {Fs, Ms};
}

}  // namespace

ForceMoment point_bar_kernel(const SetNb& s, const RowsNb& r, double c, double phi, bool nt, double exponent_two) {
    // The call-free laws match the full ones only if no steel row hardens and the displaced
    // concrete is unconfined. The first is fixed with the set; the second depends on the rows of
    // this call.
    if (s.plain_bar_law && !is_confined(r.Bm))
        return point_bar_loop(
            s, r, c, phi, nt, [](double e, const BarParams& P) { return plain_bar_law(e, P); },
            [](double e, bool n, const ConcreteParams& B) { return plain_concrete_law(e, n, B); });
    return point_bar_loop(
        s, r, c, phi, nt, [exponent_two](double e, const BarParams& P) { return bar_law(e, P, exponent_two); },
        [](double e, bool n, const ConcreteParams& B) { return concrete_part(e, n, B); });
}

}  // namespace kelvara::core::moment_curvature
