// The primitive lists below are part of the result: widths are summed in
// list order and the property memo is keyed on the list, so each builder
// keeps its order and arithmetic fixed (a - b - c is (a - b) - c).
#include "core/profil_baja/builders.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace kelvara::core::profil_baja {

std::vector<Primitif> _pelat_bengkok_c(double bf, double d, double t, double r, double ls) {
    const double ri = std::max(r - t, 0.0);
    const bool lip = ls > 0.0;
    // Each flange loses a corner at the web and, with a lip, one at the lip.
    const double lurus_flens = bf - r - (lip ? r : 0.0);

    std::vector<Primitif> prims;
    if (lurus_flens > 0) {
        prims.push_back(Persegi{0.0, t, lurus_flens});
        prims.push_back(Persegi{d - t, d, lurus_flens});
    }
    if (d - 2.0 * r > 0) prims.push_back(Persegi{r, d - r, t});
    // Web-to-flange and flange-to-lip bends lie in the same band of z, so
    // with a lip each flange has the same corner twice.
    const int sudut = lip ? 2 : 1;
    for (int k = 0; k < sudut; ++k) prims.push_back(Busur{r, ri, r, -1});
    for (int k = 0; k < sudut; ++k) prims.push_back(Busur{d - r, ri, r, +1});
    if (lip && ls > r) {
        prims.push_back(Persegi{r, ls, t});
        prims.push_back(Persegi{d - ls, d - r, t});
    }
    return prims;
}

Profil profil_c(double bf, double d, double tf, double tw, double r, double ls, double ts) {
    if (r > 0) return Profil(_pelat_bengkok_c(bf, d, tf, r, ts > 0 ? ls : 0.0), d, bf);
    std::vector<Primitif> prims{
        Persegi{0.0, tf, bf},
        Persegi{d - tf, d, bf},
        Persegi{tf, d - tf, tw},
    };
    if (ls > tf && ts > 0) {
        prims.push_back(Persegi{tf, ls, ts});
        prims.push_back(Persegi{d - ls, d - tf, ts});
    }
    return Profil(std::move(prims), d, bf);
}

Profil profil_t_lemah(double bf, double d, double tf, double tw) {
    return Profil({Persegi{0.0, bf, tf}, Persegi{bf / 2.0 - tw / 2.0, bf / 2.0 + tw / 2.0, d - tf}}, bf, d);
}

Profil profil_t_kuat(double bf, double d, double tf, double tw) {
    return Profil({Persegi{0.0, tf, bf}, Persegi{tf, d, tw}}, d, bf);
}

Profil profil_kotak_pejal(double b, double h, double r) {
    r = std::min(std::min(std::max(r, 0.0), b / 2.0), h / 2.0);
    if (r <= 0) return Profil({Persegi{0.0, h, b}}, h, b);
    return Profil(
        {
            Persegi{0.0, h, b - 2.0 * r},
            Persegi{r, h - r, 2.0 * r},
            Busur{r, 0.0, r, -1},
            Busur{r, 0.0, r, -1},
            Busur{h - r, 0.0, r, +1},
            Busur{h - r, 0.0, r, +1},
        },
        h, b);
}

Profil profil_box(double bf, double d, double tf, double tw, double r) {
    if (r > 0) {
        const double ri = std::max(r - tf, 0.0);
        std::vector<Primitif> prims;
        if (bf - 2.0 * r > 0) {
            prims.push_back(Persegi{0.0, tf, bf - 2.0 * r});
            prims.push_back(Persegi{d - tf, d, bf - 2.0 * r});
        }
        if (d - 2.0 * r > 0) prims.push_back(Persegi{r, d - r, 2.0 * tf});
        prims.push_back(Busur{r, ri, r, -1});
        prims.push_back(Busur{r, ri, r, -1});
        prims.push_back(Busur{d - r, ri, r, +1});
        prims.push_back(Busur{d - r, ri, r, +1});
        return Profil(std::move(prims), d, bf, std::make_shared<const Profil>(profil_kotak_pejal(bf, d, r)));
    }
    return Profil({Persegi{0.0, tf, bf}, Persegi{d - tf, d, bf}, Persegi{tf, d - tf, 2.0 * tw}}, d, bf,
                  std::make_shared<const Profil>(profil_kotak_pejal(bf, d)));
}

Profil _siku(double tegak, double datar, double t) {
    return Profil({Persegi{0.0, t, datar}, Persegi{t, tegak, t}}, tegak, datar);
}

Profil profil_siku(double d, double b, double t, bool kuat) {
    const double panjang = std::max(d, b);
    const double pendek = std::min(d, b);
    return kuat ? _siku(panjang, pendek, t) : _siku(pendek, panjang, t);
}

Profil profil_cincin(double D, double Di) {
    auto pejal = std::make_shared<const Profil>(std::vector<Primitif>{Cincin{D / 2.0, 0.0, D / 2.0}}, D, D);
    return Profil({Cincin{D / 2.0, Di / 2.0, D / 2.0}}, D, D, std::move(pejal));
}

}  // namespace kelvara::core::profil_baja
