// Tip springs in every tip spring mode, and the stop of an iteration whose
// deflection runs away.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string_view>

#include "helpers.h"

namespace kelvara::core::solver {
namespace {

using test::linear_curve;
using test::make_pile;

struct TipCase {
    const char* label;
    SolveArgs a;
    std::optional<double> y_head;  // head deflection where a figure is known
};

// Tip springs stiff against the pile: each would feed a lagging error back
// amplified.
std::vector<TipCase> tip_cases() {
    std::vector<TipCase> t;
    // Spring times tip compliance about three: a lagging spring force
    // triples every error.
    SolveArgs shorter = make_pile(50, 5.0, 1.0e5, linear_curve(2000.0 * 0.6), {BC_SHEAR_MOMENT, 100.0, 0.0});
    shorter.tip_shear_spring = 5000.0;
    t.push_back({"5 m pile on a linear tip spring", shorter, 0.0558349});
    // The tip moves a few micrometres, on the steep start of its curve.
    SolveArgs length_value = make_pile(60, 30.0, 2.0e6, linear_curve(1200.0), {BC_SHEAR_MOMENT, 100.0, 0.0});
    length_value.tip_shear_curve = TipCurve{{0.0, 0.0}, {0.001, 1000.0}, {0.01, 1500.0}};
    t.push_back({"30 m pile on a stiff tip curve", length_value, std::nullopt});
    // A tip moment curve well below the pile's own EI / L.
    SolveArgs moment_value = shorter;
    moment_value.tip_shear_spring.reset();
    moment_value.tip_moment_curve = TipCurve{{0.0, 0.0}, {0.002, 5.0}, {0.02, 10.0}};
    t.push_back({"tip moment curve", moment_value, std::nullopt});
    SolveArgs both_curves = shorter;
    both_curves.tip_moment_curve = TipCurve{{0.0, 0.0}, {0.002, 20.0}, {0.02, 40.0}};
    t.push_back({"tip spring and tip moment curve", both_curves, std::nullopt});
    // The element solve of shear-flexible piles.
    SolveArgs shear_flexible = make_pile(40, 8.0, 1.0e5, linear_curve(1200.0), {BC_SHEAR_MOMENT, 100.0, 0.0});
    shear_flexible.shear_flex = std::vector<double>(41, 1e-3);
    shear_flexible.tip_shear_curve = length_value.tip_shear_curve;
    t.push_back({"shear-flexible pile on a stiff tip curve", shear_flexible, std::nullopt});
    SolveArgs shear_flexible_moment = moment_value;
    shear_flexible_moment.shear_flex = std::vector<double>(51, 1e-3);
    shear_flexible_moment.tip_moment_curve = TipCurve{{0.0, 0.0}, {0.002, 100.0}, {0.02, 200.0}};
    t.push_back({"shear-flexible pile on a stiff tip moment curve", shear_flexible_moment, std::nullopt});
    return t;
}

// Whatever form a mode gives the tip springs, the iteration converges, and
// to the answer of the springs in the matrix unless the mode takes the tip
// slope one-sided.
TEST(TipSprings, EveryModeConvergesToItsAnswer) {
    for (const auto& [label, a, y_head] : tip_cases()) {
        SolveArgs m = a;
        m.tip_spring_mode = "matriks";
        const SolveResult matrix_mode = solve_pile(m);
        ASSERT_TRUE(matrix_mode.converged) << label;
        if (y_head) {
            EXPECT_NEAR(matrix_mode.y[0], *y_head, 5e-8) << label;
        }
        for (const char* mode : {"", "rhs_pusat", "sepihak"}) {  // "" is the default mode
            SolveArgs b = a;
            b.tip_spring_mode = mode;
            const SolveResult r = solve_pile(b);
            SCOPED_TRACE(testing::Message() << label << ", mode '" << mode << "'");
            EXPECT_EQ(r.abort_reason, "");
            EXPECT_TRUE(r.converged) << "after " << r.iterations << " passes, head " << r.y[0];
            if (!r.converged) continue;
            // The one-sided tip slope of the finite-difference solve has an
            // answer of its own (the next test).
            if (std::string_view(mode) == "sepihak" && a.tip_moment_curve && !a.shear_flex) continue;
            for (std::size_t k = 0; k < r.y.size(); ++k) EXPECT_NEAR(r.y[k], matrix_mode.y[k], a.tol) << k;
            if (y_head) {
                EXPECT_NEAR(r.y[0], *y_head, 5e-8);
            }
        }
    }
}

// The one-sided mode keeps its own tip slope: on a soft tip moment curve,
// where the lagging form converged too, it ends where that form ended, away
// from the central slope of the matrix form.
TEST(TipSprings, OneSidedSlopeKeepsItsAnswer) {
    SolveArgs a = make_pile(50, 5.0, 1.0e5, linear_curve(2000.0 * 0.6), {BC_SHEAR_MOMENT, 100.0, 0.0});
    a.tip_moment_curve = TipCurve{{0.0, 0.0}, {0.002, 2.0}, {0.02, 4.0}};
    a.tip_spring_mode = "sepihak";
    const SolveResult r = solve_pile(a);
    ASSERT_TRUE(r.converged);
    EXPECT_NEAR(r.y[0], 0.05754194823, a.tol);  // the lagging form's answer
    a.tip_spring_mode = "matriks";
    EXPECT_GT(std::fabs(r.y[0] - solve_pile(a).y[0]), 4.0 * a.tol);
}

// A head load beyond what the soil can carry: each pass softens the springs
// further and the deflection grows without bound. The solve stops as soon
// as a pass moves the pile by more than its length, with or without a
// deflection limit, instead of running on until the springs vanish in
// rounding and the runaway deflection passes as converged.
TEST(Runaway, LoadBeyondTheSoilIsAnExcessiveDeflection) {
    for (std::optional<double> bound : {std::optional<double>{}, std::optional<double>{0.5}}) {
        SolveArgs a = make_pile(50, 10.0, 5.0e4, test::softening(3000.0, 60.0), {BC_SHEAR_MOMENT, 2000.0, 0.0});
        a.max_deflection = bound;
        const SolveResult r = solve_pile(a);
        SCOPED_TRACE(bound ? "with a limit" : "without a limit");
        EXPECT_FALSE(r.converged);
        EXPECT_EQ(r.abort_reason, "excessive_deflection");
        EXPECT_GT(r.max_dy, a.length);
        EXPECT_LE(r.iterations, 10);  // before the limit rule acts
    }
    // Within what the soil carries the same pile converges.
    SolveArgs a = make_pile(50, 10.0, 5.0e4, test::softening(3000.0, 60.0), {BC_SHEAR_MOMENT, 90.0, 0.0});
    EXPECT_TRUE(solve_pile(a).converged);
}

}  // namespace
}  // namespace kelvara::core::solver
