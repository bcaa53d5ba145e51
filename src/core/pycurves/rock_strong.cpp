/*
 * Derives the two slopes, the corner y1 and the break point from width and strength, then passes
 * them to the shared family formula. The same nine numbers go into the evaluator and into its tag.
 */
#include "core/pycurves/rock_strong.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "core/pycurves/families.h"
#include "core/pycurves/grid.h"

namespace kelvara::core::pycurves {

double detail::StrongRockFn::eval(const Prm& q, double y) {
    return family::strong(y, q.ymul, q.y1, q.es1, q.y_break, q.p_break, q.p1, q.es2, q.pmul, q.pu);
}

PyCurve strong_rock(const PyGeom& g, double qu) {
    const double b = g.b;
    const double su = qu / 2.0;
    const double pu = b * su;
    const double es1 = 2000.0 * su;
    const double es2 = 100.0 * su;
    const double y1 = 0.0004 * b;
    const double pmul = g.p_mult, ymul = g.y_mult;
    const double p1 = es1 * y1;
    // Deflection at which the second segment reaches pu. For b = 1 and su = 1000: y1 = 0.0004, p1
    // = 800, and yu = 0.0004 + 200/100000 = 0.0024.
    const double yu = es2 > 0 ? y1 + ((pu - p1) / es2) : 0.0;
    const double p_break = (0.5 * std::max(g.sigma_v_eff, 0.0)) * b;
    // Placed just past yu so that rounding does not put the last grid point, yu itself, beyond the
    // break. Without a second segment the break moves to infinity.
    const double y_break = yu > y1 ? yu * 1.000000000001 : std::numeric_limits<double>::infinity();

    // A zero y-multiplier reads as 1 throughout, the reaction included.
    const double s = ymul != 0.0 ? ymul : 1.0;
    // Both lists are positional and must keep the same order.
    auto fn = detail::tag_fn(
        std::make_shared<detail::StrongRockFn>(detail::StrongRockFn::Prm{s, y1, es1, y_break, p_break, p1, es2, pmul, pu}),
        TagFamily::strong, {s, y1, es1, y_break, p_break, p1, es2, pmul, pu});

    std::optional<std::vector<double>> grid;
    if (yu > y1 && y1 > 0) {
        std::vector<double> pts;
        for (int k = 0; k <= 15; ++k) pts.push_back(s * (y1 + (k * (yu - y1)) / 15.0));
        grid = detail::grid17({{0.0}, std::move(pts)});
    }

    PyCurve c{.p_of_y = std::move(fn), .es_initial = (pmul * es1) / s, .pu = pmul * pu};
    c.info.set("su", su);
    c.info.set("pu", pu);
    c.info.set("es1", es1);
    c.info.set("es2", es2);
    c.info.set("y1", y1);
    c.info.set("grid_cetak", detail::grid_value(grid));
    return c;
}

}  // namespace kelvara::core::pycurves
