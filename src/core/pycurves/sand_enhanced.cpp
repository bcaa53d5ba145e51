/*
 * Reads the enhanced-sand options and turns them, with depth and width, into an initial modulus
 * and a deflection scale. Both results take their ratios and exponents from enh_ratio, so below
 * the surface their product stays k*x; a change to one formula must be matched in the other.
 */
#include "core/pycurves/sand_enhanced.h"

#include "core/base/lenient.h"
#include "core/pycurves/sand_numerik.h"
#include "core/soil_physics/law_defaults.h"

namespace kelvara::core::pycurves {

namespace {

// An option's value: missing, blank, unreadable, zero, negative and NaN all
// mean "use the default".
double option_or(const Map& p, std::string_view key, double dflt) { return positive_or_none(p, key).value_or(dflt); }

}  // namespace

double enh_k0(const Map& p) { return option_or(p, "K0", 0.4); }

std::optional<double> enh_alpha(const Map& p) { return positive_or_none(p, "alpha"); }

std::pair<double, double> detail::enh_mn(const Map& p, double n_default) {
    const double m = option_or(p, "m", soil_physics::ENH_M_DEFAULT);
    const double n = option_or(p, "n", n_default);
    return {m, n};
}

detail::EnhRatio detail::enh_ratio(const PyGeom& g, const Map& p, double n_default) {
    const detail::EnhRef ref = detail::ENH_REF(g.units);
    const auto [m, n] = detail::enh_mn(p, n_default);
    const double r_z = sand_num::max2(g.x_act, 0.0) / ref.z_ref;
    const double r_D = sand_num::max2(g.b, 1e-12) / ref.D_ref;
    return {r_z, r_D, m, n};
}

double epy_enhanced(const PyGeom& g, double k, const Map& p, double n_default) {
    const detail::EnhRatio r = detail::enh_ratio(g, p, n_default);
    const double z_ref = detail::ENH_REF(g.units).z_ref;
    return ((k * z_ref) * sand_num::power(r.r_z, r.m)) * sand_num::power(r.r_D, r.n);
}

double yscale_enhanced(const PyGeom& g, const Map& p, double n_default) {
    const detail::EnhRatio r = detail::enh_ratio(g, p, n_default);
    // Must precede the power: at zero depth an m above 1 would raise zero to a negative exponent
    // and throw. For x = 10 m in SI, r_z is 4, and m = 0.5 with D = 0.61 gives a factor of 2.
    if (r.r_z <= 0) return 1.0;
    return sand_num::power(r.r_z, 1.0 - r.m) * sand_num::power(r.r_D, -r.n);
}

}  // namespace kelvara::core::pycurves
