/*
 * Defines the calcareous sand law, which needs only the cone resistance qc and a stiffness factor
 * sf that may stay zero.
 */
#include "core/soil_models/laws/calcareous_sand.h"

#include "core/base/lenient.h"
#include "core/pycurves/calcareous.h"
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
    // By the formulas in the field's hint, qc = 1000 with sf = 0 gives Es = 12 · 1000 = 12000, and
    // a width of 0.5 gives pu = 22.5. The hint names the same 12.
    if (counts_as_zero(params, "sf")) out.set("sf", 12.0);
    return out;
}

pycurves::PyCurve CalcareousSandLaw::curve(const Map& p, const pycurves::PyGeom& g) const {
    const double qc = float_blank_zero_or(p, "qc", 0.0);
    // Zero is passed on as it is, not replaced by 12 here.
    const double sf = float_blank_zero_or(p, "sf", 0.0);
    return pycurves::calcareous_sand(g, qc, sf);
}

}  // namespace kelvara::core::soil_models::law_classes
