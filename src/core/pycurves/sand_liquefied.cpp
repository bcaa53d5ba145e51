/*
 * Evaluates the Rollins relation from a depth in metres and a deflection in millimetres, with the
 * conversions to project units carried as parameters of the curve function. sand_coefs supplies A,
 * B and C, pd_rollins the width factor, and liquefied_sand_rollins joins them into the function,
 * its cap, the print grid and the "_vec" map. liq_rollins_F1_buried reuses both helpers to give
 * the layering correction a single value.
 */
#include "core/pycurves/sand_liquefied.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/pycurves/families.h"
#include "core/pycurves/grid.h"

namespace kelvara::core::pycurves {

namespace {

constexpr double M_PER_IN = 0.0254;
constexpr double MM_PER_IN = 25.4;
constexpr double LBIN_PER_KNM = 5.71015;
constexpr double KPA_PER_PSI = 6.894757;
constexpr double P03_CAP = 15.0;
constexpr double YMM_CAP = 150.0;

struct Coefs {
    double A, B, C;
};

// Takes z in metres, which callers clamp to zero or more; the added 1 keeps the negative power
// finite at the surface, where A = 3e-07, B = 2.8 and C = 2.85.
Coefs sand_coefs(double z) {
    return {3e-07 * std::pow(z + 1.0, 6.05), 2.8 * std::pow(z + 1.0, 0.11), 2.85 * std::pow(z + 1.0, -0.41)};
}

// The grouped and batch evaluators repeat this arithmetic from the tag and
// "_vec" values, so its operation order is part of the contract.
class LiqRollinsFn final : public CurveFn {
public:
    LiqRollinsFn(double ymul, double y_to_mm, double A, double B, double C, double Pd, double p_conv, double pmul)
        : ymul_(ymul), y_to_mm_(y_to_mm), A_(A), B_(B), C_(C), Pd_(Pd), p_conv_(p_conv), pmul_(pmul) {}
    double operator()(double y) const override {
        return family::liq(y, ymul_, y_to_mm_, A_, B_, C_, Pd_, p_conv_, pmul_);
    }

private:
    double ymul_, y_to_mm_, A_, B_, C_, Pd_, p_conv_, pmul_;
};

}  // namespace

double detail::pd_rollins(double b_m, bool print_form) {
    if (b_m >= 0.3) return 3.81 * std::log(b_m) + 5.6;
    // The logarithmic form gives about 1.013 at 0.3 m. Scaling the narrow-pile line by that value
    // joins the two forms, whereas the factor 1.0 leaves a small step.
    const double f = print_form ? 3.81 * std::log(0.3) + 5.6 : 1.0;
    return f * (b_m / 0.3);
}

PyCurve liquefied_sand_rollins(const PyGeom& g, bool pd_print_form) {
    const bool us = g.units == units::System::US;
    const double m_per = us ? M_PER_IN : 1.0;
    double z;
    if (g.liq_buried && g.sigma_v_eff > 0) {
        const double sv = g.sigma_v_eff * (us ? KPA_PER_PSI : 1.0);
        // Recovers an equivalent depth from the stress at 10 kPa per metre, so 50 kPa reads as 5
        // m.
        z = std::max(sv / 10.0, 0.0);
    } else {
        z = std::max(g.x_act, 0.0) * m_per;
    }
    const double b_m = g.b * m_per;
    const auto [A, B, C] = sand_coefs(z);
    const double Pd = detail::pd_rollins(b_m, pd_print_form || g.pd_print_form);
    const double ymul = g.y_mult, pmul = g.p_mult;
    const double y_to_mm = us ? MM_PER_IN : 1000.0;
    const double p_conv = us ? LBIN_PER_KNM : 1.0;

    // The tag values follow the constructor's order; all are doubles, so a swapped pair would
    // still compile.
    auto fn = detail::tag_fn(std::make_shared<LiqRollinsFn>(ymul, y_to_mm, A, B, C, Pd, p_conv, pmul), TagFamily::liq,
                      {ymul, y_to_mm, A, B, C, Pd, p_conv, pmul});
    const double p03_cap = std::min(A * std::pow(B * YMM_CAP, C), P03_CAP);
    const double pu = ((pmul * Pd) * p03_cap) * p_conv;

    // Deflection in millimetres at which A*(B*y)^C reaches 15. At or beyond 150 mm the deflection
    // cap governs instead, and the fixed tables supply the grid.
    const double ycap = (A > 0 && B > 0 && C > 0) ? std::pow(P03_CAP / A, 1.0 / C) / B
                                                  : std::numeric_limits<double>::infinity();
    std::vector<double> pts;
    pts.reserve(PRINT_GRID_N);
    if (0 < ycap && ycap < YMM_CAP) {
        for (int i = 0; i <= 15; ++i) pts.push_back(((ymul * i) * (ycap / y_to_mm)) / 15.0);
        pts.push_back(((ymul * 1.05) * ycap) / y_to_mm);
    } else {
        for (double v : us ? LIQ_CEILING_US : LIQ_CEILING_SI) pts.push_back(v * ymul);
    }
    const auto grid = detail::grid17({std::move(pts)});

    PyCurve c{.p_of_y = std::move(fn), .es_initial = 0.0, .pu = pu};
    c.info.set("A", A);
    c.info.set("B", B);
    c.info.set("C", C);
    c.info.set("Pd", Pd);
    c.info.set("p03_cap", p03_cap);
    c.info.set("grid_cetak", detail::grid_value(grid));
    c.info.set("_vec", Map{{"model", "liq_rollins"},
                           {"ymul", ymul},
                           {"y_to_mm", y_to_mm},
                           {"A", A},
                           {"B", B},
                           {"C", C},
                           {"Pd", Pd},
                           {"p_conv", p_conv},
                           {"pmul", pmul}});
    return c;
}

double liq_rollins_F1_buried(double b, std::string_view units, std::optional<double> sv_kpa) {
    const bool us = units == "US";
    const double b_m = b * (us ? M_PER_IN : 1.0);
    const double Pd = detail::pd_rollins(b_m, true);
    // The stress counts only in US units; in SI the fixed value is used whatever sv_kpa holds.
    if (us && sv_kpa) {
        const auto [A, B, C] = sand_coefs(std::max(*sv_kpa / 10.0, 0.0));
        return (Pd * std::min(A * std::pow(B * YMM_CAP, C), P03_CAP)) * LBIN_PER_KNM;
    }
    return (Pd * LIQ_F1_BURIED) * (us ? LBIN_PER_KNM : 1.0);
}

}  // namespace kelvara::core::pycurves
