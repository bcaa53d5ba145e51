#include "core/soil_models/laws/api_sand.h"

#include <optional>

#include "core/base/lenient.h"
#include "core/pycurves/sand_api.h"
#include "core/pycurves/sand_enhanced.h"
#include "core/soil_models/laws/enhanced_sand.h"
#include "core/soil_models/laws/law_helpers.h"
#include "core/soil_models/registry.h"
#include "core/soil_models/shared_fields.h"

namespace kelvara::core::soil_models::law_classes {

using namespace detail;

namespace {
// The diameter exponent n of the enhanced initial modulus when n is zero.
constexpr double N_DEFAULT = 0.5;
}  // namespace

ApiSandLaw::ApiSandLaw()
    : EnhancedSandLaw(
          law_spec("api_sand", "API Sand (O'Neill)", SAND, "sand",
                   join({phi_field(), k_field()}, enhanced_fields(N_DEFAULT))),
          LawTraits{.is_frictional = true,
                    .sand_friction_family = true,
                    .wedge_reads_mean_unit_weight = true,
                    .averages_at_boundary = true},
          StrengthRules{.required = {"phi"},
                        .default_zeros = {"k", "alpha", "K0", "m", "n"},
                        .zero_is_error = true},
          N_DEFAULT) {}

pycurves::PyCurve ApiSandLaw::curve(const Map& p, const pycurves::PyGeom& g) const {
    const auto [phi, k] = sand_input(p, g);
    if (!truthy_at(p, "enhanced")) return pycurves::api_sand(g, phi, k);
    const double K0 = pycurves::enh_k0(p);
    const double es0 = pycurves::epy_enhanced(g, k, p, enhanced_n_default());
    const std::optional<double> alpha = pycurves::enh_alpha(p);
    return pycurves::api_sand(g, phi, k, K0, es0, alpha);
}

}  // namespace kelvara::core::soil_models::law_classes
