#include "core/soil_models/laws/silt_cemented.h"

#include "core/base/lenient.h"
#include "core/pycurves/silt_cemented.h"
#include "core/soil_models/displayed_defaults.h"
#include "core/soil_models/laws/law_helpers.h"
#include "core/soil_models/registry.h"
#include "core/soil_models/shared_fields.h"
#include "core/soil_physics/defaults.h"

namespace kelvara::core::soil_models::law_classes {

using namespace detail;

SiltCementedLaw::SiltCementedLaw()
    : SoilLaw(
          law_spec("silt_cemented", "Silt (Cemented Soils)", SPECIAL, "soil",
                   {cu_field(), phi_field(), eps50_field(), k_field()}),
          LawTraits{.is_frictional = true,
                    .friction_with_cohesion = true,
                    .wedge_reads_mean_unit_weight = true,
                    .averages_at_boundary = true},
          StrengthRules{.required = {"cu", "phi"}, .default_zeros = {"k"}, .zero_is_error = true}) {}

Map SiltCementedLaw::default_values(const Map& params, const DefaultsGeom& g) const {
    const double cu = float_blank_zero_or(params, "cu", 0.0);
    const double phi = float_blank_zero_or(params, "phi", 30.0);
    Map out;
    if (counts_as_zero(params, "k")) out.set("k", soil_physics::default_k_silt(cu, phi, g.units, defaults_gamma(g), g.loading));
    return out;
}

pycurves::PyCurve SiltCementedLaw::curve(const Map& p, const pycurves::PyGeom& g) const {
    const double cu = float_or(p, "cu", 0.0);
    const double phi = float_or(p, "phi", 30.0);
    double k = float_or(p, "k", 0.0);
    if (k == 0.0)
        k = soil_physics::default_k_silt(cu, phi, units::system_name(g.units), gamma_default(g), loading_name(g.loading));
    const double eps50 = float_or(p, "eps50", 0.005);
    return pycurves::silt_cemented(g, cu, phi, eps50, k);
}

}  // namespace kelvara::core::soil_models::law_classes
