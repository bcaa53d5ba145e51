#include "core/soil_models/laws/stiff_clay_fw.h"

#include "core/soil_models/displayed_defaults.h"
#include "core/soil_models/laws/law_helpers.h"
#include "core/soil_models/registry.h"
#include "core/soil_models/shared_fields.h"

namespace kelvara::core::soil_models::law_classes {

using namespace detail;

StiffClayFreeWaterLaw::StiffClayFreeWaterLaw()
    : SoilLaw(
          law_spec("stiff_clay_fw", "Stiff Clay with Free Water (Reese)", CLAY, "clay",
                   {cu_field(), eps50_field(), k_field()}),
          LawTraits{.wedge_reads_mean_unit_weight = true,
                    .takes_wedge_cohesion = true,
                    .averages_at_boundary = true},
          StrengthRules{.required = {"cu"}, .default_zeros = {"eps50", "k"}, .zero_is_error = true}) {}

Map StiffClayFreeWaterLaw::default_values(const Map& params, const DefaultsGeom& g) const {
    return stiff_clay_defaults(params, g);
}

}  // namespace kelvara::core::soil_models::law_classes
