/*
 * Defines the modified variant of the stiff clay without free water. It shares its pu functions
 * with the stiff_clay_nfw law and its displayed defaults with the other stiff clays, so changes in
 * those helpers reach this law too. Its own part is the curve, which fills in ε50 and k before
 * calling the common curve routine with the last argument true.
 */
#include "core/soil_models/laws/mod_stiff_clay_nfw.h"

#include "core/base/lenient.h"
#include "core/pycurves/clay_stiff_nfw.h"
#include "core/soil_models/displayed_defaults.h"
#include "core/soil_models/laws/law_helpers.h"
#include "core/soil_models/laws/stiff_clay_nfw.h"
#include "core/soil_models/registry.h"
#include "core/soil_models/shared_fields.h"
#include "core/soil_physics/defaults.h"

namespace kelvara::core::soil_models::law_classes {

using namespace detail;

ModifiedStiffClayLaw::ModifiedStiffClayLaw()
    : SoilLaw(
          law_spec("mod_stiff_clay_nfw", "Modified Stiff Clay without Free Water", CLAY, "clay",
                   {cu_field(), eps50_field(), k_field()}),
          LawTraits{.wedge_reads_mean_unit_weight = true, .averages_at_boundary = true},
          StrengthRules{.required = {"cu"}, .default_zeros = {"eps50", "k"}},
          {stiff_clay_cu_range("modified stiff clay without free water", {23.94, 383.04}, "MODSTIFF-CU")}) {}

Map ModifiedStiffClayLaw::default_values(const Map& params, const DefaultsGeom& g) const {
    return stiff_clay_defaults(params, g);
}

pycurves::PyCurve ModifiedStiffClayLaw::curve(const Map& p, const pycurves::PyGeom& g) const {
    const double cu = float_or(p, "cu", 0.0);
    // ε50 and k are both derived from cu when not given, so cu has to be read first.
    const double eps50 = eps50_stiff(float_or(p, "eps50", 0.0), cu, g);
    double k = float_or(p, "k", 0.0);
    // Negative k takes the default here as zero does, in line with counts_as_zero() for the
    // displayed value. The names are needed because the default rule takes units and loading as
    // text, while PyGeom holds them in another form.
    if (k <= 0.0) k = soil_physics::default_k_clay(cu, units::system_name(g.units), loading_name(g.loading));
    return pycurves::stiff_clay_no_free_water(g, cu, eps50, k, true);
}

double ModifiedStiffClayLaw::pu(const Map& p, const PuInput& in) const { return stiff_clay_nfw_pu(p, in); }

std::unique_ptr<const MaterialPu> ModifiedStiffClayLaw::material_pu(const Map& p, const PuInput&) const {
    return stiff_clay_nfw_material_pu(*this, p);
}

}  // namespace kelvara::core::soil_models::law_classes
