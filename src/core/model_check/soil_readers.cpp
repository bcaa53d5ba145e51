// Readers of stored soil parameters and the pile geometry the soil rules use.
#include <cmath>
#include <numbers>

#include "core/base/lenient.h"
#include "core/model_check/soil_check.h"

namespace kelvara::core::model_check {

namespace {

// A slope that falls away from the loading direction is taken as negative.
constexpr bool _ARAH_LERENG_SBG_TANDA = true;

bool kunci_model(const SoilMaterial& m, std::string_view mk) { return m.model_key == mk; }

}  // namespace

double _nilai(const SoilMaterial& mat, std::string_view key, double dflt) {
    const Value* v = mat.params.get(key);
    if (!v) return dflt;
    if (!truthy(*v)) return 0.0;
    // Only a conversion that fails falls back; an integer too large for a
    // double is an overflow, as a plain conversion raises it.
    return number_of(*v, TooLarge::raise).value_or(dflt);
}

std::optional<double> angka_kunci(const Map& params, std::string_view key) {
    return blank_zero_number(params, key, TooLarge::raise);
}

bool _g0_kosong(const SoilMaterial& mat) {
    if (!kunci_model(mat, "small_strain_sand")) return false;
    const auto e = angka_kunci(mat.params, "e");
    if (!e) return true;
    if (*e > 0) {
        const auto cu = angka_kunci(mat.params, "Cu");
        if (!cu) return true;
        // With both given, G0 follows from the correlation.
        if (*cu > 0) return false;
    }
    const auto g0 = angka_kunci(mat.params, "G0");
    if (!g0) return true;
    return !(*g0 > 0);
}

bool _alpha_enh(const SoilMaterial& mat) {
    if (!kunci_model(mat, "sand_reese") && !kunci_model(mat, "api_sand")) return false;
    if (is_blank(mat.params.get("enhanced"))) return false;
    const auto a = angka_kunci(mat.params, "alpha");
    return a && *a >= 45.0;
}

bool _g0_kecil(const SoilMaterial& mat, std::string_view units) {
    if (!kunci_model(mat, "small_strain_sand")) return false;
    const double g0_min = units == "SI" ? 1000.0 : 145.0377;
    const auto g0 = angka_kunci(mat.params, "G0");
    return g0 && 0.0 < *g0 && *g0 < g0_min;
}

int _n_inc_node(const ProgramOptions& o) {
    const std::int64_t n = o.n_increments;
    return (n >= 1 && n <= 500) ? static_cast<int>(n) : 100;
}

double _cos_batter(const Project& proj, bool flag) {
    if (!flag) return 1.0;
    const double sudut = proj.pile_batter_angle;
    if (sudut == 0.0) return 1.0;
    return std::cos(sudut * (std::numbers::pi / 180.0));
}

double _sudut_lereng(const Project& proj, std::optional<double> sudut) {
    double a = sudut ? *sudut : static_cast<double>(proj.ground_slope_angle);
    if (_ARAH_LERENG_SBG_TANDA && !proj.slope_in_direction_of_loading) a = -a;
    return a;
}

double kedalaman_cetak_ujung(const Project& proj) {
    return static_cast<double>(proj.pile_total_length) * _cos_batter(proj, proj.options.incl_batter_slope);
}

}  // namespace kelvara::core::model_check
