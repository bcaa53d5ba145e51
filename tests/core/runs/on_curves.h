// A state's nodes read against their own p-y curves, from the curves
// themselves and not through the solver's check: shared by the tests that
// judge shown solutions.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/model/pile_model.h"
#include "core/solver/solve_result.h"

namespace kelvara::core::runs::test {

// The reaction the soil gives at deflection y, as a result shows it (against
// the deflection): the held modulus of the curve's small-deflection band
// inside the band, the curve's own law outside.
inline double soil_reaction(const pycurves::PyCurve& c, double y) {
    const double a = std::fabs(y);
    const Value* band = c.info.get("es_hold_y");
    const Value* held = c.info.get(y < 0.0 && c.info.contains("es_hold_val_up") ? "es_hold_val_up" : "es_hold_val");
    const bool in_band = band != nullptr && band->is_number() && held != nullptr && held->is_number() &&
                         held->to_double() > 0.0 && a > 0.0 && a <= band->to_double();
    const double size = in_band ? held->to_double() * a : c.p(y);
    return -std::copysign(size, y);
}

// The nodes of a solved state whose reaction lies off their curve by more
// than the tolerance explains: the secant's change over a tolerance of
// deflection, and the curve's own change there (which takes in a band's edge
// within the tolerance), both twice over.
inline std::vector<std::string> nodes_off_their_curves(const model::PileModel& m, const solver::SolveResult& s) {
    const double tol = s.diagnostics.convergence_tol;
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.y.size(); ++i) {
        const pycurves::PyCurve& c = *m.curves[i];
        const double y = s.y[i], p = soil_reaction(c, y);
        const double spread = std::max(std::fabs(soil_reaction(c, y + tol) - p), std::fabs(soil_reaction(c, y - tol) - p));
        const double allowed = 2.0 * (std::fabs(s.es[i]) * tol + spread) + 1e-9 * std::fabs(p);
        if (std::fabs(s.soil_p[i] - p) > allowed)
            out.push_back("node " + std::to_string(i) + " (depth " + std::to_string(s.depth[i]) + "): reaction " +
                          std::to_string(s.soil_p[i]) + " where its curve gives " + std::to_string(p) + " at " +
                          std::to_string(y));
    }
    return out;
}

}  // namespace kelvara::core::runs::test
