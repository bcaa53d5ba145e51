// The p-y modification table: rows in effect, multipliers at a depth,
// scaling of one curve and the curves of a load case with soil movement.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/base/errors.h"
#include "core/base/settings.h"
#include "core/model/py_multipliers.h"
#include "core/soil_models/curve_factory.h"
#include "core/soil_physics/loading.h"

namespace kelvara::core::model {
namespace {

// Each triple is depth, p-multiplier, y-multiplier. Rows are stored exactly in the order written,
// without sorting, so a test can build shuffled tables and repeated depths on purpose.
std::vector<PyModifier> modifiers(std::initializer_list<std::array<double, 3>> rows) {
    std::vector<PyModifier> out;
    for (const auto& r : rows) out.push_back(PyModifier{r[0], r[1], r[2]});
    return out;
}

TEST(PyMultAt, InterpolatesBetweenRowsAndLeavesOutsideAlone) {
    // Depth 1.0 is halfway between the rows, so each factor is 1 + 0.5·(2 − 1) = 1.5.
    const auto mods = modifiers({{0.0, 1.0, 1.0}, {2.0, 2.0, 2.0}});
    EXPECT_EQ(detail::py_mult_at(mods, 1.0), (detail::PyMultipliers{1.5, 1.5}));
    EXPECT_EQ(detail::py_mult_at(mods, 2.0), (detail::PyMultipliers{2.0, 2.0}));
    // Past the last row the factors drop back to 1 instead of holding the row's 2.0; an empty
    // table gives the same neutral pair.
    EXPECT_EQ(detail::py_mult_at(mods, 3.0), (detail::PyMultipliers{1.0, 1.0}));
    EXPECT_EQ(detail::py_mult_at({}, 1.0), (detail::PyMultipliers{1.0, 1.0}));

    const auto ascending = modifiers({{1.0, 0.5, 3.0}, {4.0, 1.0, 1.0}});
    EXPECT_EQ(detail::py_mult_at(ascending, 0.5), (detail::PyMultipliers{1.0, 1.0}));
    // A depth 1e-13 short of the first row still counts as on it, so rounding in a node depth does
    // not lose the row's factors. At 0.5, well above the row, the pair stays neutral.
    EXPECT_EQ(detail::py_mult_at(ascending, 1.0 - 1e-13), (detail::PyMultipliers{0.5, 3.0}));
    EXPECT_EQ(detail::py_mult_at(ascending, 1.0), (detail::PyMultipliers{0.5, 3.0}));
    // Stored order does not matter.
    const auto shuffled = modifiers({{4.0, 1.0, 1.0}, {1.0, 0.5, 3.0}});
    for (double d : {0.5, 1.0, 2.2, 3.9, 4.0, 5.0}) EXPECT_EQ(detail::py_mult_at(shuffled, d), detail::py_mult_at(ascending, d)) << d;
}

TEST(PyMultAt, RepeatedDepthMakesAStep) {
    // Two rows at depth 2.0 make p jump from 0.5 to 0.8. Between 2.0 and 4.0 the second of them is
    // the starting point, so depth 3.0 gives 0.8 + 0.5·0.2 = 0.9.
    const auto mods = modifiers({{0.0, 1.0, 1.0}, {2.0, 0.5, 1.0}, {2.0, 0.8, 1.0}, {4.0, 1.0, 1.0}});
    EXPECT_EQ(detail::py_mult_at(mods, 2.0).pm, 0.5);  // the interpolation ends on the row stored first
    EXPECT_EQ(detail::py_mult_at(mods, 3.0).pm, 0.8 + 0.5 * (1.0 - 0.8));  // and starts again from the last
    // With the repeated depth at the start of the table, the row stored first answers at that
    // exact depth.
    const auto header = modifiers({{1.0, 0.3, 1.0}, {1.0, 0.6, 1.0}, {2.0, 1.0, 1.0}});
    EXPECT_EQ(detail::py_mult_at(header, 1.0).pm, 0.3);
    // With the repeated depth at the end it is the row stored last that answers: 0.6, not 0.3.
    // Changing how ties are searched can easily flip one of these two cases.
    const auto tail = modifiers({{0.0, 1.0, 1.0}, {2.0, 0.3, 1.0}, {2.0, 0.6, 1.0}});
    EXPECT_EQ(detail::py_mult_at(tail, 2.0).pm, 0.6);
}

TEST(ActivePymods, SwitchAndRowChecks) {
    Project p;
    p.py_modifiers = modifiers({{0.0, 1.0, 1.0}, {1.0, 1.0, 1.0}, {2.0, -0.5, 1.0}});
    EXPECT_TRUE(detail::active_pymods(p).empty());  // switch off: not even validated
    p.options.use_py_modifiers = true;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Scenario {
        std::vector<PyModifier> rows;
        const char* message;
    };
    // Messages count rows from 1 and name the first factor that fails. NaN must be refused for
    // both factors, which a plain "less than zero" test would let through, and infinity is refused
    // for y. A large p-multiplier such as 1234567 passes, so the last case reports row 3.
    const Scenario cases[] = {
        {modifiers({{0.0, 1.0, 1.0}, {1.0, 1.0, 1.0}, {2.0, -0.5, 1.0}}),
         "p-y modification factors, row 3: the p-multiplier must be zero or greater (entered -0.5)."},
        {modifiers({{0.0, 1.0, 0.0}}),
         "p-y modification factors, row 1: the y-multiplier must be greater than zero (entered 0)."},
        {modifiers({{0.0, nan, 1.0}}),
         "p-y modification factors, row 1: the p-multiplier must be zero or greater (entered nan)."},
        {modifiers({{0.0, 1.0, nan}}),
         "p-y modification factors, row 1: the y-multiplier must be greater than zero (entered nan)."},
        {modifiers({{0.0, 1.0, INFINITY}}),
         "p-y modification factors, row 1: the y-multiplier must be greater than zero (entered inf)."},
        {modifiers({{0.0, 1.0, 1.0}, {1.0, 1234567.0, 2.0}, {2.0, 1.0, -1.0}}),
         "p-y modification factors, row 3: the y-multiplier must be greater than zero (entered -1)."},
    };
    for (const Scenario& k : cases) {
        p.py_modifiers = k.rows;
        try {
            detail::active_pymods(p);
            // Reached when nothing was thrown. It records the failure without leaving the loop, so
            // the remaining cases still run.
            ADD_FAILURE() << k.message;
        } catch (const ValueError& e) {
            EXPECT_EQ(std::string(e.what()), k.message);
        }
    }
    // A p-multiplier of exactly zero is allowed, unlike a y-multiplier of zero. The depths run
    // downwards here because sorting is no condition for a valid table.
    p.py_modifiers = modifiers({{3.0, 0.0, 2.0}, {1.0, 1.0, 1.0}});
    const auto ok = detail::active_pymods(p);
    ASSERT_EQ(ok.size(), 2u);
    EXPECT_EQ(double(ok[0].depth), 3.0);  // stored order kept
}

// The stress agrees with the geometry: 8.0 average effective unit weight times 3.0 depth gives
// 24.0.
pycurves::PyCurve clay_soil() {
    pycurves::PyGeom g;
    g.b = 0.6;
    g.x_act = 3.0;
    g.x_eq = 3.0;
    g.sigma_v_eff = 24.0;
    g.gamma_eff_avg = 8.0;
    return soil_models::build_curve("soft_clay", Map{{"cu", 20.0}, {"eps50", 0.01}}, g);
}

TEST(ApplyPyMult, UnitMultipliersKeepTheCurve) {
    const pycurves::PyCurve c = clay_soil();
    // An empty result means there is nothing to scale and the caller goes on with its own curve.
    // Deviations of 1e-13 count as 1, while 1e-11 in one factor is enough to build a scaled curve.
    EXPECT_FALSE(detail::apply_py_mult(c, 1.0, 1.0));
    EXPECT_FALSE(detail::apply_py_mult(c, 1.0 + 1e-13, 1.0 - 1e-13));
    EXPECT_TRUE(detail::apply_py_mult(c, 1.0 + 1e-11, 1.0));
}

TEST(ApplyPyMult, SoftClayTwiceTwice) {
    const pycurves::PyCurve c = clay_soil();
    ASSERT_TRUE(c.info.contains("_vec"));
    const auto s = detail::apply_py_mult(c, 2.0, 2.0);
    ASSERT_TRUE(s);
    // Scaling follows p_new(y) = pm·p(y/ym): at y = 0.02 the result is twice the source's
    // resistance at 0.01. The initial slope changes by pm/ym, here 2/2, and so stays as it was.
    for (double y : {1e-4, 0.003, 0.02, 0.5}) EXPECT_EQ(s->p(y), 2.0 * c.p(y / 2.0)) << y;
    EXPECT_EQ(s->es_initial, c.es_initial);
    EXPECT_EQ(s->pu, 2.0 * c.pu);
    EXPECT_FALSE(s->info.contains("_vec"));
    EXPECT_FALSE(s->p_of_y->tag());  // a wrapper carries no vector tag
    EXPECT_TRUE(c.info.contains("_vec"));  // the source is untouched
    const List& g0 = c.info.at("grid_cetak").as_list();
    const List& g1 = s->info.at("grid_cetak").as_list();
    ASSERT_EQ(g0.size(), g1.size());
    for (std::size_t i = 0; i < g0.size(); ++i) EXPECT_EQ(g1[i].to_double(), g0[i].to_double() * 2.0);
    EXPECT_EQ(s->info.at("es_hold_y").to_double(), c.info.at("es_hold_y").to_double() * 2.0);
    // The hold value of soft clay is a floor: 1/ym.
    EXPECT_EQ(s->info.at("es_hold_val").to_double(), (c.info.at("es_hold_val").to_double() * 1.0) / 2.0);
}

// The main branch holds its es_max value, so the held stiffness scales by pm/ym like a cap. The
// `_up` branch holds 60 against a maximum of 5000, so it is a floor and scales by 1/ym alone.
TEST(ApplyPyMult, HoldValueFrozenCapOrFloor) {
    pycurves::PyCurve c;
    c.p_of_y = std::make_shared<pycurves::LambdaFn>([](double y) { return 100.0 * y; });
    c.p_up_of_y = std::make_shared<pycurves::LambdaFn>([](double y) { return 50.0 * y; });
    c.pu = 10.0;
    c.es_initial = 100.0;
    c.info = Map{{"es_max", 5000.0}, {"es_hold_val", 5000.0}, {"es_max_up", 5000.0}, {"es_hold_val_up", 60.0},
                 {"es_seed", 300.0}, {"y_akhir_lunak", 0.25}, {"es_hold_y", 0.0}, {"lain", "x"}};
    const auto s = detail::apply_py_mult(c, 3.0, 2.0);
    ASSERT_TRUE(s);
    // 5000·3/2 = 7500. EXPECT_EQ compares doubles exactly, so the expected values multiply first
    // and divide second, and a reordered calculation could differ in the last bit.
    EXPECT_EQ(s->info.at("es_hold_val").to_double(), (5000.0 * 3.0) / 2.0);
    EXPECT_EQ(s->info.at("es_max").to_double(), (5000.0 * 3.0) / 2.0);
    EXPECT_EQ(s->info.at("es_hold_val_up").to_double(), (60.0 * 1.0) / 2.0);
    EXPECT_EQ(s->info.at("es_max_up").to_double(), (5000.0 * 3.0) / 2.0);
    EXPECT_EQ(s->info.at("es_seed").to_double(), (300.0 * 3.0) / 2.0);
    // A deflection stretches with ym alone: 0.25·2 = 0.5. Entries with no scaling rule, such as
    // the text below, pass through unchanged.
    EXPECT_EQ(s->info.at("y_akhir_lunak").to_double(), 0.5);
    EXPECT_EQ(s->info.at("es_hold_y").to_double(), 0.0);
    EXPECT_EQ(s->info.at("lain").as_text(), "x");
    // A negative deflection is read from `p_up_of_y` by its magnitude: 0.4/2 = 0.2, 50·0.2 = 10,
    // times 3 is 30.
    EXPECT_EQ(s->p(-0.4), 3.0 * (50.0 * 0.2));  // both branches scaled
    EXPECT_EQ(s->es_initial, (100.0 * 3.0) / 2.0);
    EXPECT_EQ(s->pu, 30.0);
}

TEST(ApplyPyMult, InitialLineOfThe2022Generation) {
    pycurves::PyCurve c;
    c.p_of_y = std::make_shared<pycurves::LambdaFn>([](double y) { return std::min(400.0 * y, 10.0); });
    c.pu = 10.0;
    c.es_initial = 400.0;
    c.info = Map{{"es_line_takskala", true}};
    // With the switch at its default the slope itself is scaled, 400·0.5/2 = 100, and no separate
    // line slope is recorded.
    const auto newer = detail::apply_py_mult(c, 0.5, 2.0);
    EXPECT_EQ(newer->es_initial, (400.0 * 0.5) / 2.0);
    EXPECT_EQ(newer->es_line_scaled, 0.0);
    // The override lasts to the end of the test, so every check below runs with the switch off.
    // The flagged curve then keeps es_initial at 400 and carries the scaled 100 in es_line_scaled.
    settings::ScopedOverride older(soil_physics::PY_2026, false);
    const auto b22 = detail::apply_py_mult(c, 0.5, 2.0);
    EXPECT_EQ(b22->es_initial, 400.0);
    EXPECT_EQ(b22->es_line_scaled, (400.0 * 0.5) / 2.0);
    // Without the flag, or with an unbounded ultimate, the line is scaled.
    c.info = Map{{"x", 1.0}};
    // Without the flag es_initial still stays at 400, but es_line_scaled remains 0. An infinite pu
    // brings the scaled es_initial back even though the switch is off.
    EXPECT_EQ(detail::apply_py_mult(c, 0.5, 2.0)->es_line_scaled, 0.0);
    EXPECT_EQ(detail::apply_py_mult(c, 0.5, 2.0)->es_initial, 400.0);
    c.pu = INFINITY;
    EXPECT_EQ(detail::apply_py_mult(c, 0.5, 2.0)->es_initial, (400.0 * 0.5) / 2.0);
}

pycurves::PyCurve with_basis(double pm, double ym) {
    pycurves::PyCurve f;
    f.p_of_y = std::make_shared<pycurves::LambdaFn>([](double y) { return 1000.0 * std::sqrt(y); });
    f.pu = 50.0;
    f.info = Map{{"pu", 50.0}};
    // The dereference needs multipliers that differ from 1, since unit factors give an empty
    // result. The basis then keeps the unscaled curve beside the factors that were applied to it.
    pycurves::PyCurve s = *detail::apply_py_mult(f, pm, ym);
    s.basis_pmym = std::make_shared<const pycurves::BasisPmym>(pycurves::BasisPmym{f, pm, ym});
    return s;
}

TEST(SoilMovementCurves, BasedNodesUseTheUnscaledCurve) {
    // One node of each kind: no soil, a basis with pm/ym = 1, a basis with pm/ym = 0.25, and a
    // curve without a basis.
    CurveList curves = {std::nullopt, with_basis(2.0, 2.0), with_basis(0.5, 2.0), clay_soil()};
    // Without movement the given curves serve.
    const CurveList identical = soil_movement_curves(curves, nullptr);
    EXPECT_EQ(identical[1]->p(0.01), 2.0 * 1000.0 * std::sqrt(0.01 / 2.0));
    // Zero movement at each node is still a movement profile. Passing the list, not the size of
    // its values, is what switches the nodes to their basis curves.
    const std::vector<double> smove(4, 0.0);
    const CurveList g = soil_movement_curves(curves, &smove);
    ASSERT_EQ(g.size(), 4u);
    EXPECT_FALSE(g[0]);
    // pm/ym = 1: the unscaled curve itself.
    EXPECT_EQ(g[1]->p_of_y, curves[1]->basis_pmym->f.p_of_y);
    // The unscaled curve gives 1000·√0.01 = 100, against about 141 from the scaled one in the
    // check without movement.
    EXPECT_EQ(g[1]->p(0.01), 1000.0 * std::sqrt(0.01));
    // pm 0.5, ym 2: 0.25·f(y).
    EXPECT_EQ(g[2]->p(0.01), 0.25 * (1000.0 * std::sqrt(0.01)));
    // A node without a basis has no unscaled curve to return to, so it shares its function with
    // the input.
    EXPECT_EQ(g[3]->p_of_y, curves[3]->p_of_y);
}

}  // namespace
}  // namespace kelvara::core::model
