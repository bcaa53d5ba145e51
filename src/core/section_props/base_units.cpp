/*
 * Converts stored section dimensions to base units, and derives the concrete modulus and the p-y
 * width from them.
 */
#include "core/section_props/base_units.h"

#include <cmath>

#include "core/section_props/constants.h"
#include "core/section_props/switches.h"

namespace kelvara::core::section_props {

double len_to_base(double v, std::string_view units) { return is_si(units) ? v / 1000.0 : v; }
double area_to_base(double v, std::string_view units) { return is_si(units) ? v * MM2_TO_M2 : v; }
double detail::inertia_to_base(double v, std::string_view units) { return is_si(units) ? v * MM4_TO_M4 : v; }
double detail::in4_to_base(double v, std::string_view units) { return is_si(units) ? v * IN4_TO_M4 : v; }

double concrete_Ec(double fc, std::string_view units) {
    if (fc <= 0) return 0.0;
    // In SI fc is in kPa, while the 4700 formula works in MPa: 25000 kPa becomes 25 MPa, and 4700
    // * 5 * 1000 gives 23,500,000 kPa. The switch selects the psi formula instead, converting to
    // psi and back.
    if (is_si(units)) {
        if (ec_si_57000()) return 57000.0 * std::sqrt(fc / PSI_KPA) * PSI_KPA;
        const double fc_mpa = fc / 1000.0;
        return 4700.0 * std::sqrt(fc_mpa) * 1000.0;
    }
    return 57000.0 * std::sqrt(fc);
}

double detail::elastic_py_width(const ParamReader& g, std::string_view shape) {
    // This test must precede the width test, or a weak-axis shape with both dimensions would
    // return its width.
    if (weak_width_is_depth() && contains(WEAK_AXIS_SHAPES, shape) && g("depth") > 0) return g("depth");
    if (const double w = g("width"); w != 0.0) return w;
    if (const double d = g("diameter"); d != 0.0) return d;
    return g("depth");
}

}  // namespace kelvara::core::section_props
