/*
 * Pins the soft clay curve of soft_clay_matlock, static and cyclic, on level and sloping ground,
 * together with its info entries and the slope factors. The tests start from clay_soft_node, alter
 * single fields and compare reactions, tag parameters and the print grid with exact doubles, so a
 * regrouped formula can fail them by one bit. Info keys are compared as ordered lists, which makes
 * the order of writing part of the contract. Static and cyclic curves differ in those lists: only
 * the static one carries pu_shallow, pu_deep and the _vec map.
 */
#include "core/pycurves/clay_soft.h"

#include <gtest/gtest.h>

#include <cmath>

#include "clay_test_util.h"

namespace kelvara::core::pycurves {
namespace {

using namespace clay_test;

// The reference node: b 1, x_eq 2, γ' 8, cu 20, J 0.5, eps50 0.02.
PyGeom clay_soft_node(std::string loading = "static", double pm = 1.0, double ym = 1.0) {
    return PyGeom{.b = 1.0, .x_act = 2.0, .x_eq = 2.0, .sigma_v_eff = 16.0, .gamma_eff_avg = 8.0,
                  .loading = loading_from(loading), .p_mult = pm, .y_mult = ym};
}

TEST(SoftClay, StaticLevelGround) {
    const PyCurve c = soft_clay_matlock(clay_soft_node(), 20.0, 0.02);
    EXPECT_EQ(keys_of(c.info), (std::vector<std::string>{"pu", "pu_shallow", "pu_deep", "y50", "xr", "es_lantai",
                                                         "es_hold_y", "es_hold_val", "grid_cetak", "_vec"}));
    // The shallow value is (3 + 8 · 2 / 20 + 0.5 · 2) · 20 = 4.8 · 20 = 96 and the deep one 9 · 20
    // = 180; the smaller becomes pu. y50 is 2.5 · 0.02 · 1 = 0.05 and xr is 6 / (8 / 20 + 0.5) =
    // 6.67.
    EXPECT_EQ(real_at(c.info, "pu"), 96.0);
    EXPECT_EQ(real_at(c.info, "pu_shallow"), 96.0);
    EXPECT_EQ(real_at(c.info, "pu_deep"), 180.0);
    EXPECT_EQ(real_at(c.info, "y50"), 0.05);
    EXPECT_EQ(real_at(c.info, "xr"), 6.666666666666667);
    EXPECT_EQ(real_at(c.info, "es_lantai"), 62.883209);
    EXPECT_EQ(real_at(c.info, "es_hold_y"), 5.000000000000001e-07);
    // The held stiffness is es_lantai · pu / y50 = 62.883209 · 96 / 0.05.
    EXPECT_EQ(real_at(c.info, "es_hold_val"), 120735.76128);
    EXPECT_EQ(c.pu, 96.0);
    EXPECT_EQ(c.es_initial, 0.0);
    EXPECT_FALSE(c.p_up_of_y);

    EXPECT_EQ(c.p(0.05), 48.0);
    EXPECT_EQ(c.p(-0.05), 48.0);
    EXPECT_EQ(c.p(0.4), 96.0);  // 8^(1/3) is exactly 2
    EXPECT_EQ(c.p(1.0), 96.0);
    for (double y : {0.001, 0.05, 0.3, 0.4, 2.0}) EXPECT_EQ(c.es(y), c.p(y) / y) << y;

    // The points are 0.4 · (i / 15)³ for i from 0 to 15, then one more half a y50 beyond the
    // plateau's start. As p follows the cube root of y, the spacing gives equal steps of 96 / 15 =
    // 6.4 in reaction and crowds the points where the curve is steep.
    EXPECT_EQ(grid_of(c.info),
              (std::vector<double>{0.0, 0.00011851851851851852, 0.0009481481481481482, 0.003200000000000001,
                                   0.007585185185185185, 0.014814814814814812, 0.025600000000000008,
                                   0.040651851851851856, 0.06068148148148148, 0.08639999999999999,
                                   0.1185185185185185, 0.1577481481481481, 0.20480000000000007, 0.2603851851851852,
                                   0.32521481481481485, 0.4, 0.42500000000000004}));

    EXPECT_EQ(code_of(c.p_of_y), "soft_s");
    EXPECT_EQ(prm_of(c.p_of_y), (std::vector<double>{1.0, 0.05, 1.0, 96.0}));
    const Map& vec = c.info.at("_vec").as_map();
    EXPECT_EQ(keys_of(vec), (std::vector<std::string>{"model", "ymul", "y50", "pu", "pmul"}));
    EXPECT_EQ(vec.at("model").as_text(), "soft_clay_static");
    EXPECT_EQ(real_at(vec, "pu"), 96.0);
}

TEST(SoftClay, CyclicTaperedAboveXr) {
    const PyCurve c = soft_clay_matlock(clay_soft_node("cyclic"), 20.0, 0.02);
    EXPECT_EQ(keys_of(c.info), (std::vector<std::string>{"pu", "y50", "xr", "es_lantai", "grid_cetak", "es_hold_y",
                                                         "es_hold_val"}));
    EXPECT_EQ(code_of(c.p_of_y), "soft_ct");
    // The last two values are the cyclic peak, 0.5 · 3^(1/3) · 96 = 69.23 at 3 · y50 = 0.15, and
    // the end value, 69.23 · x_eq / xr = 69.23 · 0.3 = 20.77 from 15 · y50 = 0.75 on.
    EXPECT_EQ(prm_of(c.p_of_y),
              (std::vector<double>{1.0, 0.05, 1.0, 96.0, 69.22797937475559, 20.768393812426677}));
    EXPECT_EQ(c.pu, 69.22797937475559);
    EXPECT_EQ(c.p(0.15), 69.22797937475559);
    // 0.45 is midway between 0.15 and 0.75, so the straight decline gives the mean of 69.23 and
    // 20.77.
    EXPECT_EQ(c.p(0.45), 44.998186593591136);
    EXPECT_EQ(c.p(1.0), 20.768393812426677);
    EXPECT_EQ(real_at(c.info, "es_hold_y"), 5.000000000000001e-07);
    EXPECT_EQ(real_at(c.info, "es_hold_val"), 120735.76128);
    // The cubic spacing ends at the peak here, 0.15 · (i / 14)³. The decline is straight, so its
    // end at 0.75 and one point beyond suffice.
    EXPECT_EQ(grid_of(c.info),
              (std::vector<double>{0.0, 5.466472303206997e-05, 0.00043731778425655976, 0.0014759475218658893,
                                   0.003498542274052478, 0.006833090379008748, 0.011807580174927114,
                                   0.018750000000000003, 0.027988338192419825, 0.039850583090379026,
                                   0.054664723032069984, 0.07275874635568515, 0.09446064139941691,
                                   0.12009839650145775, 0.15000000000000002, 0.75, 0.8}));
}

TEST(SoftClay, CyclicAtXrIsNotTapered) {
    PyGeom g = clay_soft_node("cyclic");
    // At this depth the shallow formula gives (3 + 2.667 + 3.333) · 20 = 180, the deep value. The
    // comparison with xr must count equality as deep: the curve then stays at 0.7211 · 180 =
    // 129.80, and its tag has no end value, hence five parameters instead of six.
    g.x_eq = 6.666666666666667;  // equal to xr of this node
    const PyCurve c = soft_clay_matlock(g, 20.0, 0.02);
    EXPECT_EQ(real_at(c.info, "xr"), g.x_eq);
    EXPECT_EQ(code_of(c.p_of_y), "soft_c");
    EXPECT_EQ(prm_of(c.p_of_y).size(), 5u);
    EXPECT_EQ(c.p(0.01), 52.63231928783159);
    EXPECT_EQ(c.p(0.15), 129.80246132766675);
    EXPECT_EQ(c.p(1.0), 129.80246132766675);
}

TEST(SoftClay, MultipliersScaleDeflectionsAndReactions) {
    struct Case {
        std::string loading;
        std::vector<std::pair<double, double>> yp;
        double pu_curve;
        double grid1, grid_last;
    };
    // Each row follows from the reference curve: y is halved, the curve read, and the reaction
    // halved. For the cyclic 0.9 that is p(0.45) = 44.998, giving 22.499. The grid deflections
    // double as well, 0.425 to 0.85 and 0.8 to 1.6.
    const std::vector<Case> cases = {
        {"static", {{0.001, 5.170643256076522}, {0.1, 24.0}, {0.8, 48.0}, {0.81, 48.0}}, 48.0,
         0.00023703703703703704, 0.8500000000000001},
        {"cyclic",
         {{0.001, 5.170643256076522}, {0.3, 34.613989687377796}, {0.9, 22.499093296795568}, {2.0, 10.384196906213338}},
         34.613989687377796, 0.00010932944606413994, 1.6},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.loading);
        const PyCurve c = soft_clay_matlock(clay_soft_node(k.loading, 0.5, 2.0), 20.0, 0.02);
        for (auto [y, p] : k.yp) EXPECT_EQ(c.p(y), p) << y;
        EXPECT_EQ(c.pu, k.pu_curve);
        EXPECT_EQ(real_at(c.info, "pu"), 96.0);  // before the p-multiplier
        EXPECT_EQ(real_at(c.info, "es_hold_y"), 1.0000000000000002e-06);
        // Only y_mult enters here: 62.883209 · 96 / (2 · 0.05) = 60367.88. The p-multiplier of 0.5
        // is not part of the value.
        EXPECT_EQ(real_at(c.info, "es_hold_val"), 60367.88064);
        const auto grid = grid_of(c.info);
        EXPECT_EQ(grid[1], k.grid1);
        EXPECT_EQ(grid.back(), k.grid_last);
    }
}

// The floor is a multiple of pu / y50 whatever the units: the same clay in
// US units is held at the same multiple, so that its pile iterates as in SI.
TEST(SoftClay, UsUnitsHoldTheSameMultipleOfPuOverY50AsSi) {
    PyGeom g = clay_soft_node();
    const PyCurve si = soft_clay_matlock(g, 20.0, 0.02);
    g.units = units::System::US;
    const PyCurve us = soft_clay_matlock(g, 20.0, 0.02);
    EXPECT_EQ(real_at(us.info, "es_lantai"), real_at(si.info, "es_lantai"));
    EXPECT_EQ(real_at(us.info, "es_hold_val"), real_at(si.info, "es_hold_val"));
}

TEST(SoftClay, NoStrainGivesNoGridAndLastBranch) {
    const PyCurve s = soft_clay_matlock(clay_soft_node(), 20.0, 0.0);
    // With eps50 at zero y50 is zero, so neither a grid nor pu / y50 can be formed. The static
    // info keeps its hold entry at zero, while the cyclic info below leaves both hold entries out.
    // Any positive deflection then lies on the last branch.
    EXPECT_TRUE(s.info.at("grid_cetak").is_none());
    EXPECT_EQ(real_at(s.info, "es_hold_val"), 0.0);
    EXPECT_EQ(s.p(1e-6), 96.0);

    const PyCurve c = soft_clay_matlock(clay_soft_node("cyclic"), 20.0, 0.0);
    EXPECT_EQ(keys_of(c.info), (std::vector<std::string>{"pu", "y50", "xr", "es_lantai", "grid_cetak"}));
    EXPECT_EQ(c.p(1e-6), 20.768393812426677);
}

TEST(SoftClay, StrengthAndWedgeGuards) {
    const PyCurve z = soft_clay_matlock(clay_soft_node(), 0.0, 0.02);
    // A strength of zero is replaced by 1e-9, giving 9 · 1e-9. The formula for xr would then fall
    // to nearly nothing, and its lower bound of 2.5 (b is 1) takes over.
    EXPECT_EQ(real_at(z.info, "pu_deep"), 9.000000000000001e-09);
    EXPECT_EQ(real_at(z.info, "xr"), 2.5);

    PyGeom g = clay_soft_node("cyclic");
    g.gamma_eff_avg = 0.0;
    const PyCurve c = soft_clay_matlock(g, 20.0, 0.02, 0.0);
    // With no unit weight and J = 0 the denominator of xr vanishes, so xr is set to 1e9 and the
    // node counts as shallow. The end value becomes 0.7211 · 60 · 2 / 1e9 = 8.65e-8.
    EXPECT_EQ(real_at(c.info, "xr"), 1000000000.0);
    EXPECT_EQ(code_of(c.p_of_y), "soft_ct");
    EXPECT_EQ(c.p(1.0), 8.653497421844452e-08);
}

TEST(ClaySlopeFactors, Table) {
    struct Case {
        double theta, down, up;
    };
    // The factors are 1 / (1 + tan θ) downhill and 1 / (1 - tan θ) uphill, so a negative angle
    // swaps them. Where the denominator is almost zero or negative, as at 45° and -60°, the result
    // is held at 1e9.
    const std::vector<Case> cases = {
        {0.0, 1.0, 1.0},
        {10.0, 0.8501037691048549, 1.2140740033710573},
        {-10.0, 1.2140740033710573, 0.8501037691048549},
        {45.0, 0.5, 1000000000.0},  // tan(45°) rounds just below 1
        {-60.0, 1000000000.0, 0.3660254037844387},
    };
    for (const Case& k : cases) {
        const auto [down, up] = detail::clay_slope_factors(k.theta);
        EXPECT_EQ(down, k.down) << k.theta;
        EXPECT_EQ(up, k.up) << k.theta;
    }
}

TEST(SoftClay, SlopingGroundBranches) {
    struct Case {
        std::string loading;
        bool downhill_positive;
    };
    for (const Case& k : std::vector<Case>{{"static", true}, {"static", false}, {"cyclic", true}}) {
        SCOPED_TRACE(k.loading + (k.downhill_positive ? " down" : " up"));
        PyGeom g = clay_soft_node(k.loading);
        g.theta = 10.0;
        g.slope_in_load_dir = k.downhill_positive;
        const PyCurve c = soft_clay_matlock(g, 20.0, 0.02);
        ASSERT_TRUE(c.p_up_of_y);
        // These are 96 times the two slope factors. Both stay below the deep value of 180, so the
        // deep limit does not interfere.
        const double pu_down = 81.60996183406607, pu_up = 116.5511043236215;
        const double pos = k.downhill_positive ? pu_down : pu_up;
        const double neg = k.downhill_positive ? pu_up : pu_down;
        EXPECT_EQ(real_at(c.info, "pu"), pos);
        EXPECT_EQ(real_at(c.info, "theta"), 10.0);
        EXPECT_EQ(real_at(c.info, "fac_down"), 0.8501037691048549);
        EXPECT_EQ(real_at(c.info, "fac_up"), 1.2140740033710573);
        EXPECT_EQ(real_at(c.info, "es_seed"), 120735.76128);  // level-ground resistance, multiplied
        if (k.loading == "static") {
            EXPECT_EQ(keys_of(c.info),
                      (std::vector<std::string>{"pu", "pu_shallow", "pu_deep", "y50", "xr", "es_lantai", "es_hold_y",
                                                "es_hold_val", "grid_cetak", "_vec", "theta", "fac_down", "fac_up",
                                                "es_seed", "es_hold_val_up", "_vec_up"}));
            EXPECT_EQ(c.pu, pos);
            EXPECT_EQ(c.p(1.0), pos);
            EXPECT_EQ(c.p(-1.0), neg);
            EXPECT_EQ(c.p(0.01), k.downhill_positive ? 23.86289760176842 : 34.07974964505676);
            EXPECT_EQ(c.p(-0.01), k.downhill_positive ? 34.07974964505676 : 23.86289760176842);
            // The entries ending in _up belong to the branch for negative deflections, whatever
            // the ground does on that side. With the slope reversed that branch is the downhill
            // one, and its value is the smaller: 62.883209 · 81.61 / 0.05 = 102638.
            EXPECT_EQ(real_at(c.info, "es_hold_val_up"),
                      k.downhill_positive ? 146582.1490472619 : 102637.925729872);
            EXPECT_EQ(real_at(c.info.at("_vec_up").as_map(), "pu"), neg);
            EXPECT_EQ(prm_of(c.p_up_of_y)[3], neg);
        } else {
            EXPECT_EQ(keys_of(c.info),
                      (std::vector<std::string>{"pu", "y50", "xr", "es_lantai", "grid_cetak", "es_hold_y",
                                                "es_hold_val", "theta", "fac_down", "fac_up", "es_seed",
                                                "es_hold_val_up"}));
            EXPECT_EQ(c.pu, 0.7211247851537042 * pos);
        }
    }
}

TEST(SoftClay, TinySlopeIsLevelGround) {
    PyGeom g = clay_soft_node();
    // An angle this close to zero must leave no trace: a second branch or slope entries would
    // change the info keys of a level node.
    g.theta = 5e-10;
    const PyCurve c = soft_clay_matlock(g, 20.0, 0.02);
    EXPECT_FALSE(c.p_up_of_y);
    EXPECT_FALSE(c.info.contains("theta"));
}

}  // namespace
}  // namespace kelvara::core::pycurves
