#include "core/soil_models/laws/api_sand.h"

#include "core/soil_models/laws/enhanced_sand.h"
#include "core/soil_models/registry.h"
#include "core/soil_models/shared_fields.h"
#include "core/soil_physics/law_defaults.h"

namespace kelvara::core::soil_models::law_classes {

using namespace detail;

ApiSandLaw::ApiSandLaw()
    : EnhancedSandLaw(
          law_spec("api_sand", "API Sand (O'Neill)", SAND, "sand",
                   join({phi_field(), k_field()}, enhanced_fields(soil_physics::enh_n_default("api_sand")))),
          LawTraits{.is_frictional = true,
                    .sand_friction_family = true,
                    .wedge_reads_mean_unit_weight = true,
                    .averages_at_boundary = true},
          StrengthRules{.required = {"phi"},
                        .default_zeros = {"k", "alpha", "K0", "m", "n"},
                        .zero_is_error = true},
          soil_physics::enh_n_default("api_sand")) {}

}  // namespace kelvara::core::soil_models::law_classes
