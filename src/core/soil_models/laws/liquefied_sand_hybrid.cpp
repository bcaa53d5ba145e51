#include "core/soil_models/laws/liquefied_sand_hybrid.h"

#include "core/soil_models/registry.h"
#include "core/soil_models/shared_fields.h"

namespace kelvara::core::soil_models::law_classes {

using namespace detail;

namespace {

// clang-format off
std::vector<FieldSpec> liquefied_hybrid_fields() {
    return {
        num("pu_res", "Residual undrained shear strength, S_ur", "cohesion", 0.0,  0,      none),
        num("n160cs", "(N₁)₆₀-cs",                               "",         0.0,  0,      60),
        num("eps50",  "ε₅₀ (residual)",                          "",         0.02, 0.0005, 0.5),
    };
}
// clang-format on

}  // namespace

LiquefiedSandHybridLaw::LiquefiedSandHybridLaw()
    : SoilLaw(
          law_spec("liquefied_sand_hybrid", "Liquefied Sand Hybrid Model", SAND, "sand",
                   liquefied_hybrid_fields()),
          LawTraits{.keeps_actual_top = true,
                    .is_liquefied = true,
                    .averages_at_boundary = true,
                    .multipliers_keep_basis = true},
          StrengthRules{}) {}

}  // namespace kelvara::core::soil_models::law_classes
