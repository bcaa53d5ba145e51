// Typical-range warnings on soil strength and friction: soft clay, the
// stiff clays, weak rock and the two sands, vuggy limestone and calcareous
// rock. All are warnings shown after the run.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "core/model_check/soil_check_internal.h"
#include "core/model_check/tables.h"

namespace kelvara::core::model_check::tanah {

namespace {

// Whether a value at a node of model mk lies outside [lo, hi] widened by 1e-9.
bool node_di_luar(const Konteks& k, std::string_view mk, Rentang b) {
    const auto vals = _nilai_per_node(k.proj, k.o, *k.lap, mk, [](const SoilMaterial& m) { return _nilai(m, "qu"); });
    for (double q : vals)
        if (q < b.lo - 1e-9 || q > b.hi + 1e-9) return true;
    return false;
}

}  // namespace

void aturan_soft_cu(Konteks& k) {
    bool soft_high = false;
    for (const auto& r : *k.lap)
        if (r.material && r.material->model_key == "soft_clay" && _nilai(*r.material, "cu") > _SOFT_CU_MAKS.at(k.units)) {
            soft_high = true;
            break;
        }
    bool interaksi = false;
    if (k.ada_model("api_soft_clay_j")) {
        const double batas = k.units == "SI" ? 200.0 : 200.0 / _PSI_KE_KPA;
        for (const auto& r : *k.lap)
            if (r.material && r.material->model_key == "stiff_clay_fw" && _nilai(*r.material, "cu") >= batas) {
                interaksi = true;
                break;
            }
    }
    if (soft_high || interaksi)
        k.tambah("warning", "SOFT-CU-HIGH",
                 std::string("The undrained shear strength of a soft clay layer is above the usual range (") +
                     (k.units == "SI" ? "59.85 kPa)." : "1,250 psf)."),
                 std::string(VORDA_SARAN_LAPORAN));
}

void aturan_rentang(Konteks& k) {
    for (const RentangTanah& e : _RENTANG_TANAH) {
        if (!k.ada_model(e.model)) continue;
        const Rentang b = e.rentang.at(k.units);
        const std::string param(e.param);
        // A missing or unreadable value is NaN, which no bound flags.
        auto ambil = [&param](const SoilMaterial& m) {
            const Value* v = m.params.get(param);
            const double nan = std::numeric_limits<double>::quiet_NaN();
            return (v && !v->is_none()) ? _nilai(m, param, nan) : nan;
        };
        auto vals = _nilai_per_node(k.proj, k.o, *k.lap, e.model, ambil, true);
        for (double v : _nilai_lapisan_terintegrasi(k.proj, k.o, *k.lap, e.model, ambil)) vals.push_back(v);
        bool low = false, high = false;
        for (double v : vals) {
            if (v < b.lo - 1e-9)
                low = true;
            else if (v > b.hi + 1e-9)
                high = true;
        }
        const TeksRentang& teks = *teks_rentang(e.model);
        const bool sama = teks.at(k.units, "LOW") == teks.at(k.units, "HIGH");
        std::vector<std::string> sudah;
        const std::array<std::pair<bool, std::string_view>, 2> arah = {{{low, "LOW"}, {high, "HIGH"}}};
        for (const auto& [ada, sisi] : arah) {
            if (!ada) continue;
            const std::string& pesan = teks.at(k.units, sisi);
            if (std::find(sudah.begin(), sudah.end(), pesan) != sudah.end()) continue;
            sudah.push_back(pesan);
            k.tambah("warning", std::string(e.kode) + "-" + std::string(sama ? "RANGE" : sisi), pesan,
                     std::string(VORDA_SARAN_LAPORAN));
        }
    }
}

void aturan_vuggy(Konteks& k) {
    const Rentang b = _VUGGY_QU.at(k.units);
    if (node_di_luar(k, "strong_rock", b))
        k.tambah("warning", "VUGGY-QU-RANGE",
                 "The uniaxial compressive strength of a vuggy limestone (strong rock) layer is outside the range of "
                 "the test data behind the model.",
                 std::string(VORDA_SARAN_LAPORAN));
}

void aturan_kalkareus(Konteks& k) {
    const Rentang b = _CALCAREOUS_QU.at(k.units);
    if (node_di_luar(k, "calcareous_rock", b))
        k.tambah("warning", "CALC-QU-RANGE",
                 std::string("The uniaxial compressive strength of a calcareous rock layer is outside the limits of ") +
                     (k.units == "SI" ? "500 kPa to 5,000 kPa." : "72 psi to 726 psi."),
                 std::string(VORDA_SARAN_LAPORAN));
}

}  // namespace kelvara::core::model_check::tanah
