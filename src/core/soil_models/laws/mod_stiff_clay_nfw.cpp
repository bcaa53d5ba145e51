#include "core/soil_models/laws/mod_stiff_clay_nfw.h"

#include "core/soil_models/displayed_defaults.h"
#include "core/soil_models/laws/law_helpers.h"
#include "core/soil_models/registry.h"
#include "core/soil_models/shared_fields.h"

namespace kelvara::core::soil_models::law_classes {

using namespace detail;

ModifiedStiffClayLaw::ModifiedStiffClayLaw()
    : SoilLaw(
          law_spec("mod_stiff_clay_nfw", "Modified Stiff Clay without Free Water", CLAY, "clay",
                   {cu_field(), eps50_field(), k_field()}),
          LawTraits{.wedge_reads_mean_unit_weight = true, .averages_at_boundary = true},
          StrengthRules{.required = {"cu"}, .default_zeros = {"eps50", "k"}}) {}

Map ModifiedStiffClayLaw::default_values(const Map& params, const DefaultsGeom& g) const {
    return stiff_clay_defaults(params, g);
}

}  // namespace kelvara::core::soil_models::law_classes
