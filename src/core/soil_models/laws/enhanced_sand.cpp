/*
 * Holds what sand laws with the enhanced options share: the displayed defaults, and the exponent n
 * that each derived law passes in.
 */
#include "core/soil_models/laws/enhanced_sand.h"

#include <utility>

#include "core/base/lenient.h"
#include "core/soil_models/displayed_defaults.h"
#include "core/soil_models/laws/law_helpers.h"
#include "core/soil_physics/defaults.h"
#include "core/soil_physics/law_defaults.h"

namespace kelvara::core::soil_models::law_classes {

EnhancedSandLaw::EnhancedSandLaw(fieldspec::TypeSpec spec, LawTraits traits, StrengthRules strength, double n_default,
                                 std::vector<UsualRange> usual_ranges)
    : SoilLaw(std::move(spec), std::move(traits), std::move(strength), std::move(usual_ranges)),
      n_default_(n_default) {}

Map EnhancedSandLaw::default_values(const Map& params, const DefaultsGeom& g) const {
    // A blank or zero phi counts as 30, so k is worked out for 30° and alpha becomes 15.
    const double phi = float_blank_zero_or(params, "phi", 30.0);
    Map out;
    if (counts_as_zero(params, "k")) out.set("k", soil_physics::default_k_sand(phi, g.units, defaults_gamma(g)));
    // With the enhanced switch off these four fields get no entry, even when they are zero; k does
    // not depend on the switch.
    if (!is_blank(params.get("enhanced"))) {
        if (counts_as_zero(params, "alpha")) out.set("alpha", phi / 2.0);
        if (counts_as_zero(params, "K0")) out.set("K0", 0.4);
        if (counts_as_zero(params, "m")) out.set("m", soil_physics::ENH_M_DEFAULT);
        if (counts_as_zero(params, "n")) out.set("n", n_default_);
    }
    return out;
}

}  // namespace kelvara::core::soil_models::law_classes
