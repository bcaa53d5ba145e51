/*
 * Turns a subgrade modulus into a straight p-y line: the modulus times the width gives the slope
 * es, which the tagged ElasticFn evaluates with the multipliers applied. The same substituted
 * y-multiplier scales the printed grid, so the grid and the branch agree.
 */
#include "core/pycurves/elastic.h"

#include <limits>
#include <optional>
#include <vector>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/pycurves/grid.h"

namespace kelvara::core::pycurves {

PyCurve elastic_subgrade(const PyGeom& g, double Es) {
    if (Es < 0)
        throw ValueError("Elastic subgrade: the subgrade modulus must be zero or greater (entered " +
                         repr_float(Es) + ").");
    const double pmul = g.p_mult;
    const double ymul = g.y_mult;
    const double es = Es * g.b;

    // A zero y-multiplier reads as 1 throughout, the reaction included.
    const double m = ymul != 0.0 ? ymul : 1.0;
    auto fn = detail::tag_fn(std::make_shared<detail::ElasticFn>(pmul, es, m), TagFamily::elastic, {pmul, es, m});

    // Printed deflections: 0 to 0.2*b in 16 equal steps, times the y-multiplier.
    std::optional<std::vector<double>> grid;
    if (g.b > 0) {
        std::vector<double> piece;
        piece.reserve(PRINT_GRID_N);
        for (int i = 0; i < PRINT_GRID_N; ++i) piece.push_back((((i * 0.2) * g.b) * m) / 16.0);
        grid = detail::grid17({std::move(piece)});
    }

    PyCurve cv{.p_of_y = std::move(fn)};
    cv.es_initial = ymul != 0.0 ? (pmul * es) / ymul : es;
    // The infinite ultimate makes tag_initial_line return this curve unchanged, so es_initial
    // keeps its multipliers: pmul 0.8, es 500 and ymul 2 leave 200.
    cv.pu = std::numeric_limits<double>::infinity();
    cv.info.set("Es", es);
    cv.info.set("k_subgrade", Es);
    cv.info.set("grid_cetak", detail::grid_value(grid));
    return cv;
}

}  // namespace kelvara::core::pycurves
