#include "core/soil_models/laws/elastic_subgrade.h"

#include "core/base/lenient.h"
#include "core/pycurves/elastic.h"
#include "core/soil_models/laws/law_helpers.h"
#include "core/soil_models/registry.h"
#include "core/soil_models/shared_fields.h"

namespace kelvara::core::soil_models::law_classes {

using namespace detail;

ElasticSubgradeLaw::ElasticSubgradeLaw()
    : SoilLaw(
          law_spec("elastic_subgrade", "Elastic Subgrade", SPECIAL, "soil",
                   {num("Es", "Subgrade reaction modulus, Es", "unit_weight", 0.0, 0, none)}),
          LawTraits{.is_linear_elastic = true},
          StrengthRules{.required = {"Es"}}) {}

pycurves::PyCurve ElasticSubgradeLaw::curve(const Map& p, const pycurves::PyGeom& g) const {
    return pycurves::elastic_subgrade(g, float_or(p, "Es", 0.0));
}

double ElasticSubgradeLaw::pu(const Map& p, const PuInput& in) const {
    // The curve's pu is endless and its info names no other: no resistance,
    // once the width and the modulus pass the checks the curve makes.
    if (!(in.b > 0) || float_or(p, "Es", 0.0) < 0) return SoilLaw::pu(p, in);
    return 0.0;
}

}  // namespace kelvara::core::soil_models::law_classes
