// The Reese, Cox and Koop sand curve (model "sand_reese"): an initial line
// k*x*y capping a parabola C*y^(1/n), a straight line from m to u and the
// plateau pu, with the ultimate resistance from the sand wedges.
#pragma once

#include <optional>

#include "core/base/value.h"
#include "core/pycurves/curve_fn.h"
#include "core/pycurves/py_records.h"
#include "core/soil_physics/reese_chart.h"

namespace kelvara::core::pycurves {

using soil_physics::interp_chart;
using soil_physics::reese_AB;

namespace detail {
// The evaluation function of one Reese sand branch (family "sand"). The
// grouped evaluators rebuild it from the tag or "_vec" parameters, so eval()
// is the one definition of the arithmetic.
class SandReeseFn final : public CurveFn {
public:
    struct Prm {
        double ymul, ym, yu, C, n, pm, m_slope, pu, es0, pmul;
    };
    explicit SandReeseFn(const Prm& p) : p_(p) {}
    double operator()(double y) const override { return eval(p_, y); }
    const Prm& prm() const { return p_; }

    static double eval(const Prm& q, double y);

private:
    Prm p_;
};

// A branch and its info map (keys up to "_vec").
struct ReeseSandPofy {
    CurveFnPtr fn;
    Map info;
};

// The curve of one branch for the ultimate resistance ps and chart
// coefficients A, B; the zero branch when A*ps or ps is not positive.
ReeseSandPofy reese_sand_pofy(double ps, double A, double B, double b, double es0, double pmul, double ymul,
                              double yscale = 1.0);
}  // namespace detail

// The node's curve. es0 absent: k * x_act; alpha absent: phi/2; yscale
// multiplies the characteristic deflections (enhanced option).
PyCurve sand_reese(const PyGeom& g, double phi, double k, double K0 = 0.4, std::optional<double> es0 = std::nullopt,
                   std::optional<double> alpha = std::nullopt, double yscale = 1.0);

}  // namespace kelvara::core::pycurves
