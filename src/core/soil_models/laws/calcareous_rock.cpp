/*
 * Defines the calcareous rock law: its fields, its strength rules, the default shown for a zero
 * f_drop, and the curve. It gives no ultimate resistance of its own here, and curve only reads the
 * three parameters and hands them on.
 */
#include "core/soil_models/laws/calcareous_rock.h"

#include "core/base/lenient.h"
#include "core/pycurves/calcareous.h"
#include "core/soil_models/laws/law_helpers.h"
#include "core/soil_models/registry.h"
#include "core/soil_models/shared_fields.h"

namespace kelvara::core::soil_models::law_classes {

using namespace detail;

namespace {

// clang-format off
std::vector<FieldSpec> calcareous_rock_fields() {
    // The hint of f_drop states the value that zero stands for, so it has to change along with
    // default_values.
    return {
        num("phi_res", "Residual friction angle, φᵣ",    "°", 0.0, 0, 60, "Typically 24-33° for carbonate materials."),
        qu_field(),
        num("f_drop",  "Displacement factor after peak", "",  0.0, 0, 1.0,
            "0 = 0.1: residual curve reached 10 % beyond the peak displacement."),
    };
}
// clang-format on

}  // namespace

// Both qu and phi_res are required, and a zero in either counts as an error. f_drop may be zero
// because zero selects its default. The qu limits are one range written in each unit system, so
// both pairs must be changed together.
CalcareousRockLaw::CalcareousRockLaw()
    : SoilLaw(
          law_spec("calcareous_rock", "Calcareous Rock (weak carbonate rock)", ROCK, "rock",
                   calcareous_rock_fields()),
          LawTraits{.layering_proxy = LayeringProxy::silt_from_rock,
                    .boundary_cohesion_from_qu = true,
                    .qu_calcareous_limits = RangeBySystem{.si = {500.0, 5000.0}, .us = {72.0, 726.0}}},
          StrengthRules{.required = {"qu", "phi_res"}, .default_zeros = {"f_drop"}, .zero_is_error = true}) {}

Map CalcareousRockLaw::default_values(const Map& params, const DefaultsGeom&) const {
    Map out;
    if (counts_as_zero(params, "f_drop")) out.set("f_drop", 0.1);
    return out;
}

pycurves::PyCurve CalcareousRockLaw::curve(const Map& p, const pycurves::PyGeom& g) const {
    const double phi_res = float_blank_zero_or(p, "phi_res", 0.0);
    const double qu = float_blank_zero_or(p, "qu", 0.0);
    // A zero or blank f_drop goes on as 0.0; the 0.1 of default_values is not put in here.
    const double f_drop = float_blank_zero_or(p, "f_drop", 0.0);
    return pycurves::calcareous_rock(g, phi_res, qu, f_drop);
}

}  // namespace kelvara::core::soil_models::law_classes
