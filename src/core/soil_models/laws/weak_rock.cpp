#include "core/soil_models/laws/weak_rock.h"

#include "core/soil_models/registry.h"
#include "core/soil_models/shared_fields.h"

namespace kelvara::core::soil_models::law_classes {

using namespace detail;

WeakRockLaw::WeakRockLaw()
    : SoilLaw(
          law_spec("weak_rock", "Weak Rock (Reese)", ROCK, "rock",
                   {qu_field(), erm_field(), rqd_field(), krm_field()}),
          LawTraits{.is_rock = true,
                    .rock_boundary_strength = "qu",
                    .ends_layering = true,
                    .xr_from_rock_stack_top = true,
                    .multipliers_keep_basis = true,
                    .advisory_limit_fields = {"krm"}},
          StrengthRules{.required = {"qu"}, .zero_is_error = true}) {}

}  // namespace kelvara::core::soil_models::law_classes
