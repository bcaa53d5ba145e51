#include "core/catalog/rebar_calculator.h"

#include <cmath>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/catalog/bars.h"

namespace kelvara::core {

namespace {

// The most bundles tried around one ring is one less than this.
constexpr int N_LIMIT = 400;

void replace_all(std::string& s, std::string_view from, std::string_view to) {
    for (std::size_t i = s.find(from); i != std::string::npos; i = s.find(from, i + to.size()))
        s.replace(i, from.size(), to);
}

}  // namespace

const std::vector<KeluargaBatang>& KELUARGA() {
    static const std::vector<KeluargaBatang> rows = {
        {"US", "US Std.", "US Std. #"}, {"CAN", "Can.Std.", "Can.Std. "}, {"EURO", "Euro", "Euro "},
        {"JD", "JD", "JD "},            {"AS", "AS", "AS"},               {"NZ", "NZ", "NZ"},
        {"METRIK", "Metric", "Metric D"},
    };
    return rows;
}

const std::vector<int>& METRIK_ISO() {
    static const std::vector<int> d = {6, 8, 10, 12, 14, 16, 20, 25, 28, 32, 40, 50};
    return d;
}

const std::vector<double>& JARAK_ABSOLUT_IN() {
    static const std::vector<double> v = {2.0, 4.0, 5.0};
    return v;
}

const std::vector<double>& KALI_DIAMETER() {
    static const std::vector<double> v = {1.5, 2.0};
    return v;
}

const std::vector<double>& KALI_AGREGAT() {
    static const std::vector<double> v = {4.0, 5.0, 7.5};
    return v;
}

std::string keluarga_bawaan(std::string_view units) { return units == "US" ? "US" : "CAN"; }

std::vector<std::string> ukuran(std::string_view keluarga) {
    std::vector<std::string> keys;
    if (keluarga == "METRIK") {
        for (int n : METRIK_ISO()) {
            std::string key = "Metric D" + std::to_string(n);
            if (batang_katalog(key)) keys.push_back(std::move(key));
        }
        return keys;
    }
    const KeluargaBatang* fam = nullptr;
    for (const KeluargaBatang& k : KELUARGA())
        if (k.kode == keluarga) fam = &k;
    if (fam == nullptr) throw KeyError(repr_text(keluarga));
    for (const BarRow& r : KATALOG_BATANG_VORDA())
        if (r.key.rfind(fam->awalan, 0) == 0) keys.push_back(r.key);
    return keys;
}

std::string label_pendek(std::string_view kunci) {
    std::string s(kunci);
    replace_all(s, "US Std. ", "");
    replace_all(s, "Can.Std. ", "");
    replace_all(s, "Euro ", "");
    replace_all(s, " mm", "");
    replace_all(s, "JD ", "D");
    replace_all(s, "Metric ", "");
    return s;
}

std::vector<HasilTulangan> hitung(double D_mm, double selimut_mm, double agregat_mm, std::string_view keluarga,
                                  int bundel, double k_bar, double k_agg, double jarak_abs_in, double rho_min,
                                  double rho_maks, int n_min) {
    // With no bundle the first chord would divide by zero; the dialog
    // always starts from 8.
    if (n_min < 1) throw ValueError("n_min must be 1 or more, got " + std::to_string(n_min));
    std::vector<HasilTulangan> rows;
    const double Ag = ((M_PI * D_mm) * D_mm) / 4.0;
    if (!(D_mm > 0.0 && Ag > 0.0)) return rows;
    // The family is looked up only for a section that has an area.
    const std::vector<std::string> keys = ukuran(keluarga);
    // A bundle of two or three is two bar diameters wide.
    const double lebar = bundel == 1 ? 1.0 : 2.0;
    for (const std::string& key : keys) {
        const BarInfo* bar = batang_vorda(key);
        const double d = bar->diameter_mm;
        const double A = bar->area_mm2;
        double syarat = k_bar * d;
        if (k_agg * agregat_mm > syarat) syarat = k_agg * agregat_mm;
        if (jarak_abs_in * 25.4 > syarat) syarat = jarak_abs_in * 25.4;
        const double Dr = (D_mm - 2.0 * selimut_mm) - d;
        if (Dr <= 0.0) continue;
        for (int n = n_min; n < N_LIMIT; ++n) {
            const double jarak = Dr * std::sin(M_PI / n) - lebar * d;
            if (jarak < syarat - 1e-09) break;
            const double rho = ((static_cast<double>(n * bundel) * A) / Ag) * 100.0;
            if (rho_min <= rho && rho <= rho_maks) rows.push_back({n, key, rho, jarak});
        }
    }
    return rows;
}

}  // namespace kelvara::core
