// The section arrays of the kernel route and the slice-force kernels.
#include <exception>

#include "core/moment_curvature/kernels.h"
#include "core/moment_curvature/slices.h"
#include "core/moment_curvature/switches.h"

namespace kelvara::core::moment_curvature {

namespace {

// The general set of `sec` (concrete, core, tubes); false when a tube has
// no steel or an array is not of the slice count.
bool isi_umum(SetNb& s, const FiberSection& sec, int n) {
    const auto nn = static_cast<std::size_t>(n);
    s.luas = _luas_iris(sec, n);
    if (s.luas->beton.size() != nn) return false;
    s.A_c = s.luas->beton.data();
    s.cconf = sec.confined_conc;
    s.ada_core = sec.confined_conc && s.luas->inti;
    if (s.ada_core) {
        if (s.luas->inti->size() != nn) return false;
        s.A_core = s.luas->inti->data();
    }
    const std::size_t ntub = std::min(sec.steel_tubes.size(), s.luas->tabung.size());
    for (std::size_t k = 0; k < ntub; ++k) {
        const auto& tb = sec.steel_tubes[k];
        if (!tb.steel || s.luas->tabung[k].size() != nn) return false;
        const auto row = _par_baja(*tb.steel);
        if (!row) return false;
        s.S_tub.push_back(*row);
        if ((*row)[3] != 0.0) s.tabung_polos = false;
        s.A_tub.push_back(s.luas->tabung[k].data());
    }
    return true;
}

bool isi_grup(SetNb& s, const FiberSection& sec, int n) {
    s.mb = _manual_bar_areas(sec, n);
    const FiberSection& pl = *s.mb->salinan;
    if (!pl.bars.empty() || _confined_iris_aktif(pl) || pl.confined_conc) return false;
    if (!isi_umum(s, pl, n)) return false;
    std::vector<const BarMaterial*> mats;
    for (const BarGroup& g : s.mb->groups) {
        if (g.total.size() != static_cast<std::size_t>(n)) return false;
        mats.push_back(g.mat.get());
        s.G.push_back(g.total.data());
    }
    auto S = _larik_baja(mats);
    if (!S) return false;
    s.S_grp = std::move(*S);
    return true;
}

bool isi_terkekang(SetNb& s, const FiberSection& sec, int n) {
    if (!sec.confined_conc) return false;
    s.tab = _rect_confined_areas(sec, n);
    s.cconf = sec.confined_conc;
    std::vector<const BarMaterial*> mats;
    for (const BarGroup& g : s.tab->groups) mats.push_back(g.mat.get());
    auto S = _larik_baja(mats);
    if (!S) return false;
    s.S_grp = std::move(*S);
    for (const ConfinedRow& row : s.tab->rows) {
        s.D.push_back(row.d);
        s.ARM.push_back(row.arm);
        s.COV.push_back(row.cover);
        s.CORE.push_back(row.core);
        s.MULAI_R.push_back(s.RA.size());
        for (const auto& [area, mat] : row.bars) {
            std::size_t g = 0;
            while (g < mats.size() && mats[g] != mat) ++g;
            if (g == mats.size()) return false;
            s.RA.push_back(area);
            s.RG.push_back(g);
        }
    }
    s.MULAI_R.push_back(s.RA.size());
    return true;
}

std::shared_ptr<const SetNb> bangun(const FiberSection& sec, int n) {
    auto s = std::make_shared<SetNb>();
    s->n = n;
    s->t = sec.h / n;
    if (_bar_iris_active(sec) && !sec.confined_conc && sec.prestrain == 0.0) {
        s->mode = 1;
        if (!isi_grup(*s, sec, n)) return nullptr;
    } else if (_confined_iris_aktif(sec)) {
        s->mode = 2;
        if (!isi_terkekang(*s, sec, n)) return nullptr;
    } else {
        if (!isi_umum(*s, sec, n)) return nullptr;
        if (!sec.bars.empty()) {
            s->mode = 3;
            if (!_nb_batang_titik(sec, n, *s)) return nullptr;
        }
    }
    if (s->cconf) s->Bc = _par_beton(*s->cconf);
    return s;
}

}  // namespace

std::shared_ptr<const SetNb> _nb_set(const FiberSection& sec, int nslices) {
    if (!_nb() || !_LUAS_EKSAK.get() || nslices < 1) return nullptr;
    const auto cache = sec._cache_nb();
    const KunciIris key = kunci_iris(nslices);
    if (const auto v = cache->set.find(key)) return *v;
    std::shared_ptr<const SetNb> s;
    try {
        s = bangun(sec, nslices);
    } catch (const std::exception&) {
        // The plain loop meets the same fault and reports it itself.
        return nullptr;
    }
    return *cache->set.insert(key, std::make_shared<const std::shared_ptr<const SetNb>>(std::move(s)));
}

std::optional<RowsNb> _nb_rows(const SetNb& s, const FiberSection& sec, const Concrete& conc) {
    if (s.cconf != sec.confined_conc) return std::nullopt;
    RowsNb r;
    r.B = _par_beton(conc);
    r.Bk = ((s.mode == 2 || s.ada_core) && s.cconf) ? s.Bc : r.B;
    r.Bm = (s.mode == 3 && s.cconf) ? s.Bc : r.B;
    // Spread bars: the concrete of the bar-free copy, the bar groups about
    // the section's own centroid.
    const FiberSection& beton_dari = s.mode == 1 ? *s.mb->salinan : sec;
    r.cen = beton_dari.centroid;
    r.conc_pre = beton_dari.conc_prestrain;
    r.cen_b = sec.centroid;
    r.pre = sec.prestrain;
    return r;
}

namespace {

// The general slice loop with the concrete laws `lb` (row B) and `lk` (row
// Bk) given as types, so that the common unconfined loop holds no call.
template <class LB, class LK, class LT>
Gaya umum_loop(const SetNb& s, const RowsNb& r, double c, double phi, bool nt, LB lb, LK lk, LT lt) {
    const BarisBeton& B = r.B;
    const BarisBeton& Bk = r.Bk;
    double Fc = +0.0;
    double Mc = +0.0;
    const double t = s.t;
    const double cen = r.cen;
    const double conc_pre = r.conc_pre;
    const double* A_c = s.A_c;
    const double* A_core = s.A_core;
    const std::size_t ntub = s.A_tub.size();
    for (int j = 0; j < s.n; ++j) {
        const double d = (j + 0.5) * t;
        const double eta = c - d;
        const double eps = phi * eta;
        const double A = A_c[j];
        if (A > 0.0) {
            const double ec = eps + conc_pre;
            double F;
            if (A_core) {
                const double a = A_core[j];
                const double acr = (0.0 < a && a < A) ? a : (a >= A ? A : 0.0);
                F = lb(ec, nt, B) * (A - acr) + lk(ec, nt, Bk) * acr;
            } else {
                F = lb(ec, nt, B) * A;
            }
            Fc += F;
            Mc += F * (cen - d);
        }
        for (std::size_t k = 0; k < ntub; ++k) {
            const double ai = s.A_tub[k][j];
            if (ai > 0.0) {
                const double Ft = lt(eps, s.S_tub[k].data()) * ai;
                Fc += Ft;
                Mc += Ft * (cen - d);
            }
        }
    }
    return {Fc, Mc};
}

struct LawPenuh {
    double operator()(double e, bool nt, const BarisBeton& B) const { return beton(e, nt, B); }
};
struct LawPolos {
    double operator()(double e, bool nt, const BarisBeton& B) const { return beton_polos(e, nt, B); }
};
struct BajaPenuh {
    double dua;
    double operator()(double e, const double* S) const { return baja(e, S, dua); }
};
struct BajaPolos {
    double operator()(double e, const double* S) const { return baja_polos(e, S); }
};

}  // namespace

Gaya iris_umum(const SetNb& s, const RowsNb& r, double c, double phi, bool nt, double dua) {
    if (!terkekang(r.B) && (!s.A_core || !terkekang(r.Bk))) {
        if (s.tabung_polos) return umum_loop(s, r, c, phi, nt, LawPolos{}, LawPolos{}, BajaPolos{});
        return umum_loop(s, r, c, phi, nt, LawPolos{}, LawPolos{}, BajaPenuh{dua});
    }
    return umum_loop(s, r, c, phi, nt, LawPenuh{}, LawPenuh{}, BajaPenuh{dua});
}

Gaya iris_batang(const SetNb& s, const RowsNb& r, double c, double phi, bool nt, double F, double M, double dua) {
    const BarisBeton& B = r.B;
    const double t = s.t;
    const double cen = r.cen_b;
    const std::size_t ng = s.G.size();
    for (int j = 0; j < s.n; ++j) {
        const double d = (j + 0.5) * t;
        const double eps = phi * (c - d);
        const double fc = beton(eps, nt, B);
        for (std::size_t g = 0; g < ng; ++g) {
            const double a = s.G[g][j];
            if (a > 0.0) {
                const double dF = a * (baja(eps, s.S_grp[g].data(), dua) - fc);
                F = F + dF;
                M = M + dF * (cen - d);
            }
        }
    }
    return {F, M};
}

Gaya iris_terkekang(const SetNb& s, const RowsNb& r, double c, double phi, bool nt, double dua) {
    const BarisBeton& B = r.B;
    const BarisBeton& Bk = r.Bk;
    double F = 0.0;
    double M = 0.0;
    const double conc_pre = r.conc_pre;
    const double pre = r.pre;
    const std::size_t rows = s.D.size();
    for (std::size_t j = 0; j < rows; ++j) {
        const double eps = phi * (c - s.D[j]);
        const double ec = eps + conc_pre;
        double f = s.COV[j] != 0.0 ? beton(ec, nt, B) * s.COV[j] : 0.0;
        if (s.CORE[j] != 0.0) f += beton(ec, nt, Bk) * s.CORE[j];
        for (std::size_t k = s.MULAI_R[j]; k < s.MULAI_R[j + 1]; ++k)
            f += s.RA[k] * baja(eps + pre, s.S_grp[s.RG[k]].data(), dua);
        F += f;
        M += f * s.ARM[j];
    }
    return {F, M};
}

Gaya _gaya(const SetNb& s, const RowsNb& r, double c, double phi, bool nt, double dua) {
    if (s.mode == 2) return iris_terkekang(s, r, c, phi, nt, dua);
    auto [F, M] = iris_umum(s, r, c, phi, nt, dua);
    if (s.mode == 3) {
        const auto [Fs, Ms] = batang_titik(s, r, c, phi, nt, dua);
        return {F + Fs, M + Ms};
    }
    // The plain routine adds its empty bar sums: -0.0 becomes +0.0.
    F = F + 0.0;
    M = M + 0.0;
    if (s.mode == 1) return iris_batang(s, r, c, phi, nt, F, M, dua);
    return {F, M};
}

std::optional<Gaya> _nb_section_forces(const FiberSection& sec, const Concrete& conc, double c, double phi,
                                       int nslices, bool neglect_tension) {
    const NbModul* m = _nb();
    if (!m) return std::nullopt;
    const auto s = _nb_set(sec, nslices);
    if (!s) return std::nullopt;
    const auto r = _nb_rows(*s, sec, conc);
    if (!r) return std::nullopt;
    // The plain route counts the bar-free copy's evaluation as well.
    if (s->mode == 1) _catat_evaluasi_gaya(1);
    return _gaya(*s, *r, c, phi, neglect_tension, m->X[0]);
}

std::optional<Gaya> _nb_gaya_mode(const FiberSection& sec, const Concrete& conc, double c, double phi, int nslices,
                                  bool neglect_tension, int mode) {
    const NbModul* m = _nb();
    if (!m) return std::nullopt;
    const auto s = _nb_set(sec, nslices);
    if (!s || s->mode != mode) return std::nullopt;
    const auto r = _nb_rows(*s, sec, conc);
    if (!r) return std::nullopt;
    // The plain route counts the bar-free copy's evaluation as well.
    if (s->mode == 1) _catat_evaluasi_gaya(1);
    return _gaya(*s, *r, c, phi, neglect_tension, m->X[0]);
}

}  // namespace kelvara::core::moment_curvature
