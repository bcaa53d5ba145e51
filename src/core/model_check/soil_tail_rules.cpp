// The last rule groups of the soil check: moment-curvature diagnostics, soil
// movement under the side-resistance moment, p-y output depths outside the
// embedded pile and a soil profile that ends above the pile tip.
#include <algorithm>

#include "config/constants.h"
#include "core/base/numtext.h"
#include "core/model_check/predicates.h"
#include "core/model_check/soil_check_internal.h"

namespace kelvara::core::model_check {

std::vector<Temuan> temuan_mphi(const HasilDiagnostik& d) {
    std::vector<Temuan> out;
    for (const auto& [nama, regangan] : d.puncak_dini)
        out.emplace_back("warning", "MPHI-EPS003",
                         "The moment capacity of a nonlinear section is reached at a concrete compressive strain below "
                         "0.003, which usually points to too little reinforcement or prestress.",
                         "Check section '" + nama + "' (peak moment reached at a concrete compressive strain of " +
                             format_float(regangan, ".5f") + ").");
    for (const auto& [nama, thrust, n] : d.batas_titik)
        out.emplace_back("warning", "MPHI-POINT-LIMIT",
                         "The moment-curvature curve reached its maximum of 150 points for one axial thrust.",
                         "Review section '" + nama + "' at axial thrust " + format_float(thrust, "g") + " (" +
                             std::to_string(n) + " calculated values).");
    return out;
}

namespace tanah {

namespace {

constexpr std::string_view SARAN_KEDALAMAN = "Use output depths between the ground surface and the pile tip.";

}  // namespace

void aturan_mphi(Konteks& k) {
    if (k.cepat) return;
    for (Temuan& t : temuan_mphi(_mphi_diagnostik(k.proj, k.layanan))) k.out.push_back(std::move(t));
}

void aturan_gerakan_sideres(Konteks& k) {
    if (k.o.side_resist_dinyatakan && _ada_gerakan_tanah(k.proj))
        k.tambah("warning", "MOVE-SIDERES",
                 "Soil movement is combined with the side-resistance moment option. In this combination the soil "
                 "movement does not load the pile (it responds as if the soil were at rest), although the soil "
                 "reaction output still reflects the movement.",
                 "Turn off 'Include Moment due to Side Resistance along Pile' if the soil movement is meant to load "
                 "the pile.");
}

void aturan_kedalaman_output(Konteks& k) {
    std::vector<double> depths;
    for (const CurvePoint& p : k.proj.output_depths) depths.push_back(p.x);
    const double h = k.proj.pile_head_above_ground;
    if (h > 0) {
        std::vector<double> atas;
        for (double d : depths)
            if (d < h - 1e-9) atas.push_back(d);
        if (!atas.empty())
            k.tambah("error", "PYOUT-ABOVE-GROUND",
                     "A p-y curve output depth (" + g(*std::min_element(atas.begin(), atas.end())) +
                         ") lies above the ground surface.",
                     std::string(SARAN_KEDALAMAN));
    }
    const double L = k.proj.pile_total_length;
    if (L > 0) {
        const double t = kedalaman_cetak_ujung(k.proj);
        std::vector<double> bawah;
        for (double d : depths)
            if (d > t + 1e-9) bawah.push_back(d);
        if (!bawah.empty())
            k.tambah("warning", "PYOUT-BELOW-TIP",
                     "A p-y curve output depth (" + g(*std::max_element(bawah.begin(), bawah.end())) +
                         ") lies below the pile tip; it is skipped.",
                     std::string(SARAN_KEDALAMAN));
    }
}

void aturan_profil_pendek(Konteks& k) {
    const Tabel lap = _lapisan_dgn_kedalaman(k.proj);
    const double L = k.proj.pile_total_length;
    if (!(L > 0) || k.o.mode == config::MODE_NONLINEAR_EI) return;
    const double z = L - static_cast<double>(k.proj.pile_head_above_ground);
    const double b = lap->empty() ? 0.0 : lap->back().z_bot;
    if (b < z - 1e-9)
        k.tambah("error", "PROFILE-ABOVE-TIP",
                 "The soil profile ends at " + g(b) + ", above the pile tip at " + g(z) + ".",
                 "Extend the lowest soil layer to the pile tip or below.");
}

}  // namespace tanah
}  // namespace kelvara::core::model_check
