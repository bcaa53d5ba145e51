/*
 * Checks the cemented-silt curve at three levels: the cohesion wedge scaled for a slope, one
 * loading direction, and the whole node. silt_cemented finds a friction and a cohesion share of
 * the resistance, scaled on sloping ground; silt_curve_one_side turns them into a peak pm at ym, a
 * plateau pu_u at yu and an initial line of slope k·x_eq. Where that line meets the rest decides
 * between silt1, silt2 and silt3, while nol and silt_lin cover degenerate shapes. Sloping ground
 * adds a second closure for negative deflection. The PY_2026 setting changes rounding and width
 * snapping, so exact expectations depend on it.
 */
#include "core/pycurves/silt_cemented.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "clay_test_util.h"
#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/base/settings.h"
#include "core/soil_models/curve_factory.h"
#include "core/pycurves/sand_wedge.h"
#include "core/pycurves/silt_friction.h"
#include "core/soil_physics/defaults.h"
#include "core/soil_physics/loading.h"
#include "special_test_util.h"

namespace kelvara::core::pycurves {
using soil_models::build_curve;
namespace {

using clay_test::keys_of;
using clay_test::code_of;
using clay_test::prm_of;
using special_test::expect_continuous_at;
using Keys = std::vector<std::string>;

// Holds PY_2026 at false while the object lives, so its scope marks which curves are built under
// the 2022 rules. Build the curve inside that scope.
struct Rules2022 {
    settings::ScopedOverride<bool> older{soil_physics::PY_2026, false};
};

// The two depths are separate because the stress follows x_act while the initial slope k·x_eq
// follows x_eq; x_eq = 0 therefore removes the initial line without changing the stress.
PyGeom geom(double b, double x_act, double x_eq) {
    return PyGeom{.b = b, .x_act = x_act, .x_eq = x_eq, .sigma_v_eff = 10.0 * x_act, .gamma_eff_avg = 10.0};
}

double real(const PyCurve& c, std::string_view key) { return c.info.at(key).as_real(); }

// The closure rebuilt from its tag gives the closure's own values.
template <class Prm>
void expect_tag_rebuilds(const CurveFnPtr& fn, const std::vector<double>& ys) {
    const std::vector<double> v = prm_of(fn);
    // The bytes are copied over the struct below, so a tag longer than Prm would write past it.
    // This also requires Prm to consist of doubles in tag order.
    ASSERT_EQ(v.size() * sizeof(double), sizeof(Prm));
    Prm q{};
    std::copy(v.begin(), v.end(), reinterpret_cast<double*>(&q));
    for (double y : ys) {
        EXPECT_EQ(detail::SiltFn<Prm>::eval(q, y), (*fn)(y)) << "y = " << y;
        // The closure itself is odd and keeps the sign of y, whereas PyCurve::p returns a
        // magnitude.
        EXPECT_EQ((*fn)(-y), -(*fn)(y)) << "y = " << y;
    }
}

// For b = 1, with ym = 0.0167 and yu = 0.0375, these fall before the peak, between peak and
// plateau, and beyond yu. The 1e-9 is small enough to land on a very short initial line.
const std::vector<double> kSiltCementedYs{1e-9, 1e-4, 0.005, 0.012, 0.02, 0.03, 0.04, 0.1};

// --- the cohesion wedge under a slope factor -------------------------------

TEST(SiltSlopeClosure, BothOrdersOfTheScaledWedge) {
    // cu 50, b 1, γ' 10, x_act = x_eq = 2: terms = 0.4 + 3.0 + 1.0.
    const double terms = ((10.0 * 2.0) / 50.0 + 3.0) + (0.5 * 2.0) / 1.0;
    const double pcs = ((3.0 + (10.0 / 50.0) * 2.0) + (0.5 * 2.0) / 1.0) * (50.0 * 1.0);
    // order_2026 receives the bare sum of terms, 0.4 + 3 + 1 = 4.4, and order_2022 the finished
    // wedge 4.4·50 = 220. The slope factor thus enters the product at a different place, which
    // shows in the last digit at 0.85 but not at 1.0.
    const detail::SlopePcs newer = detail::SlopePcs::order_2026(1.0, 50.0, terms);
    const detail::SlopePcs older = detail::SlopePcs::order_2022(pcs);
    EXPECT_EQ(newer(1.0), 220.00000000000003);
    EXPECT_EQ(older(1.0), 220.00000000000003);
    EXPECT_EQ(round_half_even(newer(1.214), 2), 267.08);
    EXPECT_EQ(newer(0.85), 187.0);
    EXPECT_EQ(older(0.85), 187.00000000000003);
    // No cap of its own: a factor above the deep resistance passes.
    EXPECT_GT(newer(3.0), 450.0);
}

TEST(SiltSlopeClosure, TheRuleGenerationChoosesTheOrder) {
    const double terms = 4.4, pcs = 220.00000000000003;
    EXPECT_EQ(detail::SlopePcs::select(1.0, 50.0, terms, pcs)(0.85), 187.0);
    Rules2022 r;
    // The setting is read when select is called, so the same arguments give the other order here.
    EXPECT_EQ(detail::SlopePcs::select(1.0, 50.0, terms, pcs)(0.85), 187.00000000000003);
}

// --- one direction -----------------------------------------------------------

TEST(SiltCurveOneSide, NoPeakIsTheZeroCurve) {
    // Without a peak no segment can be formed, so k = 20000 has no effect and even the initial
    // slope is zero.
    const PyCurve c = detail::silt_curve_one_side(geom(1.0, 2.0, 2.0), 0.0, 0.0, 20000.0);
    EXPECT_EQ(code_of(c.p_of_y), "nol");
    EXPECT_TRUE(c.p_of_y->tag()->prm.empty());
    EXPECT_EQ(c.es_initial, 0.0);
    EXPECT_EQ(c.pu, 0.0);
    EXPECT_EQ(keys_of(c.info), Keys{"es_seed"});
    EXPECT_EQ(real(c, "es_seed"), 0.0);
    EXPECT_EQ(c.p(0.05), 0.0);
}

TEST(SiltCurveOneSide, CohesionOnlyWithoutInitialLineIsAParabolaFromTheOrigin) {
    for (bool newer : {true, false}) {
        SCOPED_TRACE(newer ? "2026" : "2022");
        std::optional<Rules2022> r;
        if (!newer) r.emplace();
        // x_eq = 0 makes the initial slope zero, and a friction share of zero leaves no plateau:
        // the peak is the cohesion share of 91.44 and pu is 0.
        const PyCurve c = detail::silt_curve_one_side(geom(0.6096, 0.0, 0.0), 0.0, 91.44, 20000.0);
        ASSERT_EQ(code_of(c.p_of_y), "silt1");
        EXPECT_EQ(c.info.at("type").as_int(), 1);
        EXPECT_EQ(real(c, "yk"), 0.0);
        EXPECT_TRUE(c.info.at("ymu").is_none());
        EXPECT_TRUE(c.info.at("grid_cetak").is_none());
        const std::vector<double> q = prm_of(c.p_of_y);  // ymul, es0, yk, C, n, ym, yu, pm, m_slope, pu_u, pmul
        const double ym = q[5], yu = q[6];
        // The 2026 rules multiply the width by a rounded constant and the 2022 rules divide it.
        // Both mean b/60 = 0.01016 and 3b/80 = 0.02286, but the last digits may differ.
        EXPECT_EQ(ym, newer ? 0.6096 * 0.016666666666666666 : 0.6096 / 60.0);
        EXPECT_EQ(yu, newer ? 0.6096 * 0.037500000000000006 : (3.0 * 0.6096) / 80.0);
        // Rises from the origin to the peak, falls to zero at yu and stays there.
        EXPECT_GT(c.p(1e-6), 0.0);
        EXPECT_NEAR(c.p(ym), 91.44, 1e-9);
        expect_continuous_at(*c.p_of_y, ym, "peak");
        EXPECT_NEAR(c.p(yu * (1.0 - 1e-12)), 0.0, 1e-6);
        EXPECT_EQ(c.p(2.0 * yu), 0.0);
        EXPECT_EQ(c.pu, 0.0);
        expect_tag_rebuilds<detail::Silt1Prm>(c.p_of_y, kSiltCementedYs);
    }
}

TEST(SiltCurveOneSide, PeakEqualToPlateauIsALine) {
    // Static A at the surface is 2.83: puc = 1.33·puφ puts the peak on the plateau.
    PyGeom g = geom(1.0, 0.0, 1.0);
    g.p_mult = 0.5;
    g.y_mult = 2.0;
    // The peak is 150 from friction plus 133 from cohesion, equal to the plateau 2.83·100 = 283.
    // The slope from m to u is then zero, and n = pm/(m_slope·ym) would divide by zero, so this
    // case has its own straight line to yu.
    const PyCurve c = detail::silt_curve_one_side(g, 100.0, 133.0, 20000.0);
    ASSERT_EQ(code_of(c.p_of_y), "silt_lin");
    const double yu = 0.037500000000000006;
    EXPECT_EQ(prm_of(c.p_of_y), (std::vector<double>{2.0, yu, 283.0, 0.5}));
    // The seed is the slope of that line, 141.5/0.075 = 1886.7, and not k·x_eq = 20000.
    EXPECT_EQ(c.es_initial, (0.5 * 283.0) / (yu * 2.0));
    EXPECT_EQ(c.pu, 0.5 * 283.0);
    EXPECT_EQ(keys_of(c.info), (Keys{"puphi", "puc", "pu_u", "pm", "A", "es_seed"}));
    EXPECT_EQ(real(c, "es_seed"), c.es_initial);
    EXPECT_EQ(c.p(2.0 * yu), 0.5 * 283.0);
    EXPECT_NEAR(c.p(yu), 0.5 * 283.0 / 2.0, 1e-12);
    expect_continuous_at(*c.p_of_y, 2.0 * yu, "u");
    expect_tag_rebuilds<detail::SiltLinPrm>(c.p_of_y, kSiltCementedYs);
}

TEST(SiltCurveOneSide, TypeOneSegmentsGridAndTag) {
    const PyCurve c = detail::silt_curve_one_side(geom(1.0, 0.0, 1.0), 100.0, 0.0, 1e6);
    ASSERT_EQ(code_of(c.p_of_y), "silt1");
    const double ym = 0.016666666666666666, yu = 0.037500000000000006;
    const double yk = real(c, "yk"), C = real(c, "C"), n = real(c, "n");
    const double m_slope = (283.0 - 150.0) / 0.02083333333333334;
    EXPECT_EQ(prm_of(c.p_of_y), (std::vector<double>{1.0, 1e6, yk, C, n, ym, yu, 150.0, m_slope, 283.0, 1.0}));
    // This n gives the parabola C·y^(1/n) the slope pm/(n·ym) = m_slope at the peak, so it runs
    // into the line m→u without a kink: 150/(6384·0.016667) = 1.41.
    EXPECT_EQ(n, 150.0 / (m_slope * ym));
    EXPECT_EQ(C, 150.0 / std::pow(ym, 1.0 / n));
    // yk solves es0·y = C·y^(1/n), where the initial line meets the parabola. With C about 2738
    // and es0 = 1e6 it is about 1.5e-9, which is why the sample deflections start at 1e-9.
    EXPECT_EQ(yk, std::pow(C / 1e6, n / (n - 1.0)));
    EXPECT_EQ(keys_of(c.info), (Keys{"puphi", "puc", "pu_u", "pm", "A", "B", "yk", "n", "C", "ymu", "type", "es_seed",
                                     "grid_cetak"}));
    EXPECT_EQ(real(c, "A"), 2.83);
    EXPECT_EQ(real(c, "B"), 2.14);
    EXPECT_EQ(c.es_initial, 1e6);
    EXPECT_EQ(c.pu, 283.0);
    const std::vector<double> grid = clay_test::grid_of(c.info);
    ASSERT_EQ(grid.size(), 17u);
    EXPECT_EQ(grid[0], 0.0);
    EXPECT_EQ(grid[1], yk);
    // Points 1 to 14 divide the stretch from yk to ym into 13 equal steps; yu and a point 5 %
    // beyond it follow.
    EXPECT_EQ(grid[14], yk + (13 * (ym - yk)) / 13.0);
    EXPECT_EQ(grid[15], yu);
    EXPECT_EQ(grid[16], 1.05 * yu);
    // The initial line meets the parabola at yk, the parabola ends at the
    // peak, the line m→u reaches the plateau.
    EXPECT_EQ(c.p(yk / 2.0), 1e6 * (yk / 2.0));
    for (double y : {yk, ym, yu}) expect_continuous_at(*c.p_of_y, y, "type 1");
    EXPECT_NEAR(c.p(ym), 150.0, 1e-9);
    EXPECT_EQ(c.p(0.2), 283.0);
    expect_tag_rebuilds<detail::Silt1Prm>(c.p_of_y, kSiltCementedYs);
}

TEST(SiltCurveOneSide, TypeThreeReachesThePlateauOnTheInitialLine) {
    PyGeom g = geom(1.0, 0.0, 1.0);
    g.y_mult = 2.0;
    // es0 = 7000 is only a little steeper than m_slope = 6384, so it would meet the line m→u at
    // 43.6/616 = 0.071, beyond yu = 0.0375. The initial line therefore runs straight to the
    // plateau at 283/7000 = 0.0404.
    const PyCurve c = detail::silt_curve_one_side(g, 100.0, 0.0, 7000.0);
    ASSERT_EQ(code_of(c.p_of_y), "silt3");
    const double yur = 283.0 / 7000.0;
    EXPECT_EQ(prm_of(c.p_of_y), (std::vector<double>{2.0, 7000.0, yur, 283.0, 1.0}));
    EXPECT_EQ(c.info.at("type").as_int(), 3);
    EXPECT_EQ(real(c, "yur"), yur);
    EXPECT_EQ(keys_of(c.info), (Keys{"puphi", "puc", "pu_u", "pm", "A", "B", "yk", "n", "C", "ymu", "yur", "type",
                                     "es_seed", "grid_cetak"}));
    EXPECT_GE(real(c, "ymu"), 0.037500000000000006);
    // The y-multiplier stretches the grid and halves the seed.
    EXPECT_EQ(c.es_initial, 3500.0);
    const std::vector<double> grid = clay_test::grid_of(c.info);
    ASSERT_EQ(grid.size(), 17u);
    // The grid is in stretched deflections: 15 equal steps up to 2·yur, then one point 5 % beyond.
    for (int i = 0; i <= 15; ++i) EXPECT_EQ(grid[i], ((2.0 * i) * yur) / 15.0);
    EXPECT_EQ(grid[16], (2.0 * 1.05) * yur);
    expect_continuous_at(*c.p_of_y, 2.0 * yur, "yur");
    EXPECT_EQ(c.p(1.0), 283.0);
    EXPECT_EQ(c.p(-1.0), 283.0);
    expect_tag_rebuilds<detail::Silt3Prm>(c.p_of_y, kSiltCementedYs);
}

TEST(SiltCurveOneSide, TypeTwoWhenTheLineMeetsMToUBeforeTheOrigin) {
    // 0 < es0 < m_slope and pm > m_slope·ym: no grid, and the line m→u
    // starts at zero deflection.
    PyGeom g = geom(1.0, 0.0, 1.0);
    g.p_mult = 0.5;
    // Extended back to y = 0, the line m→u stands at 150 - 106.4 = 43.6, and es0 = 1000 is flatter
    // than it. Their crossing is at 43.6/(1000 - 6384) = -0.0081, so the initial line plays no
    // part for positive deflection.
    const PyCurve c = detail::silt_curve_one_side(g, 100.0, 0.0, 1000.0);
    ASSERT_EQ(code_of(c.p_of_y), "silt2");
    const double m_slope = (283.0 - 150.0) / 0.02083333333333334;
    const double ym = 0.016666666666666666;
    EXPECT_LT(real(c, "ymu"), 0.0);
    EXPECT_TRUE(c.info.at("grid_cetak").is_none());
    // The reaction starts at a step, 43.6·0.5 = 21.8 with the p-multiplier, and not at zero.
    EXPECT_NEAR(c.p(1e-12), (150.0 - m_slope * ym) * 0.5, 1e-6);
    EXPECT_EQ(real(c, "pm"), 150.0);
    EXPECT_EQ(real(c, "pu_u"), 283.0);
    EXPECT_EQ(c.pu, 141.5);
    expect_continuous_at(*c.p_of_y, 0.037500000000000006, "u");
    expect_tag_rebuilds<detail::Silt2Prm>(c.p_of_y, kSiltCementedYs);
}

TEST(SiltCurveOneSide, TypeTwoWithoutInitialLineStartsWhereMToUCrossesZero) {
    // A negative cohesion share puts the zero crossing of m→u inside (0, yu).
    const PyCurve c = detail::silt_curve_one_side(geom(1.0, 0.0, 0.0), 100.0, -100.0, 20000.0);
    ASSERT_EQ(code_of(c.p_of_y), "silt2");
    const double ymu = real(c, "ymu");
    EXPECT_GT(ymu, 0.0);
    EXPECT_LT(ymu, 0.037500000000000006);
    EXPECT_EQ(real(c, "yk"), 0.016666666666666666);
    EXPECT_EQ(c.p(ymu / 2.0), 0.0);
    for (double y : {ymu, 0.037500000000000006}) expect_continuous_at(*c.p_of_y, y, "type 2");
    const std::vector<double> grid = clay_test::grid_of(c.info);
    EXPECT_EQ(grid[14], ymu);
    EXPECT_EQ(grid[15], 0.037500000000000006);
}

TEST(SiltCurveOneSide, Rules2022DivideTheWidth) {
    Rules2022 r;
    const PyCurve c = detail::silt_curve_one_side(geom(0.9, 0.0, 1.0), 100.0, 20.0, 1e6);
    const std::vector<double> q = prm_of(c.p_of_y);
    EXPECT_EQ(q[5], 0.9 / 60.0);
    EXPECT_EQ(q[6], (3.0 * 0.9) / 80.0);
    // The cohesion share of 20 raises the peak from 150 to 170. The slope is checked against the
    // ym and yu in the tag, so it must be formed from the divided widths too.
    EXPECT_EQ(q[8], (283.0 - 170.0) / (q[6] - q[5]));
}

TEST(SiltCurveOneSide, OverflowingKPointIsAnError) {
    // n just above 1 with C/es0 above 1: the power leaves the double range.
    try {
        // The initial slope is 1·1e-300, so C/es0 is enormous, and the exponent n/(n - 1) grows
        // without bound as n nears 1. The result must be reported as an error and not carried on
        // as an infinite yk.
        detail::silt_curve_one_side(geom(1.0, 0.0, 1e-300), 0.0, 100.0, 1.0);
        ADD_FAILURE() << "built";
    } catch (const Error& e) {
        EXPECT_STREQ(e.kind_name(), "OverflowError");
    }
}

// --- the node's curve ---------------------------------------------------------

TEST(SiltCemented, LevelGroundTakesStressAtTheActualDepth) {
    // The two depths differ to show which one each term uses: (3 + 10·3/50 + 0.5·2/1)·50 = 230.
    // Using x_eq = 2 for the stress as well would give 220.
    const PyCurve c = silt_cemented(geom(1.0, 3.0, 2.0), 50.0, 30.0, 0.005, 20000.0);
    EXPECT_EQ(real(c, "puphi"), 194.70227298434943);
    EXPECT_EQ(real(c, "puc"), 229.99999999999997);
    EXPECT_FALSE(c.p_up_of_y);
    EXPECT_FALSE(c.info.contains("theta"));
    // Deep enough, the flow-around values cap both components.
    const PyCurve deep = silt_cemented(geom(1.0, 40.0, 40.0), 50.0, 30.0, 0.005, 20000.0);
    // At depth 40 the cohesion wedge would be (3 + 8 + 20)·50 = 1550, so the flow-around value
    // 9·50·1 = 450 governs.
    EXPECT_EQ(real(deep, "puc"), 450.0);
    EXPECT_EQ(real(deep, "puphi"), detail::silt_pst_psd(1.0, 40.0, 40.0, 10.0, 30.0).second);
    // No cohesion, or a negative one: friction only.
    for (double cu : {0.0, -20.0}) EXPECT_EQ(real(silt_cemented(geom(1.0, 3.0, 2.0), cu, 30.0, 0.005, 20000.0), "puc"), 0.0);
}

TEST(SiltCemented, SiWidthsAreSnappedUnderThe2026Rules) {
    // Compares the tag parameters and info exactly, so a last-digit difference in width that
    // survives into the curve makes this false.
    const auto same = [](double b_raw, double b) {
        const PyCurve a = silt_cemented(geom(b_raw, 3.0, 3.0), 40.0, 32.0, 0.005, 30000.0);
        const PyCurve w = silt_cemented(geom(b, 3.0, 3.0), 40.0, 32.0, 0.005, 30000.0);
        return prm_of(a.p_of_y) == prm_of(w.p_of_y) && a.info == w.info;
    };
    EXPECT_TRUE(same(0.6095999999999999, 0.6096));
    EXPECT_TRUE(same(0.30000000000000004, 0.3));
    {
        Rules2022 r;
        EXPECT_FALSE(same(0.6095999999999999, 0.6096));
    }
    // US widths stay as they are.
    PyGeom us = geom(24.000000000000004, 120.0, 120.0);
    us.units = units::System::US;
    us.gamma_eff_avg = 0.04;
    PyGeom us24 = us;
    us24.b = 24.0;
    // A difference in the last digit of the width must still reach the parameters, which shows
    // that snapping depends on the unit system.
    EXPECT_NE(prm_of(silt_cemented(us, 5.0, 32.0, 0.005, 100.0).p_of_y),
              prm_of(silt_cemented(us24, 5.0, 32.0, 0.005, 100.0).p_of_y));
}

// The sloping node of the examples: cu 50, φ 30, b 1, γ 10, x = 2, θ 10°.
PyGeom on_slope(double theta, bool along_load = true) {
    PyGeom g = geom(1.0, 2.0, 2.0);
    g.theta = theta;
    g.slope_in_load_dir = along_load;
    return g;
}

TEST(SiltCemented, SlopeComponentsOfBothDirections) {
    const PyCurve c = silt_cemented(on_slope(10.0), 50.0, 30.0, 0.005, 20000.0);
    ASSERT_TRUE(c.p_up_of_y);
    const auto [Pst, Psd] = detail::silt_pst_psd(1.0, 2.0, 2.0, 10.0, 30.0);
    const double flat_w = sand_wedge_pst(1.0, 2.0, 10.0, 30.0);
    // Only the ratio of sloping to level sand wedge is taken over, 90.08/129.80 = 0.694 downhill
    // and 344.25/129.80 = 2.652 uphill. It scales the silt's own Pst, and Psd still limits the
    // product.
    const double r_dn = detail::sand_wedge_pst_slope(1.0, 2.0, 10.0, 30.0, 10.0, "down") / flat_w;
    const double r_up = detail::sand_wedge_pst_slope(1.0, 2.0, 10.0, 30.0, 10.0, "up") / flat_w;
    // Positive deflection is downhill.
    EXPECT_EQ(real(c, "puphi"), std::min(Pst * r_dn, Psd));
    // The level cohesion wedge is 220; the slope turns it into 0.850·220 = 187.02 downhill and
    // 1.214·220 = 267.10 uphill.
    EXPECT_EQ(real(c, "puc"), 187.02282920306808);
    EXPECT_EQ(real(c, "puphi_up"), 210.615646237237);
    EXPECT_EQ(real(c, "puc_up"), 267.09628074163254);
    EXPECT_EQ(real(c, "r_dn"), r_dn);
    EXPECT_EQ(real(c, "r_up"), r_up);
    EXPECT_EQ(real(c, "theta"), 10.0);
    const PyCurve neg = detail::silt_curve_one_side(on_slope(10.0), 210.615646237237, 267.09628074163254, 20000.0);
    EXPECT_EQ(real(c, "pu_up"), neg.pu);
    for (double y : kSiltCementedYs) {
        EXPECT_EQ(c.p(-y), neg.p(y)) << y;
        // The uphill closure takes a positive deflection; turning a negative y into its magnitude
        // is left to PyCurve::p.
        EXPECT_EQ((*c.p_up_of_y)(y), (*neg.p_of_y)(y)) << y;
    }
    EXPECT_EQ(code_of(c.p_up_of_y), code_of(neg.p_of_y));
    // Info starts with the entries of the downhill curve in their usual order, and the six slope
    // entries follow, so the key order matters here.
    Keys want = keys_of(detail::silt_curve_one_side(on_slope(10.0), real(c, "puphi"), real(c, "puc"), 20000.0).info);
    for (const char* k : {"theta", "puphi_up", "puc_up", "pu_up", "r_dn", "r_up"}) want.push_back(k);
    EXPECT_EQ(keys_of(c.info), want);
}

TEST(SiltCemented, Rules2022OnASlope) {
    Rules2022 r;
    const PyCurve c = silt_cemented(on_slope(10.0), 50.0, 30.0, 0.005, 20000.0);
    EXPECT_EQ(real(c, "puc"), 187.02282920306808);
    // At this slope the 2022 order shifts the uphill value in its last digits, while the downhill
    // one agrees with the 2026 result.
    EXPECT_EQ(real(c, "puc_up"), 267.09628074163265);
}

TEST(SiltCemented, TheSideOfTheSlopeChoosesTheBranches) {
    const PyCurve downslope = silt_cemented(on_slope(10.0), 50.0, 30.0, 0.005, 20000.0);
    // A negative theta and a slope against the load direction have the same effect: each swaps the
    // two branches, so positive deflection now pushes uphill.
    for (const PyCurve& c : {silt_cemented(on_slope(-10.0), 50.0, 30.0, 0.005, 20000.0),
                             silt_cemented(on_slope(10.0, false), 50.0, 30.0, 0.005, 20000.0)}) {
        EXPECT_EQ(real(c, "puphi"), real(downslope, "puphi_up"));
        EXPECT_EQ(real(c, "puc"), real(downslope, "puc_up"));
        EXPECT_EQ(real(c, "puphi_up"), real(downslope, "puphi"));
        EXPECT_EQ(real(c, "puc_up"), real(downslope, "puc"));
        for (double y : kSiltCementedYs) EXPECT_EQ(c.p(y), downslope.p(-y)) << y;
    }
}

TEST(SiltCemented, SlopeEdgeCases) {
    // No friction: both friction components vanish.
    const PyCurve without_phi = silt_cemented(on_slope(10.0), 50.0, 0.0, 0.005, 20000.0);
    EXPECT_EQ(real(without_phi, "puphi"), 0.0);
    EXPECT_EQ(real(without_phi, "puphi_up"), 0.0);
    // No cohesion: no cohesion component either way.
    const PyCurve without_c = silt_cemented(on_slope(10.0), 0.0, 30.0, 0.005, 20000.0);
    EXPECT_EQ(real(without_c, "puc"), 0.0);
    EXPECT_EQ(real(without_c, "puc_up"), 0.0);
    // Too steep for the uphill wedge: the flow around the pile limits it.
    const PyCurve steep = silt_cemented(on_slope(35.0), 50.0, 30.0, 0.005, 20000.0);
    // tan 60°·tan 35° = 1.21 exceeds 1, for which the uphill sand wedge is infinite; the minimum
    // with Psd brings the component back to a finite value.
    EXPECT_EQ(real(steep, "puphi_up"), detail::silt_pst_psd(1.0, 2.0, 2.0, 10.0, 30.0).second);
    // At x_eq = 0 there is no sand wedge to scale by.
    PyGeom g = on_slope(10.0);
    g.x_eq = 0.0;
    const PyCurve top = silt_cemented(g, 50.0, 30.0, 0.005, 20000.0);
    // Both the sloping and the level wedge are zero at zero depth, so their ratio would be 0/0; a
    // factor of 1 leaves the level value unchanged.
    EXPECT_EQ(real(top, "r_dn"), 1.0);
    EXPECT_EQ(real(top, "r_up"), 1.0);
    // The second argument is x_eq and the third x_act, which stays at 2 here, so the stress is
    // still that of the actual depth.
    EXPECT_EQ(real(top, "puphi"), std::min(detail::silt_pst_psd(1.0, 0.0, 2.0, 10.0, 30.0).first,
                                           detail::silt_pst_psd(1.0, 0.0, 2.0, 10.0, 30.0).second));
}

TEST(SiltCemented, FactoryDefaultsAndMultipliers) {
    PyGeom g = geom(0.6, 3.0, 3.0);
    const double k = soil_physics::default_k_silt(40.0, 30.0, "SI", 10.0, "static");
    const PyCurve f = build_curve("silt_cemented", Map{{"cu", 40.0}}, g);
    // Spells out what the factory fills in when only cu is given: phi 30, 0.005, and a k derived
    // from cu, phi and the unit weight.
    const PyCurve d = silt_cemented(g, 40.0, 30.0, 0.005, k);
    EXPECT_EQ(prm_of(f.p_of_y), prm_of(d.p_of_y));
    EXPECT_TRUE(f.info == d.info);
    // The multipliers act inside the curve; the peak and plateau in info stay raw.
    PyGeom gm = g;
    gm.p_mult = 0.5;
    gm.y_mult = 2.0;
    const PyCurve m = build_curve("silt_cemented", Map{{"cu", 40.0}}, gm);
    // y is divided by y_mult before the curve is read, and the result is multiplied by p_mult. The
    // closure applies them in its own order, so a few units in the last place are allowed.
    for (double y : kSiltCementedYs) EXPECT_DOUBLE_EQ(m.p(y), 0.5 * d.p(y / 2.0)) << y;
    EXPECT_EQ(m.pu, 0.5 * d.pu);
    EXPECT_EQ(real(m, "pm"), real(d, "pm"));
    EXPECT_EQ(real(m, "pu_u"), real(d, "pu_u"));
    EXPECT_EQ(m.es_initial, (d.es_initial * 0.5) / 2.0);
}

}  // namespace
}  // namespace kelvara::core::pycurves
