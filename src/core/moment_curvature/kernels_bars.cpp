// The bar arrays of the kernel route and the bar kernel.
#include "core/moment_curvature/kernels.h"
#include "core/moment_curvature/slices.h"

namespace kelvara::core::moment_curvature {

bool _nb_batang_titik(const FiberSection& sec, int nslices, SetNb& s) {
    const std::size_t nb = sec.bars.size();
    const std::vector<double>& geser = sec.strand_shift_bar;
    const std::vector<double>& quant = sec.strand_quant;
    std::vector<bool> flags(nb);
    bool ada_iris = false;
    for (std::size_t ib = 0; ib < nb; ++ib) {
        const BarEntry& b = sec.bars[ib];
        if (!b.mat) return false;
        flags[ib] = _iris_ps(sec, *b.mat);
        const auto row = _par_batang(*b.mat, flags[ib]);
        if (!row) return false;
        // The plain loop refuses a point bar beyond a non-empty strand_quant.
        if (!flags[ib] && !quant.empty() && ib >= quant.size()) return false;
        ada_iris = ada_iris || flags[ib];
        s.P_bt.push_back(*row);
    }
    s.batang_polos = true;
    for (const BarisBatang& P : s.P_bt)
        if (P[0] == 0.0 && P[4] != 0.0) s.batang_polos = false;
    if (ada_iris) {
        s.iris = _batang_ps_iris_semua(sec, nslices);
        if (s.iris->size() < nb) return false;
    }
    for (std::size_t ib = 0; ib < nb; ++ib) {
        const BarEntry& b = sec.bars[ib];
        s.AREA.push_back(b.area);
        if (flags[ib]) {
            const SliceList& per = (*s.iris)[ib];
            s.JENIS.push_back(1);
            s.DEFF.push_back(0.0);
            s.MULAI.push_back(static_cast<std::int64_t>(s.IRIS_D.size()));
            s.NIRIS.push_back(static_cast<std::int64_t>(per.size()));
            for (const auto& [dj, a] : per) {
                s.IRIS_D.push_back(dj);
                s.IRIS_A.push_back(a);
            }
            continue;
        }
        double d_bar = ib < geser.size() ? b.d - geser[ib] : b.d - sec.strand_shift;
        if (!quant.empty()) d_bar = d_bar - quant[ib];
        s.JENIS.push_back(0);
        s.DEFF.push_back(d_bar);
        s.MULAI.push_back(0);
        s.NIRIS.push_back(0);
    }
    return true;
}

namespace {

// The bar loop with the bar law `lb` and the concrete law `lc` given as
// types, so that the common loop (no hardening, unconfined concrete) holds
// no call.
template <class LB, class LC>
Gaya titik_loop(const SetNb& s, const RowsNb& r, double c, double phi, bool nt, LB lb, LC lc) {
    const BarisBeton& Bm = r.Bm;
    double Fs = +0.0;
    double Ms = +0.0;
    const double pre = r.pre;
    const double conc_pre = r.conc_pre;
    const double cen = r.cen;
    const std::size_t nb = s.P_bt.size();
    for (std::size_t i = 0; i < nb; ++i) {
        const BarisBatang& P = s.P_bt[i];
        if (s.JENIS[i] == 1) {
            const auto k0 = static_cast<std::size_t>(s.MULAI[i]);
            const auto k1 = k0 + static_cast<std::size_t>(s.NIRIS[i]);
            for (std::size_t k = k0; k < k1; ++k) {
                const double dj = s.IRIS_D[k];
                const double a = s.IRIS_A[k];
                const double e = phi * (c - dj);
                const double f_ = a * (lb(e + pre, P) - lc(e + conc_pre, nt, Bm));
                Fs += f_;
                Ms += f_ * (cen - dj);
            }
            continue;
        }
        const double d_bar = s.DEFF[i];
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

Gaya batang_titik(const SetNb& s, const RowsNb& r, double c, double phi, bool nt, double dua) {
    if (s.batang_polos && !terkekang(r.Bm))
        return titik_loop(
            s, r, c, phi, nt, [](double e, const BarisBatang& P) { return batang_polos(e, P); },
            [](double e, bool n, const BarisBeton& B) { return beton_polos(e, n, B); });
    return titik_loop(
        s, r, c, phi, nt, [dua](double e, const BarisBatang& P) { return batang(e, P, dua); },
        [](double e, bool n, const BarisBeton& B) { return beton(e, n, B); });
}

}  // namespace kelvara::core::moment_curvature
