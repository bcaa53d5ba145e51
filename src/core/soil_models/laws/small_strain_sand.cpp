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

pycurves::PyCurve SmallStrainSandLaw::curve(const Map& p, const pycurves::PyGeom& g) const {
    double G0 = float_or(p, "G0", 0.0);
    double a = float_or(p, "a", 0.8);
    // The logistic coefficient, not the pile width.
    double bcoef = float_or(p, "b", 1.0);
    if (!(G0 > 0))
        if (auto derived = pycurves::small_strain_option2(g, p)) std::tie(G0, a, bcoef) = *derived;
    const double phi = float_or(p, "phi", 30.0);
    const double k = float_or(p, "k", 0.0);
    return pycurves::small_strain_sand(g, phi, k, G0, a, bcoef);
}

}  // namespace kelvara::core::soil_models::law_classes
