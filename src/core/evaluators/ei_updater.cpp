#include "core/evaluators/ei_updater.h"

#include <cmath>

#include "core/base/errors.h"
#include "core/evaluators/switches.h"

namespace kelvara::core::solver {

namespace {

// The relative change of an accepted node, folded into max_dR, and the
// relaxed new EI written into R.
inline void terima(std::span<double> R, std::size_t m, double Rold, double newR, double ei_relax, double& max_dR) {
    const double aold = std::fabs(Rold);
    const double dR = std::fabs(newR - Rold) / (1e-30 > aold ? 1e-30 : aold);
    if (dR > max_dR) max_dR = dR;
    R[m] = (1.0 - ei_relax) * Rold + ei_relax * newR;
}

inline bool diterima(double ei, bool negatif) { return negatif ? (std::isfinite(ei) && ei != 0.0) : ei > 0.0; }

inline void satu_fiber(std::span<const double> u, std::span<const double> y_real, std::span<double> R, double h2,
                       double ei_relax, std::size_t m, const double* xs, const double* Ms, std::size_t n,
                       double ei_lo, bool negatif, double& max_dR) {
    const double a = std::fabs(kurvatur(u, y_real, m, h2));
    const double ei = ei_tabel(a, xs, Ms, n, ei_lo);
    if (diterima(ei, negatif)) terima(R, m, R[m], ei, ei_relax, max_dR);
}

inline void satu_mcap(std::span<const double> u, std::span<const double> y_real, std::span<double> R, double h2,
                      double ei_relax, std::size_t m, double eg, double mc, bool momen_aktif, double& max_dR) {
    const double a = std::fabs(kurvatur(u, y_real, m, h2));
    const double Rold = R[m];
    const double trial_m = (momen_aktif ? Rold : eg) * a;
    const double ei = (a < 1e-12 || trial_m <= mc) ? eg : mc / a;
    if (ei > 0.0) terima(R, m, Rold, ei, ei_relax, max_dR);
}

}  // namespace

_EiUpdater::_EiUpdater(std::vector<analysis::FungsiEIPtr> fs, std::int64_t n) : ei_of_M(std::move(fs)), N(n) {
    std::vector<const FungsiEITabel*> fungsi;  // one per fibre group, first met first
    const std::int64_t akhir = std::min<std::int64_t>(N, static_cast<std::int64_t>(ei_of_M.size()) - 1);
    for (std::int64_t m = 0; m <= akhir; ++m) {
        const analysis::FungsiEI* f = ei_of_M[static_cast<std::size_t>(m)].get();
        if (!f) continue;
        if (_EI_KEPALA_KEMBAR && m == 1) continue;
        if (const auto* t = dynamic_cast<const FungsiEITabel*>(f)) {
            std::size_t g = 0;
            while (g < fungsi.size() && fungsi[g] != t) ++g;
            if (g == fungsi.size()) {
                fungsi.push_back(t);
                const auto& Ms = t->_fiber_Ms();
                bool semua_neg = !Ms.empty();
                for (double M : Ms) semua_neg = semua_neg && M < 0.0;
                fiber_groups.push_back({{}, t->_fiber_xs(), Ms, t->_fiber_ei_lo(), _EI_NEGATIF_VORDA && semua_neg});
            }
            fiber_groups[g].idx.push_back(m);
        } else if (const auto* c = dynamic_cast<const FungsiEIMcap*>(f)) {
            mcap_idx.push_back(m);
            mcap_eigross.push_back(c->_mcap_eigross());
            mcap_mcap.push_back(c->_mcap_mcap());
        } else {
            scalar_idx.push_back(m);
        }
    }
    _nb = _snb();
    if (!_nb) return;
    std::int64_t off = 0;
    for (std::size_t g = 0; g < fiber_groups.size(); ++g) {
        const FiberGroup& fg = fiber_groups[g];
        for (std::int64_t m : fg.idx) {
            _f_idx.push_back(m);
            _f_grp.push_back(static_cast<std::int64_t>(g));
        }
        const auto len = static_cast<std::int64_t>(fg.xs.size());
        _g_len.push_back(len);
        _g_off.push_back(off);
        off += len;
        _xs_all.insert(_xs_all.end(), fg.xs.begin(), fg.xs.end());
        _Ms_all.insert(_Ms_all.end(), fg.Ms.begin(), fg.Ms.end());
        _ei_lo.push_back(fg.ei_lo);
        _negatif.push_back(fg.negatif ? 1 : 0);
    }
    _c_idx = mcap_idx;
}

void _EiUpdater::_fiber_ei(std::span<const double> a, std::span<const double> xs, std::span<const double> Ms,
                           double ei_lo, std::span<double> out) {
    for (std::size_t i = 0; i < a.size(); ++i) out[i] = ei_tabel(a[i], xs.data(), Ms.data(), xs.size(), ei_lo);
}

double _EiUpdater::update(std::span<const double> u, std::span<const double> y_real, std::span<double> R, double h2,
                          double ei_relax) const {
    const auto n = static_cast<std::size_t>(N);
    if (u.size() != n + 5 || y_real.size() != n + 1 || R.size() != n + 1)
        throw ValueError("the EI update needs " + std::to_string(n + 5) + " solution entries and " +
                         std::to_string(n + 1) + " deflections and stiffnesses (" + std::to_string(u.size()) + ", " +
                         std::to_string(y_real.size()) + " and " + std::to_string(R.size()) + " given)");
    double max_dR = 0.0;
    if (_nb) {
        max_dR = solver_nb::perbarui_ei(u, y_real, R, h2, ei_relax, _f_idx, _f_grp, _g_off, _g_len, _xs_all, _Ms_all,
                                        _ei_lo, _negatif, _c_idx, mcap_eigross, mcap_mcap, _MCAP_MOMEN_AKTIF);
    } else {
        for (const FiberGroup& g : fiber_groups)
            for (std::int64_t m : g.idx)
                satu_fiber(u, y_real, R, h2, ei_relax, static_cast<std::size_t>(m), g.xs.data(), g.Ms.data(),
                           g.xs.size(), g.ei_lo, g.negatif, max_dR);
        for (std::size_t j = 0; j < mcap_idx.size(); ++j)
            satu_mcap(u, y_real, R, h2, ei_relax, static_cast<std::size_t>(mcap_idx[j]), mcap_eigross[j], mcap_mcap[j],
                      _MCAP_MOMEN_AKTIF, max_dR);
    }
    for (std::int64_t mi : scalar_idx) {
        const auto m = static_cast<std::size_t>(mi);
        const double ei = (*ei_of_M[m])(kurvatur(u, y_real, m, h2));
        if (ei > 0.0) terima(R, m, R[m], ei, ei_relax, max_dR);
    }
    return max_dR;
}

}  // namespace kelvara::core::solver

namespace kelvara::core::solver_nb {

double perbarui_ei(std::span<const double> u, std::span<const double> y_real, std::span<double> R, double h2,
                   double ei_relax, std::span<const std::int64_t> f_idx, std::span<const std::int64_t> f_grp,
                   std::span<const std::int64_t> g_off, std::span<const std::int64_t> g_len,
                   std::span<const double> xs_all, std::span<const double> Ms_all, std::span<const double> ei_lo,
                   std::span<const std::uint8_t> negatif, std::span<const std::int64_t> c_idx,
                   std::span<const double> c_eg, std::span<const double> c_mc, bool momen_aktif) {
    double max_dR = 0.0;
    for (std::size_t j = 0; j < f_idx.size(); ++j) {
        const auto g = static_cast<std::size_t>(f_grp[j]);
        const auto off = static_cast<std::size_t>(g_off[g]);
        solver::satu_fiber(u, y_real, R, h2, ei_relax, static_cast<std::size_t>(f_idx[j]), xs_all.data() + off,
                           Ms_all.data() + off, static_cast<std::size_t>(g_len[g]), ei_lo[g], negatif[g] != 0, max_dR);
    }
    for (std::size_t j = 0; j < c_idx.size(); ++j)
        solver::satu_mcap(u, y_real, R, h2, ei_relax, static_cast<std::size_t>(c_idx[j]), c_eg[j], c_mc[j],
                          momen_aktif, max_dR);
    return max_dR;
}

}  // namespace kelvara::core::solver_nb
