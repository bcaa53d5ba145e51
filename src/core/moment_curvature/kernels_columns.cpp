// The printed stress columns and the most tensile steel strain on the
// kernel route.
#include <exception>

#include "core/moment_curvature/kernels.h"
#include "core/moment_curvature/slices.h"
#include "core/moment_curvature/switches.h"

namespace kelvara::core::moment_curvature {

namespace {

// Bars read at the extreme slices of their circles (steel column) and at
// their centres (strain); none when a bar is not served (a cable keeps its
// rupture rule on the plain path).
std::shared_ptr<const KolomBatang> _nb_kolom_batang(const FiberSection& sec) {
    const auto cache = sec._cache_nb();
    const KunciIris key = kunci_iris(0);
    if (const auto v = cache->kol_batang.find(key)) return *v;
    std::shared_ptr<KolomBatang> kb = std::make_shared<KolomBatang>();
    try {
        const std::size_t nb = sec.bars.size();
        const bool satu = sec.bar_single_areas.size() == nb;
        for (std::size_t i = 0; i < nb; ++i) {
            const BarEntry& b = sec.bars[i];
            const auto row = b.mat ? _par_batang(*b.mat) : std::nullopt;
            if (!row) {
                kb.reset();
                break;
            }
            const double a1 = (satu && !sec.bar_single_areas.empty() && sec.bar_single_areas[i] > 0.0)
                                  ? sec.bar_single_areas[i]
                                  : b.area;
            const auto [d0, d1] = _strand_iris_extreme_depths(sec, a1, b.d);
            kb->P_bt.push_back(*row);
            kb->D0.push_back(d0);
            kb->D1.push_back(d1);
            kb->DBAR.push_back(b.d);
        }
    } catch (const std::exception&) {
        kb.reset();
    }
    std::shared_ptr<const KolomBatang> v = std::move(kb);
    return *cache->kol_batang.insert(key, std::make_shared<const std::shared_ptr<const KolomBatang>>(std::move(v)));
}

std::shared_ptr<const KolomTabung> _nb_kolom_tabung(const FiberSection& sec, int n) {
    const auto cache = sec._cache_nb();
    const KunciIris key = kunci_iris(n);
    if (const auto v = cache->kol_tabung.find(key)) return *v;
    std::shared_ptr<KolomTabung> kt = std::make_shared<KolomTabung>();
    try {
        std::vector<const BarMaterial*> mats;
        for (const SteelTube& tb : sec.steel_tubes) mats.push_back(tb.steel.get());
        auto S = _larik_baja(mats);
        if (!S) {
            kt.reset();
        } else {
            kt->S_tub = std::move(*S);
            const double t_ = sec.h / n;
            for (const SteelTube& tb : sec.steel_tubes) {
                std::vector<double> w(static_cast<std::size_t>(n));
                for (int j = 0; j < n; ++j) w[static_cast<std::size_t>(j)] = tb.width((j + 0.5) * t_);
                kt->TW.push_back(std::move(w));
            }
        }
    } catch (const std::exception&) {
        kt.reset();
    }
    std::shared_ptr<const KolomTabung> v = std::move(kt);
    return *cache->kol_tabung.insert(key, std::make_shared<const std::shared_ptr<const KolomTabung>>(std::move(v)));
}

double maks_tekan_beton(const BarisBeton& B, double phi, double c, double t, double conc_pre, bool nt, int n) {
    if (n <= 0) return 0.0;
    double first = 0.0;
    double m = 0.0;
    for (int i = 0; i < n; ++i) {
        const double s = beton(phi * (c - (i + 0.5) * t) + conc_pre, nt, B);
        if (i == 0) {
            first = s;
            m = s;
        } else if (s > m) {
            m = s;
        }
    }
    return m > 0.0 ? m : first;
}

double bar_pusat(const KolomBatang& kb, double best, double pre, double c, double phi, double R, double dua) {
    for (std::size_t i = 0; i < kb.DBAR.size(); ++i)
        best = _ekstrem_satu(best, batang(phi * (c - kb.DBAR[i]) + pre, kb.P_bt[i], dua), R);
    return best;
}

double kolom_batang(const KolomBatang& kb, double pre, double c, double phi, double R, double dua) {
    double best = 0.0;
    for (std::size_t i = 0; i < kb.D0.size(); ++i) {
        best = _ekstrem_satu(best, batang(phi * (c - kb.D0[i]) + pre, kb.P_bt[i], dua), R);
        best = _ekstrem_satu(best, batang(phi * (c - kb.D1[i]) + pre, kb.P_bt[i], dua), R);
    }
    return best;
}

double kolom_tabung(const KolomTabung& kt, double t, double c, double phi, int n, double R, double dua) {
    double best = 0.0;
    for (std::size_t k = 0; k < kt.TW.size(); ++k)
        for (int j = 0; j < n; ++j) {
            if (!(kt.TW[k][static_cast<std::size_t>(j)] > 0.0)) continue;
            const double d = (j + 0.5) * t;
            best = _ekstrem_satu(best, baja(phi * (c - d), kt.S_tub[k].data(), dua), R);
        }
    return best;
}

double kolom_batang_iris(const SetNb& s, const KolomBatang& kb, double pitch, double pre, double c, double phi,
                         double R, double dua) {
    double best = 0.0;
    for (std::size_t k = 0; k < s.G.size(); ++k)
        for (int j = 0; j < s.n; ++j)
            if (s.G[k][j] > 0.0)
                best = _ekstrem_satu(best, baja(phi * (c - (static_cast<double>(j) + 0.5) * pitch) + pre,
                                                s.S_grp[k].data(), dua),
                                     R);
    return bar_pusat(kb, best, pre, c, phi, R, dua);
}

double kolom_terkekang(const SetNb& s, const KolomBatang& kb, double pre, double c, double phi, double R,
                       double dua) {
    double best = 0.0;
    for (std::size_t j = 0; j < s.D.size(); ++j) {
        const double e = phi * (c - s.D[j]) + pre;
        for (std::size_t k = s.MULAI_R[j]; k < s.MULAI_R[j + 1]; ++k)
            if (s.RA[k] > 0.0) best = _ekstrem_satu(best, baja(e, s.S_grp[s.RG[k]].data(), dua), R);
    }
    return bar_pusat(kb, best, pre, c, phi, R, dua);
}

}  // namespace

std::optional<KolomTegangan> _kolom_nb(const FiberSection& sec, const Concrete& conc, double c, double phi, int n,
                                       double t, bool neglect_tension) {
    if (!_KOL_NB.get() || !_KOL_BAJA_IRIS.get()) return std::nullopt;
    const NbModul* m = _nb();
    if (!m) return std::nullopt;
    const BarisBeton B = _par_beton(conc);
    const bool rows_on = _confined_iris_aktif(sec);
    std::optional<BarisBeton> Bk;
    if (sec.confined_conc) {
        if (!rows_on) return std::nullopt;
        Bk = _par_beton(*sec.confined_conc);
    }
    const bool tabung = _KOL_BAJA_TABUNG.get() && !sec.steel_tubes.empty() && sec.bars.empty();
    std::shared_ptr<const SetNb> s;
    std::shared_ptr<const KolomBatang> kb;
    std::shared_ptr<const KolomTabung> kt;
    int kasus;
    if (rows_on) {
        // The plain column adds tube candidates after the rows' ones.
        if (tabung) return std::nullopt;
        s = _nb_set(sec, n);
        kb = _nb_kolom_batang(sec);
        if (!s || s->mode != 2 || !kb) return std::nullopt;
        kasus = 1;
    } else if (_bar_iris_active(sec)) {
        s = _nb_set(sec, n);
        kb = _nb_kolom_batang(sec);
        if (!s || s->mode != 1 || !kb) return std::nullopt;
        kasus = 2;
    } else if (!sec.bars.empty()) {
        kb = _nb_kolom_batang(sec);
        if (!kb) return std::nullopt;
        kasus = 3;
    } else if (tabung) {
        kt = _nb_kolom_tabung(sec, n);
        if (!kt) return std::nullopt;
        kasus = 4;
    } else {
        kasus = 5;
    }
    const double conc_pre = sec.conc_prestrain;
    const double sig_conc = maks_tekan_beton(B, phi, c, t, conc_pre, neglect_tension, n);
    const double sig_conf = Bk ? maks_tekan_beton(*Bk, phi, c, t, conc_pre, neglect_tension, n) : 0.0;
    const double pre = sec.prestrain;
    const double R = _KOL_SERI_REL;
    const double dua = m->X[0];
    double sig_steel = 0.0;
    switch (kasus) {
    case 1: sig_steel = kolom_terkekang(*s, *kb, pre, c, phi, R, dua); break;
    case 2: sig_steel = kolom_batang_iris(*s, *kb, t, pre, c, phi, R, dua); break;
    case 3: sig_steel = kolom_batang(*kb, pre, c, phi, R, dua); break;
    case 4: sig_steel = kolom_tabung(*kt, t, c, phi, n, R, dua); break;
    default: break;
    }
    return KolomTegangan{sig_conc, sig_conf, sig_steel};
}

std::optional<double> _nb_baja_kritis(const FiberSection& sec, double c, double phi, int nslices) {
    if (!_KOL_NB.get() || sec.bars.empty() || !_nb()) return std::nullopt;
    const auto kb = _nb_kolom_batang(sec);
    if (!kb) return std::nullopt;
    const double pre = sec.prestrain;
    double eps = 0.0;
    auto tambah = [&eps](double e) {
        if (e < eps) eps = e;
    };
    if (_confined_iris_aktif(sec)) {
        const auto s = _nb_set(sec, nslices);
        if (!s || s->mode != 2) return std::nullopt;
        for (std::size_t j = 0; j < s->D.size(); ++j)
            for (std::size_t k = s->MULAI_R[j]; k < s->MULAI_R[j + 1]; ++k)
                if (s->RA[k] > 0.0) tambah(phi * (c - s->D[j]) + pre);
    } else if (_bar_iris_active(sec)) {
        const auto s = _nb_set(sec, nslices);
        if (!s || s->mode != 1) return std::nullopt;
        const double pitch = sec.h / nslices;
        for (std::size_t k = 0; k < s->G.size(); ++k)
            for (int j = 0; j < s->n; ++j)
                if (s->G[k][j] > 0.0) tambah(phi * (c - (static_cast<double>(j) + 0.5) * pitch) + pre);
    }
    for (double d : kb->DBAR) tambah(phi * (c - d) + pre);
    return eps;
}

}  // namespace kelvara::core::moment_curvature
