/*
 * Sets up the sand law whose initial stiffness comes from a small-strain shear modulus. Both curve
 * and pu pass through read_small_strain, which settles G0, a and the logistic coefficient before
 * either calls its builder. That shared reading keeps the pu returned here on the same inputs as
 * the curve.
 */
#include "core/soil_models/laws/small_strain_sand.h"

#include <tuple>

#include "core/base/lenient.h"
#include "core/pycurves/sand_small_strain.h"
#include "core/soil_models/laws/law_helpers.h"
#include "core/soil_models/registry.h"
#include "core/soil_models/shared_fields.h"

namespace kelvara::core::soil_models::law_classes {

using namespace detail;

namespace {

// clang-format off
std::vector<FieldSpec> small_strain_fields() {
    // The defaults 0.8 and 1.0 of a and b are repeated as fallbacks in read_small_strain; change
    // both places together.
    const char* option2 = "With G₀ = 0, Gmax, a and b come from e and Cu (Wichtmann & Triantafyllidis 2010).";
    return {
        phi_field(),
        k_field(),
        num("G0", "Small-strain shear modulus, G₀",        "stress", 0.0, 0, none),
        num("a",  "Constant a",                            "",       0.8, 0, 5.0),
        num("b",  "Constant b",                            "",       1.0, 0, 5.0),
        num("e",  "Option 2 · void ratio, e",              "",       0.0, 0, none, option2),
        num("Cu", "Option 2 · uniformity coefficient, Cu", "",       0.0, 0, none, option2),
    };
}
// clang-format on

}  // namespace

// Only phi is required: G0 may stay at zero because option 2 can derive it from e and Cu.
SmallStrainSandLaw::SmallStrainSandLaw()
    : SoilLaw(
          law_spec("small_strain_sand", "Small Strain Sand", SAND, "sand",
                   small_strain_fields()),
          LawTraits{.pu_curve_at_actual_depth = true,
                    .is_frictional = true,
                    .stiffness_from_shear_modulus = true,
                    .wedge_reads_mean_unit_weight = true,
                    .averages_at_boundary = true,
                    .advisory_limit_fields = {"a", "b"},
                    .archived_param_keys = {"e", "alpha", "Cu"}},
          StrengthRules{.required = {"phi"}, .zero_is_error = true}) {}

namespace {

// The curve's inputs, read in the order the curve reads them.
struct SmallStrainInput {
    double G0, a, bcoef, phi, k;
};
SmallStrainInput read_small_strain(const Map& p, const pycurves::PyGeom& g) {
    SmallStrainInput in{};
    in.G0 = float_or(p, "G0", 0.0);
    in.a = float_or(p, "a", 0.8);
    // The logistic coefficient, not the pile width.
    in.bcoef = float_or(p, "b", 1.0);
    // A zero, negative or NaN G0 asks for option 2. When that yields values, all three are
    // replaced together, so an entered a or b is dropped; when it yields none, G0, a and b stay as
    // read.
    if (!(in.G0 > 0))
        if (auto derived = pycurves::small_strain_option2(g, p)) std::tie(in.G0, in.a, in.bcoef) = *derived;
    in.phi = float_or(p, "phi", 30.0);
    in.k = float_or(p, "k", 0.0);
    return in;
}

}  // namespace

pycurves::PyCurve SmallStrainSandLaw::curve(const Map& p, const pycurves::PyGeom& g) const {
    const SmallStrainInput in = read_small_strain(p, g);
    return pycurves::small_strain_sand(g, in.phi, in.k, in.G0, in.a, in.bcoef);
}

double SmallStrainSandLaw::pu(const Map& p, const PuInput& in) const {
    // A width the curve factory refuses is refused by it.
    if (!(in.b > 0)) return SoilLaw::pu(p, in);
    const pycurves::PyGeom g = pu_geom(key(), in);
    const SmallStrainInput read = read_small_strain(p, g);
    // The constants a and b are not passed on: they take part in the curve but not in this pu.
    return pycurves::small_strain_sand_level_pu(g, read.phi, read.k, read.G0);
}

}  // namespace kelvara::core::soil_models::law_classes
