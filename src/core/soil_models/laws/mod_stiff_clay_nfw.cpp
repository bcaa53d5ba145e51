#include "core/soil_models/laws/mod_stiff_clay_nfw.h"

#include "core/base/lenient.h"
#include "core/soil_physics/defaults.h"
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
    const double cu = float_blank_zero_or(params, "cu", 0.0);
    Map out;
    if (counts_as_zero(params, "eps50")) out.set("eps50", soil_physics::default_eps50_clay(cu, g.units));
    if (counts_as_zero(params, "k")) out.set("k", soil_physics::default_k_clay(cu, g.units, g.loading));
    return out;
}

}  // namespace kelvara::core::soil_models::law_classes
