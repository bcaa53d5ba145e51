#include "core/soil_models/laws/calcareous_rock.h"

#include "core/soil_models/laws/law_helpers.h"
#include "core/soil_models/registry.h"
#include "core/soil_models/shared_fields.h"

namespace kelvara::core::soil_models::law_classes {

using namespace detail;

namespace {

// clang-format off
std::vector<FieldSpec> calcareous_rock_fields() {
    return {
        num("phi_res", "Residual friction angle, φᵣ",    "°", 0.0, 0, 60, "Typically 24-33° for carbonate materials."),
        qu_field(),
        num("f_drop",  "Displacement factor after peak", "",  0.0, 0, 1.0,
            "0 = 0.1: residual curve reached 10 % beyond the peak displacement."),
    };
}
// clang-format on

}  // namespace

CalcareousRockLaw::CalcareousRockLaw()
    : SoilLaw(
          law_spec("calcareous_rock", "Calcareous Rock (weak carbonate rock)", ROCK, "rock",
                   calcareous_rock_fields()),
          LawTraits{.layering_proxy = LayeringProxy::silt_from_rock, .boundary_cohesion_from_qu = true},
          StrengthRules{.required = {"qu", "phi_res"}, .default_zeros = {"f_drop"}, .zero_is_error = true}) {}

Map CalcareousRockLaw::default_values(const Map& params, const DefaultsGeom&) const {
    Map out;
    if (counts_as_zero(params, "f_drop")) out.set("f_drop", 0.1);
    return out;
}

}  // namespace kelvara::core::soil_models::law_classes
