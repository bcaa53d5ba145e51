/*
 * Checks the p-y curves for stiff clay without free water, whose backbone is a fourth-root law
 * that reaches the ultimate resistance at a finite deflection. Each test builds a PyCurve from a
 * small node geometry and compares resistance, info entries and the curve function's parameters
 * with exact doubles. The info map also holds a nested map under "_vec" that repeats the curve
 * parameters, and on a slope a second one for the other branch, so the tests check that these
 * agree with the callable curve. Further cases cover the cycle count, the variant with a straight
 * initial line, the zero curve and the strength floor.
 */
#include "core/pycurves/clay_stiff_nfw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "clay_test_util.h"

namespace kelvara::core::pycurves {
namespace {

using namespace clay_test;

// b 1, x_eq = x_act = 2, γ' 8; with cu 50, eps50 0.005: pu_shallow 216,
// pu_deep 450, y50 0.0125.
PyGeom clay_stiff_nfw_node(std::string loading = "static", double pm = 1.0, double ym = 1.0) {
    return PyGeom{.b = 1.0, .x_act = 2.0, .x_eq = 2.0, .sigma_v_eff = 16.0, .gamma_eff_avg = 8.0,
                  .loading = loading_from(loading), .p_mult = pm, .y_mult = ym};
}

// The exact key order on level ground; the sloping-ground test appends its extra keys to this
// list, so any entry added to the info map has to be placed here in the right position.
const std::vector<std::string> lookup_key = {"pu",        "pu_shallow", "pu_deep",     "y50", "es_max",
                                        "es_seed",   "grid_cetak", "es_hold_y",   "es_hold_val", "_vec"};

TEST(StiffClayNfw, StaticCurve) {
    const PyCurve c = stiff_clay_no_free_water(clay_stiff_nfw_node(), 50.0, 0.005);
    EXPECT_EQ(keys_of(c.info), lookup_key);
    // The shallow value is (3 + 16/50 + 0.5·2/1) · 50 · 1 = 216 and the deep one 9·50·1 = 450; the
    // smaller becomes pu.
    EXPECT_EQ(real_at(c.info, "pu"), 216.0);
    EXPECT_EQ(real_at(c.info, "pu_deep"), 450.0);
    // The cap is the secant of the backbone at 2e-05: 2e-05 / 0.0125 = 0.0016, its fourth root is
    // 0.2, so p = 108 · 0.2 = 21.6 and 21.6 / 2e-05 = 1080000.
    EXPECT_EQ(real_at(c.info, "es_max"), 1080000.0);
    EXPECT_EQ(real_at(c.info, "es_seed"), 1080000.0);
    EXPECT_EQ(real_at(c.info, "es_hold_y"), 0.0);
    EXPECT_EQ(real_at(c.info, "es_hold_val"), 0.0);
    // Without the straight-line option no initial stiffness is reported, since the fourth-root
    // curve starts vertically; es_max holds the finite value.
    EXPECT_EQ(c.es_initial, 0.0);
    EXPECT_EQ(c.pu, 216.0);
    EXPECT_EQ(c.p(0.00125), 60.7328631205577);
    EXPECT_EQ(c.p(0.0125), 108.0);  // half the ultimate at y50
    EXPECT_EQ(c.p(0.2), 216.0);     // 16^0.25 is exactly 2
    EXPECT_EQ(c.p(0.25), 216.0);
    for (double y : {0.00125, 0.0125, 0.2, 0.25}) EXPECT_EQ(c.es(y), c.p(y) / y);
    // The points are 0.2 · (i/15)^4 for i from 0 to 15, which spaces them evenly in p, for example
    // 0.2 / 50625 = 3.95e-06 for the first. One more point at 1.25 · 0.2 = 0.25 shows the plateau.
    EXPECT_EQ(grid_of(c.info),
              (std::vector<double>{0.0, 3.9506172839506175e-06, 6.320987654320988e-05, 0.0003200000000000001,
                                   0.001011358024691358, 0.0024691358024691353, 0.005120000000000001,
                                   0.009485432098765434, 0.01618172839506173, 0.02592, 0.039506172839506165,
                                   0.057840987654320976, 0.08192000000000002, 0.11283358024691359,
                                   0.15176691358024694, 0.2, 0.25}));

    EXPECT_EQ(code_of(c.p_of_y), "nfw");
    // ymul, pmul, pu, y50, span (1.0 when static), esi, modified, cyclic
    EXPECT_EQ(prm_of(c.p_of_y), (std::vector<double>{1.0, 1.0, 216.0, 0.0125, 1.0, 0.0, 0.0, 0.0}));
    const Map& vec = c.info.at("_vec").as_map();
    EXPECT_EQ(keys_of(vec),
              (std::vector<std::string>{"model", "ymul", "y50", "pu", "pmul", "cyclic", "span", "modified", "esi"}));
    EXPECT_EQ(vec.at("model").as_text(), "stiff_clay_nfw");
    EXPECT_FALSE(vec.at("cyclic").as_bool());
    EXPECT_FALSE(vec.at("modified").as_bool());
    EXPECT_EQ(real_at(vec, "span"), 0.44000000000000006);  // from 100 cycles, even when static
}

TEST(StiffClayNfw, CyclicSpanFollowsCycleCount) {
    struct Case {
        std::int64_t n;
        double span, p_at_y50;
    };
    // The span is y50 · (16 + 9.6 · log10 N): for 100 cycles 0.0125 · (16 + 19.2) = 0.44. Counts
    // below 1 behave as 1 and counts above 5000 as 5000, which the rows on either side of each
    // limit show.
    const std::vector<Case> cases = {
        {1, 0.2, 108.0},
        {0, 0.2, 108.0},
        {-3, 0.2, 108.0},
        {100, 0.44000000000000006, 88.67844831621296},
        {5000, 0.6438764005203224, 80.62702354266551},
        {6000, 0.6438764005203224, 80.62702354266551},
    };
    for (const Case& k : cases) {
        PyGeom g = clay_stiff_nfw_node("cyclic");
        g.n_cycles = k.n;
        const PyCurve c = stiff_clay_no_free_water(g, 50.0, 0.005);
        EXPECT_EQ(real_at(c.info.at("_vec").as_map(), "span"), k.span) << k.n;
        // The span is stored twice, in the parameters of the curve function and in the "_vec" map,
        // and for cyclic loading both must be the same.
        EXPECT_EQ(prm_of(c.p_of_y)[4], k.span) << k.n;
        EXPECT_EQ(c.p(0.0125), k.p_at_y50) << k.n;
        // The cyclic curve is pu · (y / span)^0.25, so it reaches the full 216 exactly at the
        // span, whatever the cycle count.
        EXPECT_EQ(c.p(k.span), 216.0) << k.n;
    }
}

TEST(StiffClayNfw, CyclicHoldEntries) {
    const PyCurve c = stiff_clay_no_free_water(clay_stiff_nfw_node("cyclic"), 50.0, 0.005);
    // For cyclic loading the hold entries name the deflection 2e-05 and the stiffness cap that
    // goes with it; in the static case both are zero.
    EXPECT_EQ(real_at(c.info, "es_hold_y"), 2e-05);
    EXPECT_EQ(real_at(c.info, "es_hold_val"), 1080000.0);
    EXPECT_TRUE(c.info.at("_vec").as_map().at("cyclic").as_bool());
    const auto grid = grid_of(c.info);
    EXPECT_EQ(grid[1], 8.691358024691359e-06);
    // The last grid point is 1.25 times the span, 1.25 · 0.44 = 0.55, so the grid grows with the
    // number of cycles.
    EXPECT_EQ(grid.back(), 0.55);
    EXPECT_EQ(c.p(0.1), 149.13877859873057);
}

TEST(StiffClayNfw, ModifiedCurves) {
    // esi 500 stays below the backbone past 16 y50, so only the static
    // plateau jump lifts the curve there.
    const double lim = 0.40000000040000006;  // (16 y50)·1.000000001 scaled by ymul 2
    struct Case {
        std::string loading;
        std::vector<std::pair<double, double>> yp;
    };
    // On the line p = 0.5 · 500 · y / 2, so y = 0.4 gives 50. Just past the limit the static curve
    // jumps to 0.5 · 216 = 108, while the cyclic one stays on the line until it meets the
    // backbone; at y = 1 the line would give 125, so 108 governs.
    const std::vector<Case> cases = {
        {"static", {{0.001, 0.125}, {0.4, 50.0}, {lim, 50.000000050000004}, {0.4000000009, 108.0}, {1.0, 108.0}}},
        {"cyclic",
         {{0.001, 0.125}, {0.4, 50.0}, {lim, 50.000000050000004}, {0.4000000009, 50.0000001125}, {1.0, 108.0}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.loading);
        const PyCurve c = stiff_clay_no_free_water(clay_stiff_nfw_node(k.loading, 0.5, 2.0), 50.0, 0.005, 250.0, true);
        for (auto [y, p] : k.yp) EXPECT_EQ(c.p(y), p) << y;
        EXPECT_EQ(c.es_initial, 125.0);
        EXPECT_TRUE(c.info.at("grid_cetak").is_none());
        EXPECT_EQ(real_at(c.info, "es_hold_y"), 0.0);
        // The cap carries both multipliers, 1080000 · 0.5 / 2 = 270000, whereas the stored
        // parameter 500 = 250 · x_act does not.
        EXPECT_EQ(real_at(c.info, "es_max"), 270000.0);
        EXPECT_EQ(prm_of(c.p_of_y)[5], 500.0);
        EXPECT_EQ(prm_of(c.p_of_y)[6], 1.0);
        EXPECT_EQ(real_at(c.info.at("_vec").as_map(), "esi"), 500.0);
    }
}

TEST(StiffClayNfw, ZeroCurveAndStrengthFloor) {
    // An eps50 of 0 makes y50 zero, and the builder answers with a zero curve. The p_mult of 2
    // shows that es_initial stays 250 · 2 = 500 instead of 1000.
    const PyCurve z = stiff_clay_no_free_water(clay_stiff_nfw_node("static", 2.0, 1.0), 50.0, 0.0, 250.0, true);
    EXPECT_EQ(code_of(z.p_of_y), "nol");
    EXPECT_EQ(z.p(0.1), 0.0);
    EXPECT_EQ(z.es_initial, 500.0);  // esi without the multipliers
    EXPECT_EQ(z.pu, 0.0);
    EXPECT_EQ(z.info, (Map{{"_vec", Map{{"model", "zero"}}}}));

    const PyCurve t = stiff_clay_no_free_water(clay_stiff_nfw_node(), 0.0, 0.005);
    // This equals 9 · 1e-09 · b, the deep value for a strength raised to 1e-09, so a cu of 0 still
    // gives a curve with a positive resistance.
    EXPECT_EQ(real_at(t.info, "pu"), 9.000000000000001e-09);
    EXPECT_GT(t.p(1.0), 0.0);
}

TEST(StiffClayNfw, SlopingGround) {
    // The level 216 times 1 / (1 + tan 20°) = 0.73315 and 1 / (1 - tan 20°) = 1.57226. The
    // stiffness caps scale by the same two factors.
    const double pu_dn = 158.36122708073984, pu_up = 339.6067474150323;
    const double es_dn = 791806.1354036991, es_up = 1698033.7370751614;
    for (bool downhill_positive : {true, false}) {
        SCOPED_TRACE(downhill_positive);
        PyGeom g = clay_stiff_nfw_node("cyclic");
        g.theta = 20.0;
        g.slope_in_load_dir = downhill_positive;
        const PyCurve c = stiff_clay_no_free_water(g, 50.0, 0.005);
        ASSERT_TRUE(c.p_up_of_y);
        std::vector<std::string> k = lookup_key;
        for (const char* s : {"theta", "fac_down", "fac_up", "es_max_up", "es_hold_val_up", "_vec_up"}) k.push_back(s);
        EXPECT_EQ(keys_of(c.info), k);
        const double pos = downhill_positive ? pu_dn : pu_up, neg = downhill_positive ? pu_up : pu_dn;
        const double es_pos = downhill_positive ? es_dn : es_up, es_neg = downhill_positive ? es_up : es_dn;
        EXPECT_EQ(c.pu, pos);
        EXPECT_EQ(real_at(c.info, "es_max"), es_pos);
        EXPECT_EQ(real_at(c.info, "es_max_up"), es_neg);
        EXPECT_EQ(real_at(c.info, "es_seed"), es_neg);  // the negative branch's cap
        EXPECT_EQ(real_at(c.info, "es_hold_val_up"), es_neg);
        EXPECT_EQ(real_at(c.info.at("_vec").as_map(), "pu"), pos);
        // Each branch has its own vector map, so "_vec" must follow the positive side and
        // "_vec_up" the negative side when the slope direction flips.
        EXPECT_EQ(real_at(c.info.at("_vec_up").as_map(), "pu"), neg);
        EXPECT_EQ(c.p(0.01), downhill_positive ? 61.48733769076674 : 131.86002120155752);
        EXPECT_EQ(c.p(-0.01), downhill_positive ? 131.86002120155752 : 61.48733769076674);
    }

    PyGeom g = clay_stiff_nfw_node();
    // Just inside the tolerance and negative, so the level-ground test must look at the magnitude
    // of the angle; the curve then has neither a second branch nor slope keys.
    g.theta = -9e-10;
    const PyCurve level = stiff_clay_no_free_water(g, 50.0, 0.005);
    EXPECT_FALSE(level.p_up_of_y);
    EXPECT_FALSE(level.info.contains("theta"));
}

TEST(StiffClayNfw, ZeroCapIsNotCopiedUphill) {
    // A p_mult of 0 brings the stiffness cap to 0. The "es_max_up" entry is then left out and the
    // seed stays 0, but the uphill vector map is still written because the second branch exists.
    PyGeom g = clay_stiff_nfw_node("static", 0.0, 1.0);
    g.theta = 20.0;
    const PyCurve c = stiff_clay_no_free_water(g, 50.0, 0.005);
    EXPECT_FALSE(c.info.contains("es_max_up"));
    EXPECT_EQ(real_at(c.info, "es_seed"), 0.0);
    EXPECT_TRUE(c.info.contains("_vec_up"));
}

}  // namespace
}  // namespace kelvara::core::pycurves
