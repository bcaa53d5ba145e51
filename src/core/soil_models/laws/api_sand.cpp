/*
 * Builds the API sand curve and gives its ultimate resistance, by a closed form where possible. pu
 * and material_pu take the closed form only with API_PU_FAST on and the enhanced options off, and
 * otherwise fall back on SoilLaw::pu. Both end in closed_form_at, so a change to the formula
 * reaches them together; material_pu differs in reading the parameters once for many inputs.
 */
#include "core/soil_models/laws/api_sand.h"

#include <optional>

#include "core/base/lenient.h"
#include "core/pycurves/sand_api.h"
#include "core/pycurves/sand_enhanced.h"
#include "core/pycurves/sand_numerik.h"
#include "core/soil_models/laws/enhanced_sand.h"
#include "core/soil_models/laws/law_helpers.h"
#include "core/soil_models/laws/read_once.h"
#include "core/soil_models/registry.h"
#include "core/soil_models/shared_fields.h"
#include "core/soil_physics/loading.h"
#include "core/soil_physics/pu_switches.h"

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
          LawTraits{.pu_curve_at_actual_depth = true,
                    .is_frictional = true,
                    .sand_friction_family = true,
                    .wedge_reads_mean_unit_weight = true,
                    .averages_at_boundary = true,
                    .default_k_soil_words = "API sand",
                    .default_k_phi_code = "API-KPHI"},
          StrengthRules{.required = {"phi"},
                        .default_zeros = {"k", "alpha", "K0", "m", "n"},
                        .unit_weight_defaults = {"k"},
                        .zero_is_error = true},
          N_DEFAULT,
          {sand_phi_range("The friction angle of an API sand layer is outside the usual range of 20° to 48°.",
                          "API-PHI")}) {}

pycurves::PyCurve ApiSandLaw::curve(const Map& p, const pycurves::PyGeom& g) const {
    const auto [phi, k] = sand_input(p, g);
    // K0, alpha and the enhanced modulus are read only past this line, so values left in those
    // fields have no effect while the switch is off.
    if (!truthy_at(p, "enhanced")) return pycurves::api_sand(g, phi, k);
    const double K0 = pycurves::enh_k0(p);
    const double es0 = pycurves::epy_enhanced(g, k, p, enhanced_n_default());
    const std::optional<double> alpha = pycurves::enh_alpha(p);
    return pycurves::api_sand(g, phi, k, K0, es0, alpha);
}

namespace {

// The closed form with the coefficients of the friction angle.
double closed_form_at(const pycurves::ApiC& C, double b, double z, double sigma_v, bool is_static,
                      double x_act) {
    using pycurves::sand_num::max2;
    using pycurves::sand_num::min2;
    // The mean unit weight above the node. At z = 0 it is set to zero instead of dividing by zero,
    // which makes both resistances, and so the result, zero.
    const double gam = z > 0 ? sigma_v / z : 0.0;
    const double x_eq = z;
    // The shallow resistance uses the equivalent depth z, the deep one the actual depth x_act; the
    // two depths differ when the caller supplies an actual depth of its own.
    const double pus = (((C.C1 * x_eq) + (C.C2 * b)) * gam) * x_eq;
    const double pud = ((C.C3 * b) * gam) * x_act;
    // Static A falls with depth to a floor of 0.9: z/b = 1 gives 2.2, and from z/b = 2.625 on it
    // stays 0.9. Other loadings take 0.9 at every depth.
    const double A = is_static ? max2(3.0 - 0.8 * (z / b), 0.9) : 0.9;
    const double q = min2(pus, pud);
    if (q <= 0) return 0.0;
    return A * q;
}

// Whether the closed form serves the material (the switch on, the enhanced
// options off) and, when it does, its coefficients.
struct ApiRead {
    bool closed = false;
    pycurves::ApiC C{};
    bool is_static = true;  // the loading of every input
};

// Reads what does not change from node to node. phi is converted only when the closed form
// applies; otherwise C keeps its initial value and must not be used.
ApiRead read_api(const Map& p, std::string_view loading) {
    ApiRead r;
    r.is_static = loading == soil_physics::STATIC;
    r.closed = soil_physics::API_PU_FAST.get() && !truthy_at(p, "enhanced");
    if (r.closed) r.C = pycurves::api_c_memo(float_or(p, "phi", 30.0));
    return r;
}

}  // namespace

std::optional<double> ApiSandLaw::pu_closed_form(const Map& p, double b, double z, double sigma_v,
                                                std::string_view loading, std::optional<double> za) {
    // Written as !(b > 0) so that a not-a-number width is turned away too; the caller then falls
    // back on SoilLaw::pu.
    if (!(b > 0) || !pycurves::py_api_original) return std::nullopt;
    const double phi = float_or(p, "phi", 30.0);
    return closed_form_at(pycurves::api_c_memo(phi), b, z, sigma_v, loading == soil_physics::STATIC, za ? *za : z);
}

double ApiSandLaw::pu(const Map& p, const PuInput& in) const {
    if (soil_physics::API_PU_FAST.get() && !truthy_at(p, "enhanced"))
        if (const auto r = pu_closed_form(p, in.b, in.z, in.sigma_v, in.loading, in.actual_depth())) return *r;
    return SoilLaw::pu(p, in);
}

std::unique_ptr<const MaterialPu> ApiSandLaw::material_pu(const Map& p, const PuInput& fixed) const {
    const std::string_view loading = fixed.loading;
    // The second lambda refers to this law and to p, so both must outlive the returned object. The
    // loading is taken from fixed, and the closed form does not look at in.loading.
    return read_once(*this, p, [&] { return read_api(p, loading); }, [this, &p](const ApiRead& r, const PuInput& in) {
        // The width comes with each input, so it is tested here and not in read_api.
        if (r.closed && in.b > 0 && pycurves::py_api_original)
            return closed_form_at(r.C, in.b, in.z, in.sigma_v, r.is_static, in.actual_depth_or_z());
        return SoilLaw::pu(p, in);
    });
}

}  // namespace kelvara::core::soil_models::law_classes
