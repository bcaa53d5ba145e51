#include "core/soil_models/laws/elastic_subgrade.h"

#include "core/soil_models/registry.h"
#include "core/soil_models/shared_fields.h"

namespace kelvara::core::soil_models::law_classes {

using namespace detail;

ElasticSubgradeLaw::ElasticSubgradeLaw()
    : SoilLaw(
          law_spec("elastic_subgrade", "Elastic Subgrade", SPECIAL, "soil",
                   {num("Es", "Subgrade reaction modulus, Es", "unit_weight", 0.0, 0, none)}),
          LawTraits{.is_linear_elastic = true},
          StrengthRules{.required = {"Es"}}) {}

}  // namespace kelvara::core::soil_models::law_classes
