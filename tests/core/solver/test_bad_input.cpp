// Bad input ends in an abort reason or a clear error, never in a crash or
// in a non-finite solution reported as converged.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "helpers.h"

namespace kelvara::core::solver {
namespace {

using test::linear_curve;
using test::make_pile;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

void expect_no_false_convergence(const SolveResult& r, const char* label) {
    if (!r.converged) return;
    for (double v : r.y) EXPECT_TRUE(std::isfinite(v)) << label;
}

TEST(BadInput, NonFiniteValuesEndAsSingular) {
    struct Scenario {
        const char* label;
        void (*modify)(SolveArgs&);
    } cases[] = {
        {"NaN distributed load", [](SolveArgs& a) { a.w_dist = std::vector<double>(11, 0.0), (*a.w_dist)[4] = NaN; }},
        {"infinite concentrated force", [](SolveArgs& a) { a.conc_loads = std::vector<ConcLoad>{{3, INF, 0.0}}; }},
        {"NaN couple", [](SolveArgs& a) { a.conc_loads = std::vector<ConcLoad>{{3, 0.0, NaN}}; }},
        {"NaN head shear", [](SolveArgs& a) { a.head_bc.v1 = NaN; }},
        {"infinite head moment", [](SolveArgs& a) { a.head_bc.v2 = INF; }},
        {"NaN thrust", [](SolveArgs& a) { a.Px = NaN; }},
        {"NaN tip shear", [](SolveArgs& a) { a.V0 = NaN; }},
        {"NaN soil movement", [](SolveArgs& a) { a.soil_move = std::vector<double>(11, NaN); }},
        {"NaN tip curve", [](SolveArgs& a) { a.tip_shear_curve = TipCurve{{0.0, 0.0}, {0.01, NaN}}; }},
        {"unknown head kind", [](SolveArgs& a) { a.head_bc.kind = 9; }},
        {"curve with infinite reactions",
         [](SolveArgs& a) {
             pycurves::PyCurve c;
             c.p_of_y = std::make_shared<pycurves::LambdaFn>([](double) { return INF; });
             c.es_initial = INF;
             a.curves[5] = c;
         }},
    };
    for (const Scenario& k : cases) {
        SolveArgs a = make_pile(10, 5.0, 2000.0, linear_curve(256.0), {1, 60.0, 0.0});
        k.modify(a);
        SolveResult r;
        ASSERT_NO_THROW(r = solve_pile(a)) << k.label;
        EXPECT_FALSE(r.converged) << k.label;
        EXPECT_EQ(r.abort_reason, "singular") << k.label;
        EXPECT_FALSE(r.info.at("singular_node").is_none()) << k.label;
        expect_no_false_convergence(r, k.label);
    }
}

// The secant rule of the evaluators counts a NaN reaction as no stiffness:
// the node carries no spring and the solution stays finite.
TEST(BadInput, CurveWithNaNReactionsCountsAsNoSoil) {
    pycurves::PyCurve c;
    c.p_of_y = std::make_shared<pycurves::LambdaFn>([](double) { return NaN; });
    SolveArgs a = make_pile(10, 5.0, 2000.0, linear_curve(256.0), {1, 60.0, 0.0});
    a.curves[5] = c;
    const SolveResult r = solve_pile(a);
    EXPECT_TRUE(r.converged);
    EXPECT_EQ(r.es[5], 0.0);
    expect_no_false_convergence(r, "NaN reactions");
}

TEST(BadInput, CurveThatTurnsNonFiniteLaterStopsTheSolve) {
    // Finite at small deflections, NaN beyond 1 mm, which the secant rule
    // counts as no stiffness.
    pycurves::PyCurve c;
    c.p_of_y = std::make_shared<pycurves::LambdaFn>([](double y) { return y < 0.001 ? 256.0 * y : NaN; });
    c.es_initial = 256.0;
    SolveArgs a = make_pile(10, 5.0, 2000.0, c, {1, 60.0, 0.0});
    const SolveResult r = solve_pile(a);
    EXPECT_FALSE(r.converged);
    // Every node loses its spring after the first pass: the free pile is singular.
    EXPECT_EQ(r.abort_reason, "singular");
    EXPECT_EQ(r.iterations, 2);
}

TEST(BadInput, UnknownHeadKindReportsTheHeadRow) {
    SolveArgs a = make_pile(10, 5.0, 2000.0, linear_curve(256.0), {0, 60.0, 0.0});
    const SolveResult r = solve_pile(a);
    EXPECT_EQ(r.abort_reason, "singular");
    EXPECT_EQ(r.iterations, 1);
    EXPECT_EQ(r.info.at("singular_node"), Value(0));  // row 0 is empty
    EXPECT_EQ(r.y, std::vector<double>(11, 0.0));
    EXPECT_EQ(r.es, std::vector<double>(11, 256.0));
}

TEST(BadInput, ErrorOfThePivotTestBecomesASingularStop) {
    // No soil, a prescribed head deflection, and a NaN stiffness carried in
    // by the starting EI: the pivoted test of the reduced matrix refuses the
    // NaN; the solve reports the system as singular instead of raising.
    SolveArgs a = make_pile(10, 5.0, 2000.0, linear_curve(0.0), {BC_DEFL_SLOPE, 0.01, 0.0});
    a.R_init = std::vector<double>(11, 2000.0);
    (*a.R_init)[6] = NaN;
    SolveResult r;
    ASSERT_NO_THROW(r = solve_pile(a));
    EXPECT_EQ(r.abort_reason, "singular");
    EXPECT_TRUE(r.info.at("singular_pivot").is_real());
    EXPECT_TRUE(std::isnan(r.info.at("singular_pivot").as_real()));
}

}  // namespace
}  // namespace kelvara::core::solver
