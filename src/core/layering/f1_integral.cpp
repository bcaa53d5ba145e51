/*
 * Integrates a layer's resistance by Simpson's rule and picks how many intervals that takes. The
 * count comes first, from a walk down the pile sections for a width step inside the layer, and the
 * caller passes it on as m. The integral then samples evenly over equivalent depths, reading width
 * and stress at each point through the callables it was given. Nothing is kept between calls; the
 * switches are read anew each time.
 */
#include "core/layering/f1_integral.h"

#include <cmath>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/pycurves/sand_liquefied.h"
#include "core/pycurves/silt_friction.h"
#include "core/layering/stress_profile.h"
#include "core/layering/ultimate.h"
#include "core/soil_models/traits.h"
#include "core/soil_profile/switches.h"

namespace kelvara::core::layering {
using pycurves::liq_rollins_F1_buried;
using soil_profile::D8_QUADRATURE_N;
using soil_profile::F1_ACTUAL_B;
using soil_profile::MIN_DEPTH_Z0;

namespace {

double max_of(double a, double b) { return b > a ? b : a; }

constexpr double F1_KPA_PER_PSI = 6.894757;

}  // namespace

std::int64_t detail::f1_quadrature_n(const Project& proj, FnRef b_of_z, double a, double bnd) {
    if (!b_of_z || bnd <= a) return 800;
    const std::vector<Section>& sections = proj.sections;
    if (sections.size() < 2) return 800;
    const double free = proj.pile_head_above_ground;
    // The floor of 1.0 keeps the tolerances below from shrinking away on thin layers.
    const double span = max_of(std::fabs(bnd - a), 1.0);
    double cum = 0.0;
    for (std::size_t i = 0; i + 1 < sections.size(); ++i) {
        const Section& s = sections[i];
        double top = s.top, bottom = s.bottom;
        // A section without an extent of its own is stacked under the previous one: two with
        // lengths 3 and 5 become 0–3 and 3–8.
        if (bottom <= top) {
            top = cum;
            bottom = cum + float_blank_zero_or(s.params, "length", 0.0);
        }
        cum = bottom;
        // Section depths count from the pile head, so a bottom at 8 with the head 2 above ground
        // is an edge at depth 6.
        const double edge = bottom - free;
        const double tol = 1e-10 * max_of(std::fabs(edge), span);
        if (!(a + tol < edge && edge < bnd - tol)) continue;
        const double eps = max_of(1e-8 * span, 1e-10 * max_of(std::fabs(edge), 1.0));
        const double b_left = b_of_z(edge - eps);
        const double b_right = b_of_z(edge + eps);
        // Negated so that a NaN width counts as a step too.
        if (!(std::fabs(b_left - b_right) <= max_of(1e-10 * max_of(std::fabs(b_left), std::fabs(b_right)), 1e-12)))
            return D8_QUADRATURE_N.get();
    }
    return 800;
}

double detail::simpson_pu(const SoilMaterial* mat, double b, double a, double bnd, double gamma_w, std::optional<double> wt,
                          std::string_view loading, std::int64_t m, const SoilLayers* layers, std::string_view units,
                          FnRef b_of_z, FnRef z_act_of, bool liq_buried) {
    detail::check_loading(loading, "_simpson_pu");
    // Tested before the zero count, so an empty interval gives 0 whatever m is.
    if (bnd <= a) return 0.0;
    // The interval width divides by the count; a zero count is the division
    // error it would be.
    if (m == 0) throw ZeroDivisionError("float division by zero");
    if (m % 2 != 0) m += 1;
    std::optional<SvFn> sv_true;
    if (layers) sv_true.emplace(sv_fn_of(*layers, wt, gamma_w));
    const double Z0 = MIN_DEPTH_Z0.get();
    // σ'v(z_act)/z_act applied at the equivalent depth: the mean unit weight
    // of the real profile above the actual depth.
    auto actual_rule = [&](double z_eq) {
        const double za = z_act_of(z_eq);
        // With za = 10, stress 90 and z_eq = 8 this gives 90 / 10 · 8 = 72; at or above Z0 the
        // division is avoided.
        if (za > Z0) return ((*sv_true)(za) / za) * z_eq;
        return (*sv_true)(z_eq);
    };
    auto plain_sv = [&](double z) { return (*sv_true)(z); };
    // FnRef owns nothing: both lambdas and sv_true must stay alive in this scope while pu_at is
    // used.
    FnRef sv_fn;
    if (sv_true && z_act_of)
        sv_fn = FnRef(actual_rule);
    else if (sv_true)
        sv_fn = FnRef(plain_sv);

    const bool liq = liq_buried && mat && soil_models::traits(mat->model_key).liquefied_by_depth_only;
    const bool actual_b = F1_ACTUAL_B.get();
    const PuHomAt pu_at(mat, gamma_w, wt, loading, layers, sv_fn, units, false);
    const double hh = (bnd - a) / static_cast<double>(m);
    double acc = 0.0;
    const bool us_units = units == "US";
    for (std::int64_t k = 0; k <= m; ++k) {
        // Only the sampling depth is raised to Z0; the point keeps its weight and the spacing
        // stays hh.
        const double z = max_of(a + static_cast<double>(k) * hh, Z0);
        // The actual depth of the point, asked once: every use below reads
        // the same value.
        const double za = z_act_of ? z_act_of(z) : z;
        double bz = b;
        if (b_of_z) bz = (actual_b && z_act_of) ? b_of_z(za) : b_of_z(z);
        double pu;
        if (liq) {
            if (us_units && sv_true)
                pu = liq_rollins_F1_buried(bz, units, (*sv_true)(za) * F1_KPA_PER_PSI);
            else
                pu = liq_rollins_F1_buried(bz, units);
        } else if (sv_true && mat && z > 0) {
            // sv_fn's value, reckoned here rather than through it.
            const double sv = z_act_of ? (za > Z0 ? ((*sv_true)(za) / za) * z : (*sv_true)(z)) : (*sv_true)(z);
            pu = pu_at.with_stress(bz, z, sv, z_act_of ? std::optional<double>(za) : std::nullopt);
        } else {
            // Reached without a layer table, without a material or at a depth that is not
            // positive.
            pu = pu_at(bz, z, z_act_of ? std::optional<double>(za) : std::nullopt);
        }
        // For m = 4 the weights are 1, 4, 2, 4, 1; a constant pu of 6 with hh = 1 gives 72 / 3 =
        // 24, the exact area.
        const double w = (k == 0 || k == m) ? 1.0 : (k % 2 == 1 ? 4.0 : 2.0);
        acc = acc + w * pu;
    }
    return (acc * hh) / 3.0;
}

}  // namespace kelvara::core::layering
