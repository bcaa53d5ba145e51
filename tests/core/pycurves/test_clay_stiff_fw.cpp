/*
 * Checks the static and cyclic p-y curves for stiff clay with free water against stored doubles,
 * compared exactly instead of within a tolerance. The coefficient functions are tested first,
 * under both rule generations, because the curves take As, Ac and the residual ratio from them.
 * The curve tests then build a PyCurve from a small node geometry and read it in three ways: the
 * resistance at chosen deflections, the info map with its key order, and the code and parameter
 * vector carried by the curve function. The rule generation is process-wide state, so tests of the
 * older rules hold a scoped guard while they build. The remaining tests cover a negative residual,
 * zero stiffness, the straight-line fallback and sloping ground.
 */
#include "core/pycurves/clay_stiff_fw.h"

#include <gtest/gtest.h>

#include "clay_test_util.h"
#include "core/base/errors.h"
#include "core/soil_physics/loading.h"

namespace kelvara::core::pycurves {
namespace {

using namespace clay_test;

// Runs a test body under the 2022 rules and restores the 2026 ones after.
class Py2022Guard {
    // The override lasts as long as the guard object, so the order of declarations in a test
    // decides which calls see the older rules.
    settings::ScopedOverride<bool> previous_{soil_physics::PY_2026, false};
};

// b 1, x_eq = x_act = 2, γ' 8; with cu 50, eps50 0.005, k 1e5: pct 399, pcd 550.
PyGeom clay_stiff_fw_node(std::string loading = "static", double pm = 1.0, double ym = 1.0) {
    // x_act and x_eq are both 2 here, so a test that must tell them apart changes one of them: the
    // initial stiffness follows x_act, while the coefficients and the wedge resistance follow
    // x_eq.
    return PyGeom{.b = 1.0, .x_act = 2.0, .x_eq = 2.0, .sigma_v_eff = 16.0, .gamma_eff_avg = 8.0,
                  .loading = loading_from(loading), .p_mult = pm, .y_mult = ym};
}

TEST(StiffFwCoefficients, BothGenerations) {
    struct Case {
        // u is the depth ratio passed to the coefficient functions; the same row serves both
        // generations, with the suffix naming the rules each value belongs to.
        double u, As26, Ac26, As22, Ac22;
    };
    const std::vector<Case> cases = {
        {0.0, 0.2, 0.2, 0.2345, 0.2},
        {1.0, 0.42045121141525876, 0.29051482536448664, 0.4586666000000001, 0.29},
        {1.6, 0.5032855351568548, 0.29836748576936806, 0.5349175616000001, 0.3},
        {3.3, 0.5868549672986619, 0.29998996556706325, 0.6, 0.3},  // 2022: the cubic capped to 0.6
        {4.0, 0.5944287286577903, 0.29999877116507956, 0.6, 0.3},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(stiff_fw_As(k.u), k.As26) << k.u;
        EXPECT_EQ(stiff_fw_Ac(k.u), k.Ac26) << k.u;
    }
    // Declared after the first loop so that the loop still runs under the 2026 rules; from here to
    // the end of the test the same inputs must give the older values.
    Py2022Guard older;
    for (const Case& k : cases) {
        EXPECT_EQ(stiff_fw_As(k.u), k.As22) << k.u;
        EXPECT_EQ(stiff_fw_Ac(k.u), k.Ac22) << k.u;
    }
}

TEST(StiffFwCoefficients, ResidualRatio) {
    // The ratio changes sign between As 0.2 and 0.2345, the surface values of the two generations.
    // That is why the surface node further down has a negative plateau under one set of rules and
    // a positive one under the other.
    EXPECT_EQ(stiff_fw_fres(0.2), -0.013277442494833813);
    EXPECT_EQ(stiff_fw_fres(0.2345), 0.006210154088348407);
    EXPECT_EQ(stiff_fw_fres(0.5, 0.25, true), 0.024900000000000033);
    EXPECT_EQ(stiff_fw_fres(0.2, 0.25), -0.013277442494833813);  // Ac ignored unless cyclic
    try {
        stiff_fw_fres(0.2, std::nullopt, true);
        // Reached only if the call returns normally, so a missing exception counts as a failure
        // instead of passing silently.
        ADD_FAILURE() << "no error";
    } catch (const TypeError& e) {
        EXPECT_STREQ(e.what(), "The cyclic residual strength of stiff clay with free water needs the factor Ac.");
    }
}

TEST(StiffClayFw, StaticCurve) {
    // The deflection scale of the static curve, As · y50 = 0.53818 · 0.005 = 0.0026909. The sample
    // points are multiples of it: 1, 3, 6, 10, 18 and 25.
    const double ya = 0.002690911191453361;
    struct Case {
        double pm, ym;
        std::vector<std::pair<double, double>> yp;
        double grid1, grid_last;
    };
    // The second row repeats the first with p halved and y doubled. At y = 0.0002 the curve is
    // evaluated at 0.0002 / 2 = 0.0001, where the line gives 200000 · 0.0001 = 20, and p_mult
    // makes it 10. At 18 ya the expected value differs from the plateau in its last digits, so the
    // exact compare also shows which branch produced it.
    const std::vector<Case> cases = {
        {1.0,
         1.0,
         {{1e-4, 20.0},  // the initial line governs near zero
          {ya, 146.35500548163128},
          {3 * ya, 201.30000515873752},
          {0.016145467148720165, 194.41793971273322},
          {0.026909111914533608, 140.8224064627371},
          {0.048436401446160494, 33.45504992374799},
          {0.06727277978633402, 33.455049923748035}},
         0.0013454555957266804,
         0.05112731263761386},
        {0.5,
         2.0,
         {{0.0002, 10.0},
          {0.005381822382906722, 73.17750274081564},
          {0.016145467148720165, 100.65000257936876},
          {0.03229093429744033, 97.20896985636661},
          {0.053818223829067216, 70.41120323136855},
          {0.09687280289232099, 16.727524961873996},
          {0.13454555957266803, 16.727524961874018}},
         0.002690911191453361,
         0.10225462527522772},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.pm);
        const PyCurve c = stiff_clay_free_water(clay_stiff_fw_node("static", k.pm, k.ym), 50.0, 0.005, 100000.0);
        // The order of the keys is part of the check, since the names are compared as a sequence.
        EXPECT_EQ(keys_of(c.info),
                  (std::vector<std::string>{"pc", "pct", "pcd", "As", "y50", "plateau", "esi", "grid_cetak"}));
        EXPECT_EQ(real_at(c.info, "pc"), 399.0);
        // The wedge value is 2·50·1 + 8·1·2 + 2.83·50·2 = 399 and the deep value 11·50·1 = 550; pc
        // is the smaller. These entries stay free of p_mult, which enters only in pu, es_initial
        // and the curve itself.
        EXPECT_EQ(real_at(c.info, "pct"), 399.0);
        EXPECT_EQ(real_at(c.info, "pcd"), 550.0);
        EXPECT_EQ(real_at(c.info, "As"), 0.5381822382906721);
        EXPECT_EQ(real_at(c.info, "plateau"), 33.455049923748035);
        EXPECT_EQ(real_at(c.info, "esi"), 200000.0);
        EXPECT_EQ(c.pu, k.pm * 399.0);
        EXPECT_EQ(c.es_initial, (200000.0 * k.pm) / k.ym);
        EXPECT_FALSE(c.negative_allowed);
        for (auto [y, p] : k.yp) {
            EXPECT_EQ(c.p(y), p) << y;
            // On level ground the curve is symmetric, so the secant stiffness at -y equals p / y
            // at +y and stays positive.
            EXPECT_EQ(c.es(-y), p / y) << y;
        }
        const auto grid = grid_of(c.info);
        // The printed grid is scaled by y_mult too: its first step is half of ya and its last
        // point 19 ya, just past the start of the plateau at 18 ya.
        EXPECT_EQ(grid[1], k.grid1);
        EXPECT_EQ(grid.back(), k.grid_last);
        EXPECT_EQ(code_of(c.p_of_y), "fw_s");
        // The order is y_mult, initial stiffness, p_mult, ya, pc, y50, As, plateau. Code and
        // parameters must describe the same curve as the callable, so a new parameter or a changed
        // order has to be reflected here.
        EXPECT_EQ(prm_of(c.p_of_y), (std::vector<double>{k.ym, 200000.0, k.pm, ya, 399.0, 0.005, 0.5381822382906721,
                                                         33.455049923748035}));
    }
}

TEST(StiffClayFw, CyclicCurve) {
    const PyCurve c = stiff_clay_free_water(clay_stiff_fw_node("cyclic"), 50.0, 0.005, 100000.0);
    EXPECT_EQ(keys_of(c.info), (std::vector<std::string>{"pc", "Ac", "yp", "y50", "esi", "grid_cetak"}));
    // yp is 4.1 · As · y50 = 4.1 · 0.53818 · 0.005 = 0.01103, and it sets the breakpoints of the
    // cyclic curve.
    const double yp = 0.011032735884958778;
    EXPECT_EQ(real_at(c.info, "Ac"), 0.29950547536867306);
    EXPECT_EQ(real_at(c.info, "yp"), yp);
    EXPECT_EQ(c.pu, 399.0);
    // The points at 0.3 yp and 0.6 yp give the same p because the hump is symmetric about its peak
    // at 0.45 yp. At 1e-05 the hump is below the initial line, which would give 200000 · 1e-05 =
    // 2, and the lower one counts. From 1.8 yp on the curve is flat.
    const std::vector<std::pair<double, double>> yp_cases = {
        {1e-05, 0.6008493426031072},
        {0.0033098207654876336, 111.83658387606498},
        {0.006619641530975267, 111.83658387606498},
        {yp, 81.92049385001596},
        {0.019858924592925802, 22.052455843875634},
        {0.03309820765487634, 22.05245584387566},
    };
    for (auto [y, p] : yp_cases) EXPECT_EQ(c.p(y), p) << y;
    EXPECT_EQ(grid_of(c.info),
              (std::vector<double>{0.0, 0.0005516367942479389, 0.0011032735884958778, 0.0016549103827438166,
                                   0.0022065471769917556, 0.0027581839712396946, 0.003309820765487633,
                                   0.003861457559735572, 0.004413094353983511, 0.00496473114823145,
                                   0.005516367942479389, 0.006068004736727328, 0.006619641530975266,
                                   0.011032735884958778, 0.015445830238942289, 0.0198589245929258,
                                   0.020962198181421678}));
    EXPECT_EQ(code_of(c.p_of_y), "fw_c");
    EXPECT_EQ(prm_of(c.p_of_y), (std::vector<double>{1.0, 200000.0, 1.0, yp, 0.29950547536867306, 399.0, 0.005,
                                                     22.05245584387566}));
}

// At the surface the 2026 residual ratio is negative: the curve keeps its
// negative tail and carries no tag; the 2022 rules stay positive.
TEST(StiffClayFw, NegativePlateauAtTheSurface) {
    PyGeom g = clay_stiff_fw_node();
    // With x_eq = 0 the depth ratio is 0 and pc shrinks to 2·50·1 = 100, so the 2026 plateau is
    // 100 · -0.0132774 = -1.32774. x_act stays above zero to keep the initial line from holding
    // the whole curve at zero.
    g.x_eq = 0.0;
    g.x_act = 1.0;
    struct Case {
        bool gen2026;
        std::vector<std::pair<double, double>> yp;
    };
    // Deflections are 16, 17, 18 and 20 times As · y50, which is 0.001 for As 0.2 and 0.0011725
    // for As 0.2345; they follow the falling line onto the plateau.
    const std::vector<Case> cases = {
        {true,
         {{0.016, 1.1722557505166264},
          {0.017, -0.07774424948337533},
          {0.018000000000000002, -1.3277442494833753},
          {0.02, -1.3277442494833813}}},
        {false,
         {{0.01876, 3.5522654088348418},
          {0.0199325, 2.0866404088348425},
          {0.021105, 0.6210154088348432},
          {0.02345, 0.6210154088348407}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.gen2026);
        // An optional lets the guard exist only for the older case, and it ends with each
        // iteration, so no override leaks into the next one.
        std::optional<Py2022Guard> older;
        if (!k.gen2026) older.emplace();
        const PyCurve c = stiff_clay_free_water(g, 50.0, 0.005, 100000.0);
        EXPECT_EQ(c.negative_allowed, k.gen2026);
        EXPECT_EQ(c.p_of_y->tag().has_value(), !k.gen2026);
        for (auto [y, p] : k.yp) EXPECT_EQ(c.p(y), p) << y;
    }
}

TEST(StiffClayFw, SurfaceNodeWithoutLineResistsNothing) {
    PyGeom g = clay_stiff_fw_node();
    // The stiffness is k · x_act = 0, and the lower of line and curve counts. The wedge still has
    // strength at x_eq = 2, yet p stays 0 at every sampled deflection.
    g.x_act = 0.0;
    const PyCurve c = stiff_clay_free_water(g, 50.0, 0.005, 100000.0);
    EXPECT_EQ(c.es_initial, 0.0);
    for (double y : {1e-4, 0.01, 0.1}) EXPECT_EQ(c.p(y), 0.0);
}

TEST(StiffClayFw, StraightLineFallback) {
    PyGeom g = clay_stiff_fw_node("static", 0.5, 2.0);
    g.x_eq = 0.0;  // with cu 0 and no wedge strength the wedge resists nothing
    // k is given as 1000 / x_act so that the line stiffness comes out as 1000. Then p(0.1) = 0.5 ·
    // 1000 · 0.1 / 2 = 25 and es_initial = 1000 · 0.5 / 2 = 250.
    const PyCurve c = stiff_clay_free_water(g, 0.0, 0.005, 1000.0 / g.x_act);
    EXPECT_EQ(c.pu, 0.0);
    EXPECT_TRUE(c.info.empty());
    EXPECT_FALSE(c.p_up_of_y);
    EXPECT_EQ(code_of(c.p_of_y), "lin_fw");
    EXPECT_EQ(prm_of(c.p_of_y), (std::vector<double>{1000.0, 0.5, 2.0}));
    EXPECT_EQ(c.p(0.1), 25.0);
    EXPECT_EQ(c.es_initial, 250.0);

    // A negative line is clamped in the curve but not in es_initial.
    const PyCurve n = stiff_clay_free_water(g, 20.0, 0.0, -500.0 / g.x_act);
    // The curve function is called directly, so the zero comes from the function and not from
    // anything PyCurve::p might add.
    EXPECT_EQ((*n.p_of_y)(0.1), 0.0);
    EXPECT_EQ(n.es_initial, -125.0);
}

TEST(StiffClayFw, WedgeStrengthReplacesCuInWedgeOnly) {
    PyGeom g = clay_stiff_fw_node();
    g.cu_wedge = 30.0;
    const PyCurve c = stiff_clay_free_water(g, 50.0, 0.005, 100000.0);
    // With 30 in the wedge terms, 60 + 16 + 169.8 = 245.8, while the deep value still uses cu 50
    // and stays 550.
    EXPECT_EQ(real_at(c.info, "pct"), 245.8);
    EXPECT_EQ(real_at(c.info, "pcd"), 550.0);
    EXPECT_EQ(real_at(c.info, "pc"), 245.8);
}

TEST(StiffClayFw, SlopingGround) {
    // The level-ground 399 is multiplied by 1 / (1 + tan 15°) = 0.78868 downhill and 1 / (1 - tan
    // 15°) = 1.36603 uphill. The uphill 545.04 is still below the deep 550, so the wedge governs
    // on both sides.
    const double pc_dn = 314.6813787033303, pc_up = 545.044136109991;
    for (bool downhill_positive : {true, false}) {
        SCOPED_TRACE(downhill_positive);
        PyGeom g = clay_stiff_fw_node();
        g.theta = 15.0;
        g.slope_in_load_dir = downhill_positive;
        const PyCurve c = stiff_clay_free_water(g, 50.0, 0.005, 100000.0);
        ASSERT_TRUE(c.p_up_of_y);
        EXPECT_EQ(keys_of(c.info), (std::vector<std::string>{"pc", "pct", "pcd", "As", "y50", "plateau", "esi",
                                                             "grid_cetak", "theta", "fac_down", "fac_up"}));
        EXPECT_EQ(real_at(c.info, "fac_down"), 0.7886751345948129);
        EXPECT_EQ(real_at(c.info, "fac_up"), 1.3660254037844386);
        EXPECT_EQ(real_at(c.info, "pc"), downhill_positive ? pc_dn : pc_up);
        EXPECT_EQ(c.pu, downhill_positive ? pc_dn : pc_up);
        // Flipping slope_in_load_dir swaps the two branches and changes neither. p is returned as
        // a positive magnitude on the negative side as well.
        EXPECT_EQ(c.p(0.01), downhill_positive ? 162.16176628459291 : 280.8724182500247);
        EXPECT_EQ(c.p(-0.01), downhill_positive ? 280.8724182500247 : 162.16176628459291);
    }

    PyGeom g = clay_stiff_fw_node();
    g.theta = 1e-09;  // the level-ground test is strict
    EXPECT_TRUE(stiff_clay_free_water(g, 50.0, 0.005, 100000.0).p_up_of_y);
}

TEST(StiffClayFw, SlopingSurfaceNodeKeepsNegativeTails) {
    PyGeom g = clay_stiff_fw_node();
    g.x_eq = 0.0;
    g.theta = 10.0;
    const PyCurve c = stiff_clay_free_water(g, 50.0, 0.005, 100000.0);
    EXPECT_TRUE(c.negative_allowed);
    EXPECT_FALSE(c.p_of_y->tag());
    EXPECT_FALSE(c.p_up_of_y->tag());
    // 0.02 is 20 times As · y50 = 0.001, which lies on the plateau, so both slope branches must
    // return their negative residual here.
    EXPECT_LT(c.p(0.02), 0.0);
    EXPECT_LT(c.p(-0.02), 0.0);
}

}  // namespace
}  // namespace kelvara::core::pycurves
