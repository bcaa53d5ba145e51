/*
 * Defines a law without material parameters: its field list and strength rules are empty, and its
 * curve comes entirely from the node's geometry record. What sets it apart from other laws is
 * therefore its traits, which tell the rest of the program that it is liquefied and governed by
 * depth.
 */
#include "core/soil_models/laws/liquefied_sand.h"

#include "core/base/lenient.h"
#include "core/pycurves/sand_liquefied.h"
#include "core/soil_models/laws/law_helpers.h"
#include "core/soil_models/registry.h"
#include "core/soil_models/shared_fields.h"

namespace kelvara::core::soil_models::law_classes {

using namespace detail;

namespace {

// Shown to the user in place of fields, so it must explain why there is nothing to enter.
const char* LIQUEFIED_NOTE =
    "No strength parameters are needed: this is an empirical p-y curve for fully liquefied sand (Rollins et al. "
    "2005), and it depends only on depth and pile diameter. The unit weights set the equivalent depth when the "
    "liquefied layer lies below other soil. Recommended down to 6 m (20 ft). If you have SPT or residual strength "
    "data, use the Liquefied Sand Hybrid model instead.";

}  // namespace

LiquefiedSandLaw::LiquefiedSandLaw()
    : SoilLaw(
          law_spec("liquefied_sand", "Liquefied Sand (Rollins)", SAND, "sand",
                   {}, LIQUEFIED_NOTE),
          LawTraits{.keeps_actual_top = true,
                    .is_liquefied = true,
                    .liquefied_by_depth_only = true,
                    .multipliers_keep_basis = true},
          StrengthRules{}) {}

// The parameter map is left unnamed because nothing in it can change the curve.
pycurves::PyCurve LiquefiedSandLaw::curve(const Map&, const pycurves::PyGeom& g) const {
    return pycurves::liquefied_sand_rollins(g);
}

}  // namespace kelvara::core::soil_models::law_classes
