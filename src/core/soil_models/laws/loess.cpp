#include "core/soil_models/laws/loess.h"

#include "core/soil_models/registry.h"
#include "core/soil_models/shared_fields.h"

namespace kelvara::core::soil_models::law_classes {

using namespace detail;

LoessLaw::LoessLaw()
    : SoilLaw(
          law_spec("loess", "Loess", SPECIAL, "soil",
                   {cpt_qc()}),
          LawTraits{.keeps_actual_top = true,
                    .omitted_from_layering_sum = true,
                    .movement_without_force = true},
          StrengthRules{.required = {"qc"}}) {}

}  // namespace kelvara::core::soil_models::law_classes
