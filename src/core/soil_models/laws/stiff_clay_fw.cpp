#include "core/soil_models/laws/stiff_clay_fw.h"

#include "core/base/lenient.h"
#include "core/soil_physics/defaults.h"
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
    const double cu = float_blank_zero_or(params, "cu", 0.0);
    Map out;
    if (counts_as_zero(params, "eps50")) out.set("eps50", soil_physics::default_eps50_clay(cu, g.units));
    if (counts_as_zero(params, "k")) out.set("k", soil_physics::default_k_clay(cu, g.units, g.loading));
    return out;
}

}  // namespace kelvara::core::soil_models::law_classes
