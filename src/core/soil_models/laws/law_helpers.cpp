/*
 * Holds the rules several laws share for turning blank or zero inputs into defaults, once for
 * display and once for the curves. The display side works on DefaultsGeom and returns a map of the
 * replaced fields; the curve side works on PyGeom and returns plain numbers. The two sides test
 * for zero differently, so a change to one does not carry over to the other.
 */
#include "core/soil_models/laws/law_helpers.h"

#include <algorithm>

#include "core/base/lenient.h"
#include "core/soil_physics/defaults.h"

namespace kelvara::core::soil_models::law_classes {

// A missing or blank field and −3 both give true, and so does NaN, because the test is written as
// not above zero. Text such as "abc" gives false, so no default is shown over it.
bool counts_as_zero(const Map& params, std::string_view key) {
    const Value* v = params.get(key);
    if (is_blank(v)) return true;
    const auto x = as_double(*v);
    return x && !(*x > 0.0);
}

double defaults_gamma(const DefaultsGeom& g) { return g.gamma_layer != 0.0 ? g.gamma_layer : g.gamma_eff_avg; }

Map stiff_clay_defaults(const Map& params, const DefaultsGeom& g) {
    const double cu = float_blank_zero_or(params, "cu", 0.0);
    Map out;
    // A blank or zero cu reaches both default rules as 0.0.
    if (counts_as_zero(params, "eps50")) out.set("eps50", soil_physics::default_eps50_clay(cu, g.units));
    if (counts_as_zero(params, "k")) out.set("k", soil_physics::default_k_clay(cu, g.units, g.loading));
    return out;
}

double gamma_default(const pycurves::PyGeom& g) { return g.gamma_layer != 0.0 ? g.gamma_layer : g.gamma_eff_avg; }

double eps50_soft(double eps50, double cu, const pycurves::PyGeom& g) {
    // −0.01 is raised to 0.0 and then takes the default, while 0.007 is returned as given. A NaN
    // passes through, since std::max returns its first argument when the comparison fails.
    eps50 = std::max(eps50, 0.0);
    return eps50 == 0.0 ? soil_physics::default_eps50_soft_clay(cu, units::system_name(g.units)) : eps50;
}

double eps50_stiff(double eps50, double cu, const pycurves::PyGeom& g) {
    eps50 = std::max(eps50, 0.0);
    return eps50 == 0.0 ? soil_physics::default_eps50_clay(cu, units::system_name(g.units)) : eps50;
}

SandInput sand_input(const Map& p, const pycurves::PyGeom& g) {
    const double phi = float_or(p, "phi", 30.0);
    double k = float_or(p, "k", 0.0);
    // A negative k is kept as entered. The default depends on φ, so a missing φ gives the k that
    // belongs to 30°.
    if (k == 0.0) k = soil_physics::default_k_sand(phi, units::system_name(g.units), gamma_default(g));
    return {phi, k};
}

UsualRange stiff_clay_cu_range(std::string_view soil, UsualRange::Limits si, std::string_view code_stem) {
    // US strengths are compared in psi, hence the division by 144: about 3.47 to 55.56 psi. The
    // messages still speak in psf.
    const UsualRange::Limits us = {500.0 / 144.0, 8000.0 / 144.0};
    return {.field = "cu",
            .si = si,
            .us = us,
            .code_stem = code_stem,
            .si_texts = below_above_texts(soil, "undrained shear strength", "23.94 kPa", "383.04 kPa"),
            .us_texts = below_above_texts(soil, "undrained shear strength", "500 psf", "8,000 psf")};
}

// Degrees are the same in both unit systems, so the limits and the text are simply repeated.
UsualRange sand_phi_range(std::string_view message, std::string_view code_stem) {
    return {.field = "phi",
            .si = {20.0, 48.0},
            .us = {20.0, 48.0},
            .code_stem = code_stem,
            .si_texts = either_side_text(message),
            .us_texts = either_side_text(message)};
}

}  // namespace kelvara::core::soil_models::law_classes
