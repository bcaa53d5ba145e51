// Readers of stored soil parameters and the pile geometry the soil rules use.
#include <cmath>
#include <numbers>

#include "core/base/lenient.h"
#include "core/model_check/soil_check.h"
#include "core/soil_models/traits.h"

namespace kelvara::core::model_check {

namespace {

// A slope that falls away from the loading direction is taken as negative.
constexpr bool SLOPE_DIRECTION_AS_SIGN = true;

const soil_models::LawTraits& law_of(const SoilMaterial& m) { return soil_models::traits(m.model_key); }

}  // namespace

double detail::material_value(const SoilMaterial& mat, std::string_view key, double dflt) {
    const Value* v = mat.params.get(key);
    if (!v) return dflt;
    if (!truthy(*v)) return 0.0;
    // Only a conversion that fails falls back; an integer too large for a
    // double is an overflow, as a plain conversion raises it.
    return number_of(*v, TooLarge::raise).value_or(dflt);
}

std::optional<double> key_number(const Map& params, std::string_view key) {
    return blank_zero_number(params, key, TooLarge::raise);
}

bool detail::g0_missing(const SoilMaterial& mat) {
    if (!law_of(mat).stiffness_from_shear_modulus) return false;
    const auto e = key_number(mat.params, "e");
    if (!e) return true;
    if (*e > 0) {
        const auto cu = key_number(mat.params, "Cu");
        if (!cu) return true;
        // With both given, G0 follows from the correlation.
        if (*cu > 0) return false;
    }
    const auto g0 = key_number(mat.params, "G0");
    if (!g0) return true;
    return !(*g0 > 0);
}

bool detail::alpha_enh(const SoilMaterial& mat) {
    if (!law_of(mat).sand_friction_family) return false;
    if (is_blank(mat.params.get("enhanced"))) return false;
    const auto a = key_number(mat.params, "alpha");
    return a && *a >= 45.0;
}

bool detail::g0_too_small(const SoilMaterial& mat, std::string_view units) {
    if (!law_of(mat).stiffness_from_shear_modulus) return false;
    const double g0_min = units == "SI" ? 1000.0 : 145.0377;
    const auto g0 = key_number(mat.params, "G0");
    return g0 && 0.0 < *g0 && *g0 < g0_min;
}

int detail::n_inc_node(const ProgramOptions& o) {
    const std::int64_t n = o.n_increments;
    return (n >= 1 && n <= 500) ? static_cast<int>(n) : 100;
}

double cos_batter_of(const Project& proj, bool flag) {
    if (!flag) return 1.0;
    const double slope_angle = proj.pile_batter_angle;
    if (slope_angle == 0.0) return 1.0;
    return std::cos(slope_angle * (std::numbers::pi / 180.0));
}

double signed_slope_angle(const Project& proj, std::optional<double> slope_angle) {
    double a = slope_angle ? *slope_angle : static_cast<double>(proj.ground_slope_angle);
    if (SLOPE_DIRECTION_AS_SIGN && !proj.slope_in_direction_of_loading) a = -a;
    return a;
}

double printed_tip_depth(const Project& proj) {
    return static_cast<double>(proj.pile_total_length) * cos_batter_of(proj, proj.options.incl_batter_slope);
}

}  // namespace kelvara::core::model_check
