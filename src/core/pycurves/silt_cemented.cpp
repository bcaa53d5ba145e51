#include "core/pycurves/silt_cemented.h"

#include <memory>
#include <optional>
#include <vector>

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

std::optional<std::vector<double>> grid_type3(double sg, double yur) {
    if (!(yur > 0)) return std::nullopt;
    std::vector<double> y;
    y.reserve(PRINT_GRID_N);
    for (int i = 0; i <= 15; ++i) y.push_back(((sg * i) * yur) / 15.0);
    y.push_back((sg * 1.05) * yur);
    return detail::grid17({std::move(y)});
}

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

PyCurve detail::silt_curve_one_side(const PyGeom& g, double puphi, double puc, double k) {
    const double b = g.b, x_eq = g.x_eq;
    const auto [A, B] = soil_physics::reese_AB(g.x_act / b, loading_name(g.loading));
    const bool flat26 = py_2026() && (SILT_SLOPE_2026_CONSTANTS || std::fabs(g.theta) < 1e-09);
    const double ym = flat26 ? b * YM_26 : b / 60.0;
    const double yu = flat26 ? b * YU_26 : (3.0 * b) / 80.0;
    const double pm = (1.5 * puphi) + puc;
    const double pu_u = A * puphi;
    const double es0 = k * x_eq;
    const double pmul = g.p_mult, ymul = g.y_mult;
    const double sg = ymul != 0.0 ? ymul : 1.0;
    const double es_seed = (es0 * pmul) / sg;

    static_assert(SILT_ZERO_PM_IS_ZERO_CURVE, "the bare initial line is not built");
    if (pm <= 0 || yu <= ym) return PyCurve{.p_of_y = zero_fn(), .info = Map{{"es_seed", 0.0}}};

    const double m_slope = (pu_u - pm) / (flat26 ? b * D_26 : yu - ym);
    if (std::fabs(m_slope) < 1e-12) {
        const double es_lin = yu != 0.0 ? divide(pmul * pu_u, yu * ymul) : 0.0;
        auto fn = detail::tag_fn(std::make_shared<detail::SiltFn<detail::SiltLinPrm>>(detail::SiltLinPrm{ymul, yu, pu_u, pmul}), TagFamily::silt_lin,
                          {ymul, yu, pu_u, pmul});
        Map info{{"puphi", puphi}, {"puc", puc}, {"pu_u", pu_u}, {"pm", pm}, {"A", A}, {"es_seed", es_lin}};
        return PyCurve{.p_of_y = std::move(fn), .es_initial = es_lin, .pu = pmul * pu_u, .info = std::move(info)};
    }

    double n = pm / (std::fabs(m_slope) * ym);
    if (n <= 1.0) n = 1.000001;
    const double C = pm / std::pow(ym, 1.0 / n);
    double yk;
    if (es0 > 0) {
        yk = sand_num::power(C / es0, n / (n - 1.0));
    } else {
        // No initial line: where the line m→u passes through zero.
        const double ymu0 = (pm - m_slope * ym) / (0.0 - m_slope);
        yk = ymu0 < yu ? ym : 0.0;
    }

    int type_code;
    std::optional<double> ymu;
    double yur = 0.0;
    CurveFnPtr fn;
    if (yk < ym) {
        type_code = 1;
        fn = detail::tag_fn(std::make_shared<detail::SiltFn<detail::Silt1Prm>>(detail::Silt1Prm{ymul, es0, yk, C, n, ym, yu, pm, m_slope, pu_u, pmul}),
                     TagFamily::silt1, {ymul, es0, yk, C, n, ym, yu, pm, m_slope, pu_u, pmul});
    } else {
        ymu = std::fabs(es0 - m_slope) > 1e-12 ? (pm - m_slope * ym) / (es0 - m_slope) : ym;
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

detail::SlopePcs detail::SlopePcs::select(double b, double cu, double terms, double pcs) {
    return (SILT_SLOPE_2026_ORDER && py_2026()) ? order_2026(b, cu, terms) : order_2022(pcs);
}

PyCurve silt_cemented(const PyGeom& g_in, double cu, double phi, double eps50, double k) {
    (void)eps50;
    std::optional<PyGeom> duplicate;
    if (py_2026() && g_in.units == units::System::SI && (SILT_SLOPE_2026_CONSTANTS || std::fabs(g_in.theta) < 1e-09)) {
        // A width that comes back from a unit conversion a unit off in the
        // last place must give the same curve, and the shape choice is that
        // sensitive: the width in millimetres is rounded to nine decimals.
        const double b26 = round_half_even(g_in.b * 1000.0, 9) * 0.001;
        if (b26 != g_in.b) {
            duplicate = g_in;
            duplicate->b = b26;
        }
    }
    const PyGeom& g = duplicate ? *duplicate : g_in;

    const double b = g.b, x_eq = g.x_eq, x_act = g.x_act, gamma = g.gamma_eff_avg;
    cu = sand_num::max2(cu, 0.0);
    const double pcs = cu > 0 ? ((3.0 + (gamma / cu) * x_act) + (0.5 * x_eq) / b) * (cu * b) : 0.0;
    const double pcd = (9.0 * cu) * b;

    if (std::fabs(g.theta) < 1e-09) {
        const double puphi = detail::silt_puphi(b, x_eq, x_act, gamma, phi);
        const double puc = cu > 0 ? min2(pcs, pcd) : 0.0;
        return detail::silt_curve_one_side(g, puphi, puc, k);
    }

    const auto [Pst, Psd] = detail::silt_pst_psd(b, x_eq, x_act, gamma, phi);
    const double mag = std::fabs(g.theta);
    const double flat_w = sand_wedge_pst(b, x_eq, gamma, phi);
    double r_dn = 1.0, r_up = 1.0;
    if (flat_w > 1e-30) {
        r_dn = detail::sand_wedge_pst_slope(b, x_eq, gamma, phi, mag, "down") / flat_w;
        r_up = detail::sand_wedge_pst_slope(b, x_eq, gamma, phi, mag, "up") / flat_w;
    }
    auto [f_dn, f_up] = detail::clay_slope_factors(mag);
    if (py_2026() && SILT_SLOPE_2026_CONSTANTS) {
        // cos θ / (√2·cos(45° + θ)), the denominator correctly rounded.
        const double t = to_rad(mag);
        f_up = (sand_num::cos_(t) * 0.7071067811865476) / detail::exact_cos(t + 0.7853981633974483);
    }
    const double terms = cu > 0 ? (((gamma * x_act) / cu) + 3.0) + (0.5 * x_eq) / b : 0.0;
    const detail::SlopePcs pcs_f = detail::SlopePcs::select(b, cu, terms, pcs);

    const double dn_phi = min2(Pst * r_dn, Psd);
    const double dn_c = cu > 0 ? min2(pcs_f(f_dn), pcd) : 0.0;
    const double Pst_up = phi > 0 ? detail::silt_slope_up(b, x_eq, gamma * x_act, phi, mag) : 0.0;
    const double up_phi = min2(Pst_up, Psd);
    const double up_c = cu > 0 ? min2(pcs_f(f_up), pcd) : 0.0;

    const bool positive_downslope = (g.theta >= 0) == g.slope_in_load_dir;
    const double puphi = positive_downslope ? dn_phi : up_phi, puc = positive_downslope ? dn_c : up_c;
    const double puphi_n = positive_downslope ? up_phi : dn_phi, puc_n = positive_downslope ? up_c : dn_c;
    PyCurve neg = detail::silt_curve_one_side(g, puphi_n, puc_n, k);
    PyCurve pos = detail::silt_curve_one_side(g, puphi, puc, k);

    Map inf = pos.info;
    inf.set("theta", g.theta);
    inf.set("puphi_up", puphi_n);
    inf.set("puc_up", puc_n);
    inf.set("pu_up", neg.pu);
    inf.set("r_dn", r_dn);
    inf.set("r_up", r_up);
    return PyCurve{.p_of_y = pos.p_of_y,
                   .es_initial = pos.es_initial,
                   .pu = pos.pu,
                   .info = std::move(inf),
                   .p_up_of_y = neg.p_of_y};
}

}  // namespace kelvara::core::pycurves
