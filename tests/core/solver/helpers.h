// Piles and curves for the solver tests.
#pragma once

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "core/pycurves/clay_soft.h"
#include "core/pycurves/clay_stiff_nfw.h"
#include "core/pycurves/sand_reese.h"
#include "core/pycurves/curve_fn.h"
#include "core/pycurves/elastic.h"
#include "core/solver/solver.h"

namespace kelvara::core::solver::test {

// A linear spring p = k * y per unit length.
inline pycurves::PyCurve linear_curve(double k) {
    pycurves::PyCurve c;
    c.p_of_y = std::make_shared<pycurves::LambdaFn>([k](double y) { return k * y; });
    c.es_initial = k;
    return c;
}

// A spring that softens: p = pu * tanh(k y / pu).
inline pycurves::PyCurve softening(double k, double pu) {
    pycurves::PyCurve c;
    c.p_of_y = std::make_shared<pycurves::LambdaFn>([k, pu](double y) { return pu * std::tanh(k * y / pu); });
    c.es_initial = k;
    c.pu = pu;
    return c;
}

// Soft clay (Matlock) at depth x below the surface, SI units.
inline pycurves::PyCurve clay_soil(double x, double b = 0.6) {
    pycurves::PyGeom g;
    g.b = b;
    g.x_act = x;
    g.x_eq = x;
    g.sigma_v_eff = 8.0 * x;
    g.gamma_eff_avg = 8.0;
    return pycurves::soft_clay_matlock(g, 30.0 + 5.0 * x, 0.01);
}

// Reese sand and stiff clay without free water at depth x, SI units.
inline pycurves::PyGeom geom(double x, double b = 0.6) {
    pycurves::PyGeom g;
    g.b = b;
    g.x_act = x;
    g.x_eq = x;
    g.sigma_v_eff = 9.0 * x;
    g.gamma_eff_avg = 9.0;
    return g;
}
inline pycurves::PyCurve sand_layer(double x) { return pycurves::sand_reese(geom(x), 34.0, 16000.0); }
inline pycurves::PyCurve stiff_clay_curve(double x) { return pycurves::stiff_clay_no_free_water(geom(x), 120.0, 0.005); }

// A pile whose curve at depth x comes from `curve_at`.
template <class F>
SolveArgs pile_in_soil(std::int64_t N, double L, double EI, HeadBC bc, F curve_at) {
    SolveArgs a;
    a.EI.assign(N + 1, EI);
    a.b.assign(N + 1, 0.6);
    for (std::int64_t m = 0; m <= N; ++m) a.curves.push_back(curve_at(L * m / N));
    a.length = L;
    a.head_bc = bc;
    return a;
}

// A uniform pile of N elements.
inline SolveArgs make_pile(std::int64_t N, double L, double EI, const pycurves::PyCurve& c, HeadBC bc = {1, 100.0, 0.0}) {
    SolveArgs a;
    a.EI.assign(N + 1, EI);
    a.b.assign(N + 1, 0.6);
    a.curves.assign(N + 1, c);
    a.length = L;
    a.head_bc = bc;
    return a;
}

// A pile on soft clay with depth-dependent curves.
inline SolveArgs clay_pile(std::int64_t N, double L, double EI, HeadBC bc) {
    SolveArgs a;
    a.EI.assign(N + 1, EI);
    a.b.assign(N + 1, 0.6);
    for (std::int64_t m = 0; m <= N; ++m) a.curves.push_back(clay_soil(L * m / N));
    a.length = L;
    a.head_bc = bc;
    return a;
}

inline bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
inline bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!same_bits(a[i], b[i])) return false;
    return true;
}

}  // namespace kelvara::core::solver::test
