/*
 * Defines the loess law, whose strength is the cone tip resistance qc. The constructor registers
 * qc as required, and curve() reads qc and k from the map and passes them with the node geometry
 * to the pycurves routine.
 */
#include "core/soil_models/laws/loess.h"

#include "core/base/lenient.h"
#include "core/pycurves/loess.h"
#include "core/soil_models/laws/law_helpers.h"
#include "core/soil_models/registry.h"
#include "core/soil_models/shared_fields.h"

namespace kelvara::core::soil_models::law_classes {

using namespace detail;

LoessLaw::LoessLaw()
    : SoilLaw(
          law_spec("loess", "Loess", SPECIAL, "soil",
                   {cpt_qc()}),
          LawTraits{.keeps_actual_top = true,
                    .omitted_from_layering_sum = true,
                    .movement_without_force = true,
                    .at_most_ten_cycles = true,
                    .lacks_initial_stiffness = true},
          StrengthRules{.required = {"qc"}}) {}

pycurves::PyCurve LoessLaw::curve(const Map& p, const pycurves::PyGeom& g) const {
    const double qc = float_or(p, "qc", 0.0);
    // A material that carries no k hands 0.0 to the curve routine.
    const double k = float_or(p, "k", 0.0);
    return pycurves::loess(g, qc, k);
}

}  // namespace kelvara::core::soil_models::law_classes
