/*
 * A soft clay law whose constant J is a parameter of the material. The curve comes from the
 * Matlock soft clay function, while both ways of asking for the ultimate resistance go to the
 * helpers shared with the soft clay law.
 */
#include "core/soil_models/laws/api_soft_clay_j.h"

#include "core/base/lenient.h"
#include "core/pycurves/clay_soft.h"
#include "core/soil_models/displayed_defaults.h"
#include "core/soil_models/laws/law_helpers.h"
#include "core/soil_models/laws/soft_clay.h"
#include "core/soil_models/registry.h"
#include "core/soil_models/shared_fields.h"
#include "core/soil_physics/defaults.h"

namespace kelvara::core::soil_models::law_classes {

using namespace detail;

ApiSoftClayJLaw::ApiSoftClayJLaw()
    : SoilLaw(
          law_spec("api_soft_clay_j", "API Soft Clay (user-defined J)", CLAY, "clay",
                   {cu_field(), eps50_field(), num("J", "Empirical constant, J", "", 0.5, 0, 1.0)}),
          LawTraits{.wedge_reads_mean_unit_weight = true,
                    .averages_at_boundary = true,
                    .soft_clay_warning_watches_strong_cu = true},
          StrengthRules{.required = {"cu"}, .default_zeros = {"eps50"}, .zero_is_error = true}) {}

Map ApiSoftClayJLaw::default_values(const Map& params, const DefaultsGeom& g) const {
    Map out;
    // The default strain follows cu, so the displayed value changes when cu is edited; a blank cu
    // counts as 0.0.
    if (counts_as_zero(params, "eps50"))
        out.set("eps50", soil_physics::default_eps50_soft_clay(float_blank_zero_or(params, "cu", 0.0), g.units));
    return out;
}

pycurves::PyCurve ApiSoftClayJLaw::curve(const Map& p, const pycurves::PyGeom& g) const {
    // The fallback 0.5 repeats the default of the J field in the constructor; change them
    // together, or a map without J gives another curve than a freshly made material.
    const double J = float_or(p, "J", 0.5);
    const double cu = float_or(p, "cu", 0.0);
    const double eps50 = eps50_soft(float_or(p, "eps50", 0.0), cu, g);
    return pycurves::soft_clay_matlock(g, cu, eps50, J);
}

// The flag true must agree with the one in material_pu, since both answer for the same law.
double ApiSoftClayJLaw::pu(const Map& p, const PuInput& in) const { return soft_clay_pu(p, true, in); }

std::unique_ptr<const MaterialPu> ApiSoftClayJLaw::material_pu(const Map& p, const PuInput&) const {
    return soft_clay_material_pu(*this, p, true);
}

}  // namespace kelvara::core::soil_models::law_classes
