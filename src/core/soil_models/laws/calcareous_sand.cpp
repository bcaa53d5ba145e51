#include "core/soil_models/laws/calcareous_sand.h"

#include "core/soil_models/laws/law_helpers.h"
#include "core/soil_models/registry.h"
#include "core/soil_models/shared_fields.h"

namespace kelvara::core::soil_models::law_classes {

using namespace detail;

CalcareousSandLaw::CalcareousSandLaw()
    : SoilLaw(
          law_spec("calcareous_sand", "Calcareous Sand (CPT)", SAND, "sand",
                   {cpt_qc(), num("sf", "Stiffness factor Es/q_c", "", 0.0, 0, none,
                                  "0 = 12. Bilinear p-y: Es = SF·qc, pu = 0.045·qc·b.")}),
          LawTraits{.keeps_actual_top = true, .layering_proxy = LayeringProxy::strengthless_silt},
          StrengthRules{.required = {"qc"}, .default_zeros = {"sf"}, .zero_is_error = true}) {}

Map CalcareousSandLaw::default_values(const Map& params, const DefaultsGeom&) const {
    Map out;
    if (counts_as_zero(params, "sf")) out.set("sf", 12.0);
    return out;
}

}  // namespace kelvara::core::soil_models::law_classes
