/*
 * Builds the p-y curve of a soil with both friction and cohesion. The two resistances are found
 * first, each as the smaller of a shallow and a deep value; silt_shape turns them into the curve's
 * key points, and silt_curve_one_side picks the branch form that fits those points. Level ground
 * needs one such curve, while sloping ground needs two, one for each load direction, with the
 * shallow values adjusted for the slope. silt_cemented_level_pu runs the same steps as far as
 * silt_shape, so its result agrees with the curve's pu.
 */
#include "core/pycurves/silt_cemented.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/base/last_of_real.h"
#include "core/base/numtext.h"
#include "core/pycurves/clay_soft.h"
#include "core/pycurves/earth_pressure.h"
#include "core/pycurves/grid.h"
#include "core/pycurves/sand_wedge.h"
#include "core/pycurves/silt_friction.h"
#include "core/soil_physics/reese_chart.h"

namespace kelvara::core::pycurves {

using sand_num::divide;
using sand_num::min2;
using soil_physics::py_2026;

namespace {

// The 2026 deflection constants: the doubles nearest 1/60, one unit above
// the double nearest 3/80, and their difference.
constexpr double YM_26 = 0.016666666666666666;
constexpr double YU_26 = 0.037500000000000006;
constexpr double D_26 = 0.02083333333333334;

// Sixteen even steps from zero to the knee yur and one point 5 % past it make the 17 points. A yur
// that is zero, negative or NaN gives no grid.
std::optional<std::vector<double>> grid_type3(double sg, double yur) {
    if (!(yur > 0)) return std::nullopt;
    std::vector<double> y;
    y.reserve(PRINT_GRID_N);
    for (int i = 0; i <= 15; ++i) y.push_back(((sg * i) * yur) / 15.0);
    y.push_back((sg * 1.05) * yur);
    return detail::grid17({std::move(y)});
}

// Both forms also come to 17 points: type 2 has 15 up to ymu, type 1 has the origin and 14 from yk
// to ym, and both add yu and 1.05 * yu. The points crowd before the last straight line, which
// needs only its ends. ymu is read for type 2 alone, where the caller has set it. A type 1 curve
// with yk = 0 gets no grid.
std::optional<std::vector<double>> grid_si(int type_code, double sg, double yk, double ym, double yu,
                                           std::optional<double> ymu) {
    std::vector<double> y;
    y.reserve(PRINT_GRID_N);
    if (type_code == 2 && *ymu > 0 && yu > 0) {
        for (int i = 0; i <= 14; ++i) y.push_back(((sg * i) * *ymu) / 14.0);
    } else if (type_code == 1 && 0.0 < yk && yk < ym && ym < yu) {
        y.push_back(0.0);
        for (int i = 0; i <= 13; ++i) y.push_back(sg * (yk + (i * (ym - yk)) / 13.0));
    } else {
        return std::nullopt;
    }
    y.push_back(sg * yu);
    y.push_back((sg * 1.05) * yu);
    return detail::grid17({std::move(y)});
}

}  // namespace

namespace {

// The shape of one direction's curve up to its knee: what its pu and its
// branches are made of. `none` when the curve has no resistance.
struct SiltShape {
    // The deflections, pm and pu_u are kept free of the multipliers; es_seed already includes
    // them. sg is the y-multiplier with zero read as 1.
    double A, B, ym, yu, pm, pu_u, es0, pmul, ymul, sg, es_seed;
    bool none = false;
    double m_slope = 0.0, n = 0.0, C = 0.0, yk = 0.0;
};

SiltShape silt_shape(const PyGeom& g, double puphi, double puc, double k) {
    const double b = g.b, x_eq = g.x_eq;
    const auto [A, B] = soil_physics::reese_AB(g.x_act / b, loading_name(g.loading));
    const bool flat26 = py_2026() && (SILT_SLOPE_2026_CONSTANTS || std::fabs(g.theta) < 1e-09);
    SiltShape s{.A = A, .B = B};
    s.ym = flat26 ? b * YM_26 : b / 60.0;
    s.yu = flat26 ? b * YU_26 : (3.0 * b) / 80.0;
    s.pm = (1.5 * puphi) + puc;
    s.pu_u = A * puphi;
    s.es0 = k * x_eq;
    s.pmul = g.p_mult;
    s.ymul = g.y_mult;
    s.sg = s.ymul != 0.0 ? s.ymul : 1.0;
    s.es_seed = (s.es0 * s.pmul) / s.sg;

    static_assert(SILT_ZERO_PM_IS_ZERO_CURVE, "the bare initial line is not built");
    if (s.pm <= 0 || s.yu <= s.ym) {
        s.none = true;
        return s;
    }
    // The 2026 form divides by its own constant, since subtracting the two rounded deflections may
    // differ in the last place. The slope is negative when pu_u lies below pm.
    s.m_slope = (s.pu_u - s.pm) / (flat26 ? b * D_26 : s.yu - s.ym);
    // n, C and yk stay zero here. silt_curve_one_side repeats this test with the same limit before
    // it reads them, so the two limits must change together.
    if (std::fabs(s.m_slope) < 1e-12) return s;
    s.n = s.pm / (std::fabs(s.m_slope) * s.ym);
    // The exponent of yk below divides by n - 1, so n has to stay above 1.
    if (s.n <= 1.0) s.n = 1.000001;
    s.C = s.pm / std::pow(s.ym, 1.0 / s.n);
    if (s.es0 > 0) {
        // Where the initial line meets the parabola: es0 * y = C * y^(1/n) solved for y. With n =
        // 2, C = 10 and es0 = 100, yk = 0.1^2 = 0.01, and both sides give 1.
        s.yk = sand_num::power(s.C / s.es0, s.n / (s.n - 1.0));
    } else {
        // No initial line: where the line m→u passes through zero.
        const double ymu0 = (s.pm - s.m_slope * s.ym) / (0.0 - s.m_slope);
        // The value serves only to steer the choice of branch: ym leads past type 1, and 0 selects
        // type 1 with the parabola starting at the origin. A line falling from pm to a positive
        // pu_u crosses zero beyond yu and so takes the 0.
        s.yk = ymu0 < s.yu ? s.ym : 0.0;
    }
    return s;
}

}  // namespace

PyCurve detail::silt_curve_one_side(const PyGeom& g, double puphi, double puc, double k) {
    const SiltShape s = silt_shape(g, puphi, puc, k);
    if (s.none) return PyCurve{.p_of_y = zero_fn(), .info = Map{{"es_seed", 0.0}}};
    const double A = s.A, B = s.B, ym = s.ym, yu = s.yu, pm = s.pm, pu_u = s.pu_u, es0 = s.es0;
    const double pmul = s.pmul, ymul = s.ymul, sg = s.sg, es_seed = s.es_seed, m_slope = s.m_slope;
    if (std::fabs(m_slope) < 1e-12) {
        const double es_lin = yu != 0.0 ? divide(pmul * pu_u, yu * ymul) : 0.0;
        auto fn = detail::tag_fn(std::make_shared<detail::SiltFn<detail::SiltLinPrm>>(detail::SiltLinPrm{ymul, yu, pu_u, pmul}), TagFamily::silt_lin,
                          {ymul, yu, pu_u, pmul});
        // This branch reports no "type", "n", "yk" or grid, so a reader of the map must allow for
        // their absence.
        Map info{{"puphi", puphi}, {"puc", puc}, {"pu_u", pu_u}, {"pm", pm}, {"A", A}, {"es_seed", es_lin}};
        return PyCurve{.p_of_y = std::move(fn), .es_initial = es_lin, .pu = pmul * pu_u, .info = std::move(info)};
    }
    const double n = s.n, C = s.C, yk = s.yk;

    int type_code;
    std::optional<double> ymu;
    double yur = 0.0;
    CurveFnPtr fn;
    // The initial line meets the parabola before ym, so part of the parabola remains. The tag
    // repeats the parameters in the order of the struct; change both lists together.
    if (yk < ym) {
        type_code = 1;
        fn = detail::tag_fn(std::make_shared<detail::SiltFn<detail::Silt1Prm>>(detail::Silt1Prm{ymul, es0, yk, C, n, ym, yu, pm, m_slope, pu_u, pmul}),
                     TagFamily::silt1, {ymul, es0, yk, C, n, ym, yu, pm, m_slope, pu_u, pmul});
    } else {
        // Otherwise the initial line passes under the point m and meets the line from m to u
        // instead. With pm = 100, ym = 0.02, slope 1000 and es0 = 3000, ymu = 80 / 2000 = 0.04,
        // where both lines give 120. Parallel lines have no such point, and ym stands in.
        ymu = std::fabs(es0 - m_slope) > 1e-12 ? (pm - m_slope * ym) / (es0 - m_slope) : ym;
        // The initial line can also miss the line from m to u and meet the plateau directly. In
        // the same example with yu = 0.045, pu_u = 125 and es0 = 2500, ymu = 0.053 lies past yu,
        // so the knee is yur = 125 / 2500 = 0.05.
        if (*ymu >= yu && es0 > 0) {
            type_code = 3;
            yur = pu_u / es0;
            fn = detail::tag_fn(std::make_shared<detail::SiltFn<detail::Silt3Prm>>(detail::Silt3Prm{ymul, es0, yur, pu_u, pmul}), TagFamily::silt3,
                         {ymul, es0, yur, pu_u, pmul});
        } else {
            type_code = 2;
            fn = detail::tag_fn(std::make_shared<detail::SiltFn<detail::Silt2Prm>>(detail::Silt2Prm{ymul, *ymu, es0, yu, pm, m_slope, ym, pu_u, pmul}),
                         TagFamily::silt2, {ymul, *ymu, es0, yu, pm, m_slope, ym, pu_u, pmul});
        }
    }

    Map info{{"puphi", puphi}, {"puc", puc}, {"pu_u", pu_u}, {"pm", pm}, {"A", A},
             {"B", B},         {"yk", yk},   {"n", n},       {"C", C}};
    // Set apart from the list above: GCC 12 sees a variant member of the
    // conditional as maybe-uninitialized there.
    if (ymu) info.set("ymu", *ymu);
    else info.set("ymu", Value());
    if (type_code == 3) info.set("yur", yur);
    info.set("type", type_code);
    info.set("es_seed", es_seed);
    info.set("grid_cetak", detail::grid_value(type_code == 3 ? grid_type3(sg, yur) : grid_si(type_code, sg, yk, ym, yu, ymu)));
    return PyCurve{.p_of_y = std::move(fn), .es_initial = es_seed, .pu = pmul * pu_u, .info = std::move(info)};
}

// The 2026 order receives the separate factors of the shallow cohesion term, the other only the
// finished product pcs. Either result is then called with a slope factor.
detail::SlopePcs detail::SlopePcs::select(double b, double cu, double terms, double pcs) {
    return (SILT_SLOPE_2026_ORDER && py_2026()) ? order_2026(b, cu, terms) : order_2022(pcs);
}

namespace {

// The node's geometry with the width the curve is built on.
PyGeom built_on(const PyGeom& g_in) {
    PyGeom g = g_in;
    if (py_2026() && g_in.units == units::System::SI && (SILT_SLOPE_2026_CONSTANTS || std::fabs(g_in.theta) < 1e-09)) {
        // A width that comes back from a unit conversion a unit off in the
        // last place must give the same curve, and the shape choice is that
        // sensitive: the width in millimetres is rounded to nine decimals,
        // for the last width asked on the thread once (the layering asks
        // one width at thousands of depths).
        thread_local LastOfReal<double> last;
        // The result depends on the width alone, so the width is enough as the cache's key. The
        // other fields of g stay as they came.
        g.b = last.of(g_in.b, [](double b) { return round_half_even(b * 1000.0, 9) * 0.001; });
    }
    return g;
}

// The cohesion's shallow and deep resistance.
std::pair<double, double> cohesion_pcs_pcd(const PyGeom& g, double cu) {
    const double b = g.b, x_eq = g.x_eq, x_act = g.x_act, gamma = g.gamma_eff_avg;
    // With cu = 50, b = 1, gamma = 10 and both depths 2, pcs = (3 + 0.4 + 1) * 50 = 220 against
    // pcd = 450, so the shallow value governs. The test on cu also guards the division.
    const double pcs = cu > 0 ? ((3.0 + (gamma / cu) * x_act) + (0.5 * x_eq) / b) * (cu * b) : 0.0;
    const double pcd = (9.0 * cu) * b;
    return {pcs, pcd};
}

}  // namespace

// Mirrors the level path of silt_cemented step by step; a change to the resistances there has to
// be made here too.
double silt_cemented_level_pu(const PyGeom& g_in, double cu, double phi, double k) {
    const PyGeom g = built_on(g_in);
    cu = sand_num::max2(cu, 0.0);
    const auto [pcs, pcd] = cohesion_pcs_pcd(g, cu);
    const double puphi = detail::silt_puphi(g.b, g.x_eq, g.x_act, g.gamma_eff_avg, phi);
    const double puc = cu > 0 ? min2(pcs, pcd) : 0.0;
    const SiltShape s = silt_shape(g, puphi, puc, k);
    return s.none ? 0.0 : s.pmul * s.pu_u;
}

PyCurve silt_cemented(const PyGeom& g_in, double cu, double phi, double eps50, double k) {
    (void)eps50;
    const PyGeom g = built_on(g_in);
    const double b = g.b, x_eq = g.x_eq, x_act = g.x_act, gamma = g.gamma_eff_avg;
    cu = sand_num::max2(cu, 0.0);
    const auto [pcs, pcd] = cohesion_pcs_pcd(g, cu);

    if (std::fabs(g.theta) < 1e-09) {
        const double puphi = detail::silt_puphi(b, x_eq, x_act, gamma, phi);
        const double puc = cu > 0 ? min2(pcs, pcd) : 0.0;
        return detail::silt_curve_one_side(g, puphi, puc, k);
    }

    const auto [Pst, Psd] = detail::silt_pst_psd(b, x_eq, x_act, gamma, phi);
    const double mag = std::fabs(g.theta);
    const double flat_w = sand_wedge_pst(b, x_eq, gamma, phi);
    double r_dn = 1.0, r_up = 1.0;
    // At the surface the wedge has no resistance and the ratios would be 0/0, so they stay 1. r_dn
    // scales the downhill friction below; r_up is only reported, and may be infinite.
    if (flat_w > 1e-30) {
        r_dn = detail::sand_wedge_pst_slope(b, x_eq, gamma, phi, mag, "down") / flat_w;
        r_up = detail::sand_wedge_pst_slope(b, x_eq, gamma, phi, mag, "up") / flat_w;
    }
    auto [f_dn, f_up] = detail::clay_slope_factors(mag);
    if (py_2026() && SILT_SLOPE_2026_CONSTANTS) {
        // cos θ / (√2·cos(45° + θ)), the denominator correctly rounded.
        const double t = to_rad(mag);
        // The factor is 1 at theta = 0 and about 1.57 at 20 degrees (0.940 * 0.707 / 0.423). It
        // replaces only the uphill factor; f_dn is kept.
        f_up = (sand_num::cos_(t) * 0.7071067811865476) / detail::exact_cos(t + 0.7853981633974483);
    }
    const double terms = cu > 0 ? (((gamma * x_act) / cu) + 3.0) + (0.5 * x_eq) / b : 0.0;
    const detail::SlopePcs pcs_f = detail::SlopePcs::select(b, cu, terms, pcs);

    // The slope changes the shallow resistance alone, so it is applied before the minimum and the
    // deep value still caps the result.
    const double dn_phi = min2(Pst * r_dn, Psd);
    const double dn_c = cu > 0 ? min2(pcs_f(f_dn), pcd) : 0.0;
    const double Pst_up = phi > 0 ? detail::silt_slope_up(b, x_eq, gamma * x_act, phi, mag) : 0.0;
    const double up_phi = min2(Pst_up, Psd);
    const double up_c = cu > 0 ? min2(pcs_f(f_up), pcd) : 0.0;

    // A positive load runs downhill when the sign of theta and the flag agree: theta = -10 with
    // slope_in_load_dir false counts as downhill too.
    const bool positive_downslope = (g.theta >= 0) == g.slope_in_load_dir;
    const double puphi = positive_downslope ? dn_phi : up_phi, puc = positive_downslope ? dn_c : up_c;
    const double puphi_n = positive_downslope ? up_phi : dn_phi, puc_n = positive_downslope ? up_c : dn_c;
    // Each side chooses its branch from its own resistances, so the two curves may be of different
    // types.
    PyCurve neg = detail::silt_curve_one_side(g, puphi_n, puc_n, k);
    PyCurve pos = detail::silt_curve_one_side(g, puphi, puc, k);

    // The map describes the positive side, grid and type included. The "_up" keys hold the values
    // of the negative direction, which is the downhill side when positive_downslope is false.
    Map inf = pos.info;
    inf.set("theta", g.theta);
    inf.set("puphi_up", puphi_n);
    inf.set("puc_up", puc_n);
    inf.set("pu_up", neg.pu);
    inf.set("r_dn", r_dn);
    inf.set("r_up", r_up);
    // es_initial and pu belong to the positive side; the negative side supplies its function here
    // and its resistance through "pu_up".
    return PyCurve{.p_of_y = pos.p_of_y,
                   .es_initial = pos.es_initial,
                   .pu = pos.pu,
                   .info = std::move(inf),
                   .p_up_of_y = neg.p_of_y};
}

}  // namespace kelvara::core::pycurves
