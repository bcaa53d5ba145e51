/*
 * Scales strength and modulus with depth to get the ultimate resistance pur and the initial
 * modulus Mir, then finds the deflection yA that ends the initial line. Non-positive pur, Mir or
 * yrm leads to an early zero curve, so the power and the division for yA see positive values only.
 */
#include "core/pycurves/rock_weak.h"

#include "core/pycurves/families.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/pycurves/grid.h"

namespace kelvara::core::pycurves {

double detail::WeakRockFn::eval(const Prm& q, double y) {
    return family::weak(y, q.ymul, q.yA, q.Mir, q.pur, q.yrm, q.pmul, family::EXPONENTS);
}

PyCurve weak_rock(const PyGeom& g, double qu, double Eir, double rqd, double eps_rm) {
    const double b = g.b;
    const double x = g.x_layer ? *g.x_layer : g.x_act;
    const double xr = std::max(x, 0.0);
    // Falls from 1 at rqd = 0 to one third at rqd = 100; the clamp holds it there for values
    // outside that range.
    const double alpha_r = std::min(std::max(1.0 - 0.6666666666666666 * (rqd / 100.0), 0.3333333333333333), 1.0);
    double pur, kir;
    // The two cases join without a jump: at xr = 3b the factors are 1 + 1.4*3 = 5.2 and 100 + 400
    // = 500.
    if (xr <= 3.0 * b) {
        pur = ((alpha_r * qu) * b) * (1.0 + 1.4 * (xr / b));
        kir = 100.0 + 400.0 * (xr / (3.0 * b));
    } else {
        pur = ((5.2 * alpha_r) * qu) * b;
        kir = 500.0;
    }
    const double Mir = kir * Eir;
    const double yrm = (eps_rm > 0 ? eps_rm : 0.0005) * b;
    const double pmul = g.p_mult, ymul = g.y_mult;

    if (pur <= 0 || Mir <= 0 || yrm <= 0) {
        PyCurve z{.p_of_y = zero_fn(), .es_initial = Mir, .pu = 0.0};
        z.info.set("_vec", Map{{"model", "zero"}});
        return z;
    }

    // Where the line Mir*y meets (pur/2)*(y/yrm)^0.25. For pur = 1000, yrm = 0.0001 and Mir =
    // 5000000, yA is 0.0001 and both give 500.
    const double yA = std::pow(pur / ((2.0 * std::pow(yrm, 0.25)) * Mir), 1.3333333333333333);
    auto fn = detail::tag_fn(std::make_shared<detail::WeakRockFn>(detail::WeakRockFn::Prm{ymul, yA, Mir, pur, yrm, pmul}), TagFamily::weak,
                      {ymul, yA, Mir, pur, yrm, pmul});

    // That power law reaches pur at 16*yrm, since 16^0.25 = 2.
    const double d = 16.0 * yrm - yA;
    const double s = ymul != 0.0 ? ymul : 1.0;
    std::optional<std::vector<double>> grid;
    if (yrm > 0 && d > 0) {
        std::vector<double> fine, coarse;
        for (int k = 0; k <= 5; ++k) fine.push_back(s * (yA + (k * d) / 50.0));
        // Starts at 2 because the fine points already end at yA + d/10.
        for (int k = 2; k <= 10; ++k) coarse.push_back(s * (yA + (k * d) / 10.0));
        grid = detail::grid17({{0.0}, std::move(fine), std::move(coarse), {(s * 20.0) * yrm}});
    }

    PyCurve c{.p_of_y = std::move(fn), .es_initial = (pmul * Mir) / s, .pu = pmul * pur};
    c.info.set("pur", pur);
    c.info.set("Mir", Mir);
    c.info.set("yrm", yrm);
    c.info.set("yA", yA);
    c.info.set("alpha_r", alpha_r);
    c.info.set("kir", kir);
    c.info.set("es_line_takskala", true);
    c.info.set("grid_cetak", detail::grid_value(grid));
    // The order here differs from the tag's, where yA comes second, so the two lists cannot be
    // swapped.
    c.info.set("_vec", Map{{"model", "weak_rock"},
                           {"ymul", ymul},
                           {"Mir", Mir},
                           {"pur", pur},
                           {"yrm", yrm},
                           {"yA", yA},
                           {"pmul", pmul}});
    return c;
}

}  // namespace kelvara::core::pycurves
