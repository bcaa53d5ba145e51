/*
 * Sets up the vuggy limestone law, whose curve is built from the compressive strength qu alone;
 * without a qu the builder is handed 0.0.
 */
#include "core/soil_models/laws/strong_rock.h"

#include "core/base/lenient.h"
#include "core/pycurves/rock_strong.h"
#include "core/soil_models/laws/law_helpers.h"
#include "core/soil_models/registry.h"
#include "core/soil_models/shared_fields.h"

namespace kelvara::core::soil_models::law_classes {

using namespace detail;

namespace {
// kPa per psi as the SI top of the test data range was set with.
constexpr double STRONG_ROCK_PSI_TO_KPA = 6.894757293168361;
}  // namespace

StrongRockLaw::StrongRockLaw()
    : SoilLaw(
          law_spec("strong_rock", "Strong Rock (Vuggy Limestone)", ROCK, "rock",
                   {qu_field()}),
          LawTraits{.is_rock = true,
                    .ends_layering = true,
                    .unmoved_by_soil_movement = true,
                    .qu_vuggy_test_data_range =
                        RangeBySystem{.si = {6895.0, 5000.0 * STRONG_ROCK_PSI_TO_KPA}, .us = {1000.0, 5000.0}}},
          StrengthRules{.required = {"qu"}}) {}

pycurves::PyCurve StrongRockLaw::curve(const Map& p, const pycurves::PyGeom& g) const {
    return pycurves::strong_rock(g, float_or(p, "qu", 0.0));
}

}  // namespace kelvara::core::soil_models::law_classes
