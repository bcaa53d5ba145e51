#include "core/soil_models/laws/strong_rock.h"

#include "core/soil_models/registry.h"
#include "core/soil_models/shared_fields.h"

namespace kelvara::core::soil_models::law_classes {

using namespace detail;

StrongRockLaw::StrongRockLaw()
    : SoilLaw(
          law_spec("strong_rock", "Strong Rock (Vuggy Limestone)", ROCK, "rock",
                   {qu_field()}),
          LawTraits{.is_rock = true, .ends_layering = true, .unmoved_by_soil_movement = true},
          StrengthRules{.required = {"qu"}}) {}

}  // namespace kelvara::core::soil_models::law_classes
