#include "core/soil_models/displayed_defaults.h"

#include <initializer_list>

#include "core/base/lenient.h"
#include "core/soil_physics/defaults.h"
#include "core/soil_physics/law_defaults.h"

namespace kelvara::core::soil_models {

namespace {

// A field counts as zero when its number (blank as 0.0) is not above 0.0;
// a value that reads as no number counts as not zero.
bool counts_as_zero(const Map& p, std::string_view key) {
    const Value* v = p.get(key);
    if (is_blank(v)) return true;
    const auto x = as_double(*v);
    return x && !(*x > 0.0);
}

bool is_one_of(std::string_view key, std::initializer_list<std::string_view> keys) {
    for (auto k : keys)
        if (k == key) return true;
    return false;
}

}  // namespace

Map default_values(std::string_view model_key, const Map& p, const DefaultsGeom& g) {
    const double cu = float_blank_zero_or(p, "cu", 0.0);
    const double phi = float_blank_zero_or(p, "phi", 30.0);
    const double gamma = g.gamma_layer != 0.0 ? g.gamma_layer : g.gamma_eff_avg;
    const std::string_view units = g.units;
    const std::string_view loading = g.loading;

    Map out;
    if (is_one_of(model_key, {"soft_clay", "api_soft_clay_j"}) && counts_as_zero(p, "eps50"))
        out.set("eps50", soil_physics::default_eps50_soft_clay(cu, units));
    if (is_one_of(model_key, {"stiff_clay_fw", "stiff_clay_nfw", "mod_stiff_clay_nfw"}) && counts_as_zero(p, "eps50"))
        out.set("eps50", soil_physics::default_eps50_clay(cu, units));
    if (is_one_of(model_key, {"stiff_clay_fw", "mod_stiff_clay_nfw"}) && counts_as_zero(p, "k"))
        out.set("k", soil_physics::default_k_clay(cu, units, loading));
    const bool sand = is_one_of(model_key, {"sand_reese", "api_sand"});
    if (sand && counts_as_zero(p, "k")) out.set("k", soil_physics::default_k_sand(phi, units, gamma));
    if (model_key == "silt_cemented" && counts_as_zero(p, "k"))
        out.set("k", soil_physics::default_k_silt(cu, phi, units, gamma, loading));
    if (sand && !is_blank(p.get("enhanced"))) {
        if (counts_as_zero(p, "alpha")) out.set("alpha", phi / 2.0);
        if (counts_as_zero(p, "K0")) out.set("K0", 0.4);
        if (counts_as_zero(p, "m")) out.set("m", soil_physics::ENH_M_DEFAULT);
        if (counts_as_zero(p, "n")) out.set("n", soil_physics::enh_n_default(model_key));
    }
    if (model_key == "iso_clay") {
        if (counts_as_zero(p, "te_ratio")) out.set("te_ratio", soil_physics::ISO_TE_DSS);
        if (counts_as_zero(p, "z_rot")) out.set("z_rot", 15.0 * g.b);
    }
    if (model_key == "calcareous_rock" && counts_as_zero(p, "f_drop")) out.set("f_drop", 0.1);
    if (model_key == "calcareous_sand" && counts_as_zero(p, "sf")) out.set("sf", 12.0);
    return out;
}

}  // namespace kelvara::core::soil_models
