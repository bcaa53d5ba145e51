// Sand parameter rules: the enhanced-sand wedge angle, the small-strain
// shear modulus, the friction angle against ground slope and batter, and the
// default subgrade modulus outside the friction-angle range behind it.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "core/model_check/soil_check_internal.h"
#include "core/model_check/tables.h"

namespace kelvara::core::model_check::tanah {

namespace {

std::vector<std::string> label_grup(const Konteks& k, bool dengan_kedalaman,
                                    bool (*uji)(const SoilMaterial&, std::string_view)) {
    const double tanam = panjang_tertanam(k.proj);
    std::vector<std::string> out;
    for (const Grup& gr : grup_lapisan(*k.lap)) {
        if (gr.mats.empty()) continue;
        if (dengan_kedalaman && !(gr.top < tanam - 1e-9)) continue;
        if (std::any_of(gr.mats.begin(), gr.mats.end(), [&](const SoilMaterial* m) { return uji(*m, k.units); }))
            out.push_back("layer " + std::to_string(gr.nomor));
    }
    return out;
}

}  // namespace

void aturan_pasir(Konteks& k) {
    const auto sss = label_grup(k, true, [](const SoilMaterial& m, std::string_view) { return _g0_kosong(m); });
    const auto alfa = label_grup(k, false, [](const SoilMaterial& m, std::string_view) { return _alpha_enh(m); });
    if (!alfa.empty())
        k.tambah("error", "ENH-ALPHA",
                 "Enhanced sand: the wedge angle \u03b1 must be less than 45\u00b0: " + daftar_item(alfa, ", ") + ".",
                 "Enter \u03b1 below 45\u00b0, or 0 to use \u03c6/2.");
    if (!sss.empty())
        k.tambah("warning", "SSS-G0-ZERO",
                 "Small Strain Sand layers have no small-strain shear modulus G\u2080; their p-y curves are computed "
                 "as API Sand: " +
                     daftar_item(sss, ", ") + ".",
                 "Enter G\u2080 for these layers, or select API Sand.");
    const auto kecil = label_grup(k, true, [](const SoilMaterial& m, std::string_view u) { return _g0_kecil(m, u); });
    if (!kecil.empty()) {
        const bool si = k.units == "SI";
        k.tambah("warning", "SSS-G0-LOW",
                 std::string("Small Strain Sand G\u2080 is below ") + (si ? "1,000 kPa" : "145 psi") + " (1 MPa) in " +
                     daftar_item(kecil, ", ") + "; G\u2080 is entered in " + (si ? "kPa" : "psi") +
                     ", so a value meant in MPa is 1000 times too small.",
                 "Check G\u2080 (for example 90 MPa = 90,000 kPa).");
    }
}

void aturan_phi_lereng(Konteks& k) {
    if (!k.o.incl_batter_slope) return;
    const double batter = k.proj.pile_batter_angle;
    std::vector<double> sisi = {_sudut_lereng(k.proj)};
    if (k.proj.slope_left_enabled && k.proj.ground_slope_angle_left)
        sisi.push_back(_sudut_lereng(k.proj, static_cast<double>(*k.proj.ground_slope_angle_left)));
    // The largest difference decides; between equal ones the larger side.
    std::pair<double, double> terbesar{std::fabs(sisi[0] - batter), sisi[0]};
    for (std::size_t i = 1; i < sisi.size(); ++i)
        terbesar = std::max(terbesar, std::pair<double, double>{std::fabs(sisi[i] - batter), sisi[i]});
    const auto [theta, lereng] = terbesar;
    const std::string nama = std::fabs(batter) < 1e-12   ? "ground slope angle"
                             : std::fabs(lereng) < 1e-12 ? "pile batter angle"
                                                         : "combined angle (ground slope minus pile batter)";
    const auto dipakai = _idx_material_terpakai(k.proj);
    for (std::size_t i = 0; i < k.proj.soils.size(); ++i) {
        const SoilMaterial& m = k.proj.soils[i];
        if (!dipakai.count(i) ||
            !anggota(_SUDUT_VS_PHI, m.model_key))
            continue;
        const double phi = _nilai(m, "phi", 0.0);
        if (phi <= 0) continue;
        const bool silt = m.model_key == "silt_cemented";
        const bool gagal = silt ? theta > phi + 1e-9 : theta >= phi - 1e-9;
        if (!gagal) continue;
        k.tambah("error", "PHI-VS-ANGLE",
                 "Soil " + std::to_string(i + 1) + ": the " + nama + " is " + g(theta) + "\u00b0 and is " +
                     (silt ? "greater than" : "not smaller than") + " the friction angle of " + g(phi) + "\u00b0.",
                 "The friction angle of this soil must be higher than the " + nama + " in order to run.");
    }
}

void aturan_k_phi(Konteks& k) {
    const std::array<std::array<std::string_view, 3>, 2> baris = {{
        {"sand_reese", "sand", "SAND-KPHI"},
        {"api_sand", "API sand", "API-KPHI"},
    }};
    for (const auto& [mk, label, kode] : baris) {
        bool kena = false;
        for (const auto& r : *k.lap) {
            const SoilMaterial* m = r.material.get();
            if (!m || m->model_key != mk || _nilai(*m, "k", 0.0) != 0.0) continue;
            const Value* phi = m->params.get("phi");
            if (phi && phi->is_none()) continue;
            const double p = _nilai(*m, "phi", 30.0);
            if (p < 29.0 || p > 41.0) {
                kena = true;
                break;
            }
        }
        if (!kena) continue;
        const std::string_view vokal = "AEIOU";
        const std::string artikel = vokal.find(label.front()) != std::string_view::npos ? "An" : "A";
        k.tambah("warning", kode,
                 artikel + " " + std::string(label) +
                     " layer uses the default k, but its friction angle is outside the 29\u00b0 to 41\u00b0 range of "
                     "the data behind the default.",
                 std::string(VORDA_SARAN_LAPORAN));
    }
}

}  // namespace kelvara::core::model_check::tanah
