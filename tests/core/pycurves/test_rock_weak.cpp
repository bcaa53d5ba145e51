/*
 * Checks the weak-rock p-y curve: a line of slope Mir up to yA, a fourth-root rise up to 16 * yrm,
 * then a constant pur. The first tests work one node through to the digit and step through the
 * depth rules for strength and stiffness. Later ones check the joints, the multipliers and the two
 * parameter records kept for the solver, whose entries are ordered differently. The last cover
 * zero strength and a modulus so low that the fourth-root part disappears.
 */
#include "core/pycurves/rock_weak.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/soil_models/curve_factory.h"
#include "curve_test_util.h"

namespace kelvara::core::pycurves {
using soil_models::build_curve;
namespace {

// An empty x_layer means that no rock depth is known; the depth below ground, 7.0, is then used.
PyGeom rock_weak_node(std::optional<double> x_layer, double b = 1.0) {
    PyGeom g{.b = b, .x_act = 7.0, .x_eq = 7.0, .sigma_v_eff = 70.0, .gamma_eff_avg = 10.0};
    g.x_layer = x_layer;
    return g;
}

using curve_test::grid_of;
using curve_test::info_keys;
using curve_test::num;

TEST(WeakRock, WorkedNodeToTheDigit) {
    // One unit into the rock, with b = 1: alpha_r = 1 - 2/3 * 0.5 = 0.6667, pur = 0.6667 * 1000 *
    // (1 + 1.4) = 1600, and kir = 100 + 400 / 3 = 233.33, which times 100000 gives Mir.
    const PyCurve c = weak_rock(rock_weak_node(1.0), 1000.0, 100000.0, 50.0, 0.0005);
    EXPECT_EQ(num(c, "alpha_r"), 0.6666666666666667);
    EXPECT_EQ(num(c, "pur"), 1600.0000000000002);
    EXPECT_EQ(num(c, "kir"), 233.33333333333331);
    EXPECT_EQ(num(c, "Mir"), 23333333.333333332);
    EXPECT_EQ(num(c, "yrm"), 0.0005);
    EXPECT_EQ(num(c, "yA"), 1.4033336339572309e-05);
    // On the fourth-root part p = pur / 2 * (y / yrm)^0.25 = 800 * 0.2^0.25 = 534.99. At y = 0.008
    // the ratio is 16, its fourth root is 2 and p reaches pur exactly.
    EXPECT_EQ(c.p(0.0001), 534.9922439811377);
    EXPECT_EQ(c.p(-0.004), 1345.4342644059434);
    EXPECT_EQ(c.p(0.008), 1600.0000000000002);
    EXPECT_EQ(c.p(0.05), 1600.0000000000002);
    EXPECT_EQ(c.pu, 1600.0000000000002);
    EXPECT_EQ(c.es_initial, 23333333.333333332);
    // After zero and yA come five fine steps of 1/50 of the way to 0.008, where the curve bends
    // most, then nine steps of 1/10. One point on the plateau at 0.01 completes the 17.
    const std::vector<double> want{0.0,
                                   1.4033336339572309e-05,
                                   0.00017375266961278086,
                                   0.0003334720028859894,
                                   0.0004931913361591979,
                                   0.0006529106694324065,
                                   0.0008126300027056151,
                                   0.001611226669071658,
                                   0.0024098233354377004,
                                   0.0032084200018037434,
                                   0.004007016668169786,
                                   0.004805613334535829,
                                   0.0056042100009018716,
                                   0.006402806667267915,
                                   0.007201403333633958,
                                   0.008,
                                   0.01};
    EXPECT_EQ(grid_of(c), want);
    const std::vector<std::string> keys = info_keys(c);
    EXPECT_EQ(keys, (std::vector<std::string>{"pur", "Mir", "yrm", "yA", "alpha_r", "kir", "es_line_takskala",
                                              "grid_cetak", "_vec"}));
}

TEST(WeakRock, DepthRules) {
    struct Case {
        std::optional<double> x_layer;
        double pur, kir;
    };
    // Beyond three widths pur is 5.2 * alpha_r * qu * b and kir is 500. At exactly three widths
    // the near-surface rule gives 1 + 1.4 * 3 = 5.2 as well, and only the last digits show which
    // rule ran. A negative rock depth counts as zero.
    const Case cases[] = {
        {4.0, 3466.6666666666674, 500.0},
        // Exactly three widths still takes the near-surface rule.
        {3.0, 3466.6666666666665, 500.0},
        {-2.0, ((0.6666666666666667 * 1000.0) * 1.0) * 1.0, 100.0},
        // Without a rock depth the depth below ground counts.
        {std::nullopt, 3466.6666666666674, 500.0},
    };
    for (const Case& k : cases) {
        const PyCurve c = weak_rock(rock_weak_node(k.x_layer), 1000.0, 100000.0, 50.0, 0.0005);
        EXPECT_EQ(num(c, "pur"), k.pur);
        EXPECT_EQ(num(c, "kir"), k.kir);
    }
    EXPECT_EQ(num(weak_rock(rock_weak_node(4.0), 1000.0, 100000.0, 50.0, 0.0005), "Mir"), 50000000.0);
    // The rock quality is limited to 0 to 100, so 150 gives 1 - 2/3 and -20 gives 1.
    EXPECT_EQ(num(weak_rock(rock_weak_node(1.0), 1000.0, 1e5, 150.0, 0.0005), "alpha_r"), 0.3333333333333333);
    EXPECT_EQ(num(weak_rock(rock_weak_node(1.0), 1000.0, 1e5, -20.0, 0.0005), "alpha_r"), 1.0);
    // A strain constant that is zero or negative is replaced by 0.0005, which keeps y / yrm finite
    // and positive.
    for (double krm : {0.0, -0.01}) EXPECT_EQ(num(weak_rock(rock_weak_node(1.0), 1000.0, 1e5, 50.0, krm), "yrm"), 0.0005);
}

TEST(WeakRock, ContinuousAtBothJoints) {
    const PyCurve c = weak_rock(rock_weak_node(1.0), 1000.0, 100000.0, 50.0, 0.0005);
    const double yA = num(c, "yA"), pur = num(c, "pur");
    // The joint itself belongs to the line; the fourth-root part must meet it just beyond.
    EXPECT_EQ(c.p(yA), num(c, "Mir") * yA);
    EXPECT_NEAR(c.p(yA * (1.0 + 1e-12)), c.p(yA), pur * 1e-10);
    EXPECT_EQ(c.p(0.008), pur);
    EXPECT_NEAR(c.p(0.008 * (1.0 - 1e-12)), pur, pur * 1e-10);
    double prev = 0.0;
    for (double y = 1e-7; y < 0.02; y *= 1.1) {
        EXPECT_GE(c.p(y), prev);
        prev = c.p(y);
    }
}

TEST(WeakRock, VectorRecordTagAndInitialLine) {
    PyGeom g = rock_weak_node(1.0);
    g.p_mult = 2.0;
    g.y_mult = 4.0;
    const PyCurve plain = weak_rock(rock_weak_node(1.0), 1000.0, 100000.0, 50.0, 0.0005);
    const PyCurve m = weak_rock(g, 1000.0, 100000.0, 50.0, 0.0005);
    EXPECT_EQ(m.pu, 2.0 * plain.pu);
    EXPECT_EQ(m.es_initial, 0.5 * plain.es_initial);
    for (double y : {1e-5, 0.001, 0.01}) EXPECT_EQ(m.p(4.0 * y), 2.0 * plain.p(y));
    const std::vector<double> gp = grid_of(plain), gm = grid_of(m);
    for (std::size_t i = 0; i < gp.size(); ++i) EXPECT_EQ(gm[i], 4.0 * gp[i]);
    // The recorded values stay unscaled; the multipliers act only on the curve, its slope and its
    // grid.
    for (const char* k : {"pur", "Mir", "yrm", "yA"}) EXPECT_EQ(num(m, k), num(plain, k));

    const VecTag& t = *m.p_of_y->tag();
    EXPECT_EQ(t.family, TagFamily::weak);
    const double yA = num(m, "yA"), Mir = num(m, "Mir"), pur = num(m, "pur"), yrm = num(m, "yrm");
    // Order matters: the deflection multiplier comes first, the load multiplier last, and yA comes
    // before Mir. In the solver's record yA sits behind yrm instead, so the two lists cannot be
    // swapped.
    EXPECT_EQ(t.prm.to_vector(), (std::vector<double>{4.0, yA, Mir, pur, yrm, 2.0}));
    const SolverKeys k = m.solver_keys();
    ASSERT_TRUE(k.vec);
    EXPECT_EQ(k.vec->model, VecModel::weak_rock);
    // Only the first n entries of the record are in use, so the comparison stops there.
    EXPECT_EQ(std::vector<double>(k.vec->prm.begin(), k.vec->prm.begin() + k.vec->n),
              (std::vector<double>{4.0, Mir, pur, yrm, yA, 2.0}));

    // The factory frees the initial modulus of the multipliers.
    const PyCurve f = build_curve("weak_rock", Map{{"qu", 1000.0}, {"Eir", 100000.0}, {"rqd", 50.0}}, g);
    EXPECT_EQ(f.es_initial, Mir);
    // The scaled slope, Mir * 2 / 4, moves to es_line_scaled. A secant on that line then makes es
    // return the unscaled es_initial, while p keeps its multipliers.
    EXPECT_EQ(f.es_line_scaled, m.es_initial);
    EXPECT_EQ(f.p(0.001), m.p(0.001));
    // Without multipliers on the node there is nothing to free, and the field stays at 0.
    EXPECT_EQ(build_curve("weak_rock", Map{{"qu", 1000.0}, {"Eir", 100000.0}}, rock_weak_node(1.0)).es_line_scaled, 0.0);
}

TEST(WeakRock, ZeroCurveAndNoRise) {
    const PyCurve z = weak_rock(rock_weak_node(1.0), 0.0, 100000.0, 50.0, 0.0005);
    EXPECT_EQ(z.pu, 0.0);
    // Zero strength removes the resistance but not the initial slope, which still comes from the
    // modulus.
    EXPECT_EQ(z.es_initial, 23333333.333333332);
    EXPECT_EQ(z.p(0.01), 0.0);
    EXPECT_EQ(z.p_of_y->tag()->family, TagFamily::zero_case);
    ASSERT_EQ(z.info.size(), 1u);
    EXPECT_EQ(z.solver_keys().vec->model, VecModel::zero);
    EXPECT_EQ(weak_rock(rock_weak_node(1.0), 1000.0, 0.0, 50.0, 0.0005).es_initial, 0.0);
    EXPECT_EQ(build_curve("weak_rock", nullptr, rock_weak_node(1.0)).p(0.01), 0.0);

    // A weak modulus puts yA past 16 yrm: line to pur, no rise, no grid.
    const PyCurve soft = weak_rock(rock_weak_node(1.0), 1000.0, 10.0, 50.0, 0.0005);
    ASSERT_GE(num(soft, "yA"), 16.0 * 0.0005);
    EXPECT_TRUE(soft.info.get("grid_cetak")->is_none());
    const double Mir = num(soft, "Mir"), pur = num(soft, "pur");
    EXPECT_EQ(soft.p(0.01), std::min(Mir * 0.01, pur));
    EXPECT_EQ(soft.p(num(soft, "yA") * 1.5), pur);
}

}  // namespace
}  // namespace kelvara::core::pycurves
