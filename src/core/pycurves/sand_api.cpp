/*
 * Turns a friction angle and a node's geometry into the API sand curve: api_C gives three
 * coefficients, api_ultimate turns them into the shallow and deep resistance and the factor A, and
 * api_sand wraps the smaller resistance in a curve function with its info map. api_sand_level_pu
 * stops after the second step and takes the default K0 and alpha. On a slope the shallow
 * resistance is scaled separately for each direction of deflection, which gives a second function
 * for negative y.
 */
#include "core/pycurves/sand_api.h"

#include <cmath>
#include <numbers>

#include "core/base/last_of_real.h"
#include "core/pycurves/earth_pressure.h"
#include "core/pycurves/grid.h"
#include "core/pycurves/families.h"
#include "core/pycurves/sand_numerik.h"
#include "core/pycurves/sand_wedge.h"

namespace kelvara::core::pycurves {

using namespace sand_num;

double detail::ApiSandFn::eval(const Prm& q, double y) {
    return family::api(y, q.ymul, q.es0, q.A, q.pu, q.pmul);
}

ApiC api_C(double phi, double K0, std::optional<double> alpha) {
    const auto [a, be, KA] = wedge_angles(phi, alpha);
    const double phir = to_rad(phi);
    const double Kp = alpha ? power(tan_(be), 2) : detail::Kp_rankine(phi);
    const double tb = tan_(be);
    // T2 divides by tbmp unchecked, which relies on tan_bmp never returning zero.
    const double tbmp = tan_bmp(be, phir);
    const double T1 = divide((K0 * tan_(phir)) * sin_(be), tbmp * cos_(a));
    const double T2 = ((tb / tbmp) * tb) * tan_(a);
    const double T3 = (K0 * tb) * ((tan_(phir) * sin_(be)) - tan_(a));
    const double C1 = (T1 + T2) + T3;
    const double C2 = Kp - KA;
    const double C3 = (KA * (power(tb, 8) - 1.0)) + ((K0 * tan_(phir)) * power(tb, 4));
    return {C1, C2, C3};
}

// Keyed by phi alone, so it holds only results for the default K0 and no alpha; other values must
// go to api_C.
ApiC api_C_of_last(double phi) {
    // The layering asks one material's pu at thousands of depths: its angle
    // is the last one asked on the thread.
    thread_local LastOfReal<ApiC> last;
    return last.of(phi, [](double p) { return api_C(p); });
}

namespace {

// The shallow and deep resistance and the factor A of the curve at g.
struct ApiUltimate {
    double pus, pud, A;
};
ApiUltimate api_ultimate(const PyGeom& g, const ApiC& c) {
    const double b = g.b, x_act = g.x_act, x_eq = g.x_eq, gam = g.gamma_eff_avg;
    const double pus = (((c.C1 * x_eq) + (c.C2 * b)) * gam) * x_eq;
    const double pud = ((c.C3 * b) * gam) * x_act;
    // Static A falls with relative depth to a floor: x_eq/b = 1 gives 3 - 0.8 = 2.2, and from
    // 2.625 on it stays 0.9. A zero width throws here, but only for static loading.
    const double A = g.loading == Loading::Static ? max2(3.0 - (0.8 * divide(x_eq, b)), 0.9) : 0.9;
    return {pus, pud, A};
}

}  // namespace

double api_sand_level_pu(const PyGeom& g, double phi) {
    const auto [pus, pud, A] = api_ultimate(g, api_C_of_last(phi));
    const double pu = min2(pus, pud);
    if (pu <= 0) return 0.0;
    return (g.p_mult * A) * pu;
}

PyCurve api_sand(const PyGeom& g, double phi, double k, double K0, std::optional<double> es0,
                 std::optional<double> alpha) {
    const double b = g.b, x_act = g.x_act, x_eq = g.x_eq, gam = g.gamma_eff_avg;
    const ApiC c = api_C(phi, K0, alpha);
    // Named values, not a structured binding: the lambdas below capture
    // them, which clang before 16 refuses for a binding.
    const auto ultimate = api_ultimate(g, c);
    const double pus = ultimate.pus, pud = ultimate.pud, A = ultimate.A;
    const double e0 = es0 ? *es0 : k * x_act;
    const double pmul = g.p_mult, ymul = g.y_mult;

    // A zero y-multiplier reads as 1 throughout, the reaction included.
    const double sg = ymul != 0.0 ? ymul : 1.0;
    auto make = [&](double pu_branch) -> CurveFnPtr {
        return detail::tag_fn(std::make_shared<detail::ApiSandFn>(detail::ApiSandFn::Prm{sg, e0, A, pu_branch, pmul}), TagFamily::api,
                       {sg, e0, A, pu_branch, pmul});
    };

    double pu = min2(pus, pud);
    CurveFnPtr neg;
    // Only the ratio of sloping to level wedge resistance is carried over, and it scales pus but
    // not pud. Without a usable level value to divide by, the level pu stands and neg stays empty.
    if (std::fabs(g.theta) >= 1e-09 && pus > 0) {
        const double flat = sand_wedge_pst(b, x_eq, gam, phi, K0, alpha);
        if (flat > 1e-30) {
            const double mag = std::fabs(g.theta);
            const double r_red = detail::sand_wedge_pst_slope(b, x_eq, gam, phi, mag, "down", 2, K0, alpha) / flat;
            const double r_inc = detail::sand_wedge_pst_slope(b, x_eq, gam, phi, mag, "up", 0, K0, alpha) / flat;
            // True when both tests agree: theta = -10 with slope_in_load_dir false also means that
            // positive y points downslope and takes r_red.
            const bool positive_downslope = (g.theta >= 0) == g.slope_in_load_dir;
            pu = min2(pus * (positive_downslope ? r_red : r_inc), pud);
            const double pu_neg = min2(pus * (positive_downslope ? r_inc : r_red), pud);
            neg = pu_neg > 0 ? make(pu_neg) : zero_fn();
        }
    }

    // The negative branch is kept, since the other direction can still resist when this one gives
    // nothing.
    if (pu <= 0) return PyCurve{.p_of_y = zero_fn(), .es_initial = max2(e0, 0.0), .pu = 0.0, .p_up_of_y = neg};

    // The whole map, with its print grid, is built when a report or a model
    // step first reads it; the solver reads the view.
    auto fill = [c, pus, pud, pu, A, e0, sg](const InfoFill& info) {
        info.set("C1", c.C1);
        info.set("C2", c.C2);
        info.set("C3", c.C3);
        info.set("pus", pus);
        info.set("pud", pud);
        info.set("pu", pu);
        info.set("A", A);
        info.set("es0", e0);
        if (!info.whole) return;
        // Sixteen steps of s reach 2*pi*A*pu/e0, where tanh is about 0.999993, so the printed
        // points cover the whole bend. Without a positive e0 there is no grid.
        const double s = e0 > 0 ? ((((std::numbers::pi / 8.0) * A) * pu) / e0) * sg : 0.0;
        std::optional<std::vector<double>> grid;
        if (s > 0) {
            std::vector<double> grid_ys;
            grid_ys.reserve(PRINT_GRID_N);
            for (int i = 0; i <= 16; ++i) grid_ys.push_back(static_cast<double>(i) * s);
            grid = detail::grid17({std::move(grid_ys)});
        }
        info.set("grid_cetak", detail::grid_value(grid));
    };
    Map view;
    fill({view, false});
    // The builder may run after api_sand has returned, so fill must hold its values by copy.
    SharedMap info = SharedMap::deferred(std::move(view), [fill] {
        Map m;
        fill({m});
        return m;
    });
    // The curve's pu includes A and the p-multiplier, while the info entry "pu" is the bare
    // resistance.
    return PyCurve{.p_of_y = make(pu),
                   .es_initial = ymul != 0.0 ? (pmul * e0) / ymul : e0,
                   .pu = (pmul * A) * pu,
                   .info = std::move(info),
                   .p_up_of_y = neg};
}

}  // namespace kelvara::core::pycurves
