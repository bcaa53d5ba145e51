/*
 * Pins the reactions and info entries of the calcareous sand and rock curves, the default k of the
 * rock and the factory's handling of their parameters. The tests take a geometry from node, change
 * a few of its fields where needed, build a curve and read it back through p, es_initial, pu and
 * info. EXPECT_EQ asks for the identical double, so the parentheses in the expected expressions
 * are part of the check; round_half_even and EXPECT_NEAR are used where a last-digit difference is
 * accepted. The rock's residual part is compared with a cyclic sand_reese curve built beside it
 * rather than with written numbers.
 */
#include "core/pycurves/calcareous.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "clay_test_util.h"
#include "core/base/numtext.h"
#include "core/base/settings.h"
#include "core/pycurves/clay_stiff_fw.h"
#include "core/soil_models/curve_factory.h"
#include "core/pycurves/sand_reese.h"
#include "core/soil_physics/defaults.h"
#include "core/soil_physics/loading.h"
#include "special_test_util.h"

namespace kelvara::core::pycurves {
using soil_models::build_curve;
namespace {

using clay_test::keys_of;
using clay_test::code_of;
using special_test::expect_continuous_at;
using special_test::expect_jump_at;
using Keys = std::vector<std::string>;

double real(const PyCurve& c, std::string_view key) { return c.info.at(key).as_real(); }

// The equivalent depth equals the actual one and the overburden is 10 times the depth, as in
// uniform soil: x = 3 gives 30. Fields not named keep PyGeom's defaults, so a test sets
// multipliers, slope or loading on a copy.
PyGeom node(double b, double x) {
    return PyGeom{.b = b, .x_act = x, .x_eq = x, .sigma_v_eff = 10.0 * x, .gamma_eff_avg = 10.0};
}

void expect_zero_curve(const PyCurve& c) {
    EXPECT_EQ(code_of(c.p_of_y), "nol");
    EXPECT_TRUE(c.p_of_y->tag()->prm.empty());
    EXPECT_TRUE(c.p_of_y->tag()->sub.empty());
    EXPECT_EQ(c.es_initial, 0.0);
    EXPECT_EQ(c.pu, 0.0);
    EXPECT_EQ(c.p(0.05), 0.0);
    EXPECT_FALSE(c.p_up_of_y);
}

// --- calcareous sand ---------------------------------------------------------

TEST(CalcareousSand, BilinearFromTheConeResistance) {
    // An sf of 0 asks for the default 12. The slope is then 12 · 10000 = 120000, the plateau 0.045
    // · 10000 · 0.6 = 270, and they meet at 270 / 120000 = 0.00225.
    const PyCurve c = calcareous_sand(node(0.6, 3.0), 10000.0, 0.0);
    EXPECT_EQ(keys_of(c.info), (Keys{"qc", "sf", "es_py", "pu", "yu"}));
    EXPECT_EQ(real(c, "sf"), 12.0);
    EXPECT_EQ(real(c, "es_py"), 120000.0);
    EXPECT_EQ(real(c, "pu"), 270.0);
    EXPECT_EQ(real(c, "yu"), 0.00225);
    EXPECT_EQ(c.p(0.001), 120.0);
    EXPECT_EQ(c.p(0.01), 270.0);
    EXPECT_EQ(c.p(-0.01), 270.0);
    EXPECT_EQ(c.es_initial, 120000.0);
    EXPECT_EQ(c.pu, 270.0);
    EXPECT_FALSE(c.p_up_of_y);
    EXPECT_FALSE(c.p_of_y->tag());
    EXPECT_FALSE(c.info.contains("grid_cetak"));
    expect_continuous_at(*c.p_of_y, 0.00225, "yu");
    // A deflection exactly at yu takes the plateau.
    EXPECT_EQ((*c.p_of_y)(0.00225), 270.0);
}

TEST(CalcareousSand, MultipliersActInsideTheCurve) {
    PyGeom g = node(0.6, 3.0);
    g.p_mult = 0.8;
    g.y_mult = 2.0;
    const PyCurve c = calcareous_sand(g, 10000.0, 0.0);
    EXPECT_EQ(c.es_initial, 48000.0);
    EXPECT_EQ(c.pu, 216.0);
    // The deflection is divided by y_mult before the curve is read and the result multiplied by
    // p_mult: 0.004 / 2 = 0.002 lies below yu, so p = 0.8 · 120000 · 0.002 = 192. The pu in info
    // stays at the unmultiplied 270.
    EXPECT_EQ(c.p(0.004), 192.0);
    EXPECT_EQ(real(c, "pu"), 270.0);
    EXPECT_EQ(calcareous_sand(g, 10000.0, 8.0).es_initial, (0.8 * 80000.0) / 2.0);
}

TEST(CalcareousSand, NoResistanceIsTheZeroCurve) {
    struct Case {
        const char* name;
        double b, qc, sf;
    };
    // Only an sf of zero is replaced by the default; a negative one is kept and leads to the zero
    // curve, like a missing width or cone resistance.
    const Case cases[] = {{"qc zero", 0.6, 0.0, 0.0}, {"qc negative", 0.6, -50.0, 0.0},
                          {"no width", 0.0, 10000.0, 0.0}, {"negative sf", 0.6, 10000.0, -3.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PyCurve z = calcareous_sand(node(c.b, 3.0), c.qc, c.sf);
        expect_zero_curve(z);
        EXPECT_EQ(keys_of(z.info), (Keys{"qc", "sf"}));
        EXPECT_EQ(real(z, "qc"), c.qc);
    }
    // The default sf is filled in before the check for no resistance, so even a zero curve reports
    // 12.
    EXPECT_EQ(real(calcareous_sand(node(0.6, 3.0), 0.0, 0.0), "sf"), 12.0);
}

// --- default k of the rock ---------------------------------------------------

TEST(CalcareousRockK, BandsThenALine) {
    using units::System;
    struct Case {
        double cu;
        System u;
        double k;
    };
    const Case cases[] = {
        {6.944444444444444, System::US, 500.0},
        {std::nextafter(6.944444444444444, 0.0), System::US, 250.0},
        {13.888888888888888, System::US, 1000.0},
        {27.777777777777775, System::US, 72.0 * 27.777777777777775},
        {30.0, System::US, 2160.0},
        {250.0, System::SI, 708661.0},
        {191.5, System::SI, 271447.2},
        {47.88025898033334, System::SI, 135723.6},
        {10.0, System::SI, 67861.8},
    };
    for (const Case& c : cases) EXPECT_EQ(detail::k_calcareous_rock(c.cu, c.u), c.k) << c.cu;
    EXPECT_EQ(round_half_even(detail::k_calcareous_rock(27.777777777777775, System::US), 9), 2000.0);
}

// --- calcareous rock ---------------------------------------------------------

struct Rules2022 {
    // The override lives as long as the object, so a test declares it as a named local ahead of
    // the build; a temporary would be gone at the end of its own statement.
    settings::ScopedOverride<bool> older{soil_physics::PY_2026, false};
};

TEST(CalcareousRock, WorkedExampleOfThe2022Rules) {
    Rules2022 r;
    const PyCurve c = calcareous_rock(node(1.0, 2.0), 30.0, 1000.0, 0.0);
    EXPECT_EQ(keys_of(c.info), (Keys{"qu", "cu", "pc", "As", "k", "phi_res", "f_drop", "y_peak", "p_peak",
                                     "y_residual", "eps50", "y_akhir_lunak"}));
    EXPECT_EQ(real(c, "cu"), 500.0);
    // With cu = 1000 / 2 = 500 the shallow resistance is 2 · 500 · 1 + 10 · 1 · 2 + 2.83 · 500 · 2
    // = 1000 + 20 + 2830 = 3850, below the cap of 11 · 500 · 1 = 5500.
    EXPECT_EQ(real(c, "pc"), 3850.0);
    EXPECT_EQ(real(c, "eps50"), 0.004);
    EXPECT_EQ(real(c, "As"), 0.5669996);
    EXPECT_EQ(real(c, "k"), 2834.644 * 500.0);
    EXPECT_EQ(real(c, "f_drop"), 0.1);
    // ya is As · eps50 · b = 0.0022679984 and the peak lies at 6 · ya. The residual starts a tenth
    // further on, 1.1 · y_peak = 0.01496878944, because an f_drop of 0 became 0.1.
    EXPECT_EQ(round_half_even(real(c, "y_peak"), 10), 0.0136079904);
    EXPECT_EQ(round_half_even(real(c, "p_peak"), 2), 1967.37);
    EXPECT_EQ(round_half_even(real(c, "y_residual"), 11), 0.01496878944);
    EXPECT_EQ(real(c, "y_akhir_lunak"), real(c, "y_residual"));
    EXPECT_EQ(c.es_initial, (2834.644 * 500.0) * 2.0);
    // In the first zone the square root governs, far below the initial line.
    const double ya = 0.5669996 * 0.004;
    // At this deflection the square root gives about 1025 and the initial line about 3214; the
    // smaller one counts.
    EXPECT_EQ(c.p(ya / 2.0), (0.5 * 3850.0) * std::sqrt((ya / 2.0) / 0.004));
    EXPECT_EQ(c.p(real(c, "y_peak")), real(c, "p_peak"));
}

TEST(CalcareousRock, TheDropJoinsTheResidualSandCurve) {
    PyGeom g = node(1.0, 2.0);
    const PyCurve c = calcareous_rock(g, 30.0, 1000.0, 0.25);
    EXPECT_EQ(real(c, "f_drop"), 0.25);
    const double y_pk = real(c, "y_peak"), y_e = real(c, "y_residual");
    EXPECT_EQ(y_e, y_pk * 1.25);
    // The residual is the cyclic sand curve at the same depth, without multipliers.
    PyGeom gx = g;
    gx.loading = Loading::Cyclic;
    const PyCurve res = sand_reese(gx, 30.0, soil_physics::default_k_sand(30.0, "SI", 10.0));
    EXPECT_EQ(c.pu, res.pu);
    for (double y : {y_e, 2.0 * y_e, 0.2}) EXPECT_EQ(c.p(y), res.p(y)) << y;
    // The drop is a straight line from the peak to the residual. The product is formed before the
    // division, and regrouping the terms could change the last bit and fail the exact comparison.
    EXPECT_EQ(c.p(0.5 * (y_pk + y_e)), real(c, "p_peak") + ((res.p(y_e) - real(c, "p_peak")) * (0.5 * (y_pk + y_e) - y_pk)) / (y_e - y_pk));
    const double ya = real(c, "As") * (real(c, "eps50") * 1.0);
    for (double y : {ya, y_pk, y_e}) expect_continuous_at(*c.p_of_y, y, "rock");
    // Static loading in the geometry still gives the cyclic residual.
    EXPECT_EQ(calcareous_rock(g, 30.0, 1000.0, 0.25).p(0.2), res.p(0.2));
}

TEST(CalcareousRock, NoResidualFrictionDropsToZero) {
    const PyCurve c = calcareous_rock(node(1.0, 2.0), 0.0, 1000.0, -1.0);
    EXPECT_EQ(real(c, "f_drop"), 0.1);
    const double y_pk = real(c, "y_peak"), y_e = real(c, "y_residual");
    EXPECT_GT(real(c, "p_peak"), 0.0);
    // pu follows the residual, not the peak, so it is zero here although the curve does carry load
    // before the drop.
    EXPECT_EQ(c.pu, 0.0);
    EXPECT_NEAR(c.p(0.5 * (y_pk + y_e)), 0.5 * real(c, "p_peak"), 1e-9);
    EXPECT_EQ(c.p(y_e), 0.0);
    EXPECT_EQ(c.p(1.0), 0.0);
    expect_continuous_at(*c.p_of_y, y_e, "end of the drop");
    EXPECT_FALSE(c.p_up_of_y);
}

TEST(CalcareousRock, AtTheSurfaceTheCurveJumpsAtYa) {
    for (double x : {0.0, -1.0}) {
        const PyCurve c = calcareous_rock(node(1.0, x), 30.0, 1000.0, 0.0);
        const double As = real(c, "As"), pc = real(c, "pc");
        const double ya = As * (0.004 * 1.0);
        EXPECT_EQ(c.es_initial, 0.0);
        // The initial slope grows with depth and is zero at the surface, so the line holds the
        // reaction at zero up to and including ya. Just past it the square root alone applies and
        // the reaction jumps to 0.5 · pc · sqrt(As). A depth of -1 is treated like 0.
        EXPECT_EQ(c.p(ya), 0.0);
        EXPECT_EQ(pc, 2.0 * 500.0);
        expect_jump_at(*c.p_of_y, ya, 0.99 * (0.5 * pc) * std::sqrt(As), "surface");
        EXPECT_NEAR(c.p(ya * (1.0 + 1e-12)), (0.5 * pc) * std::sqrt(As), 1e-6);
    }
}

TEST(CalcareousRock, WedgeCohesionEntersTheShallowTermsOnly) {
    PyGeom g = node(1.0, 2.0);
    g.cu_wedge = 300.0;
    const PyCurve c = calcareous_rock(g, 30.0, 1000.0, 0.0);
    // The wedge cohesion gives 600 + 20 + 1698 = 2318. The values of k and eps50 below still come
    // from the rock's own cu of 500.
    EXPECT_EQ(real(c, "pc"), (((2.0 * 300.0) * 1.0) + ((10.0 * 1.0) * 2.0)) + ((2.83 * 300.0) * 2.0));
    EXPECT_EQ(real(c, "k"), 2834.644 * 500.0);
    EXPECT_EQ(real(c, "eps50"), 0.004);
    // The cap stays 11·c·b.
    g.cu_wedge = 5000.0;
    // The shallow terms alone would reach 10000 + 20 + 28300 = 38320, so the cap governs, and it
    // is taken with 500, not with the wedge's 5000.
    EXPECT_EQ(real(calcareous_rock(g, 30.0, 1000.0, 0.0), "pc"), 5500.0);
}

TEST(CalcareousRock, ZeroStrengthAndMultipliers) {
    for (double qu : {0.0, -10.0}) {
        const PyCurve z = calcareous_rock(node(1.0, 2.0), 30.0, qu, 0.0);
        expect_zero_curve(z);
        EXPECT_EQ(keys_of(z.info), Keys{"qu"});
    }
    const PyCurve c = calcareous_rock(node(1.0, 2.0), 30.0, 1000.0, 0.0);
    PyGeom g = node(1.0, 2.0);
    g.p_mult = 0.5;
    g.y_mult = 2.0;
    const PyCurve m = calcareous_rock(g, 30.0, 1000.0, 0.0);
    EXPECT_EQ(m.es_initial, (0.5 * c.es_initial) / 2.0);
    EXPECT_EQ(m.pu, 0.5 * c.pu);
    EXPECT_EQ(real(m, "p_peak"), real(c, "p_peak"));
    EXPECT_EQ(real(m, "y_peak"), real(c, "y_peak"));
    // Of the deflections in info, y_peak stays unmultiplied while y_akhir_lunak is stretched by
    // y_mult, so the two must not be compared directly once y_mult differs from 1.
    EXPECT_EQ(real(m, "y_akhir_lunak"), 2.0 * real(c, "y_residual"));
    for (double y : {0.001, 0.01, 0.03, 0.2}) EXPECT_EQ(m.p(y), 0.5 * c.p(y / 2.0)) << y;
}

TEST(CalcareousRock, OnASlopeTheUphillBranchFollowsTheResidual) {
    PyGeom g = node(1.0, 2.0);
    g.theta = 15.0;
    const PyCurve c = calcareous_rock(g, 30.0, 1000.0, 0.0);
    ASSERT_TRUE(c.p_up_of_y);
    const double y_pk = real(c, "y_peak");
    // Up to the peak both directions share one curve; the slope acts only through the residual
    // that each branch drops to.
    for (double y : {0.2 * y_pk, y_pk}) EXPECT_EQ(c.p(-y), c.p(y)) << y;
    PyGeom gx = g;
    gx.loading = Loading::Cyclic;
    const PyCurve res = sand_reese(gx, 30.0, soil_physics::default_k_sand(30.0, "SI", 10.0));
    EXPECT_EQ(c.p(-0.2), res.p(-0.2));
    EXPECT_EQ(c.p(0.2), res.p(0.2));
    EXPECT_NE(c.p(-0.2), c.p(0.2));
    // The uphill branch takes the size of the deflection, so its joint is looked up at a positive
    // y.
    expect_continuous_at(*c.p_up_of_y, real(c, "y_residual"), "uphill end of the drop");
    // No residual friction: no residual branches, so no uphill branch.
    EXPECT_FALSE(calcareous_rock(g, 0.0, 1000.0, 0.0).p_up_of_y);
}

TEST(CalcareousFactory, ParametersAndTheirDefaults) {
    const PyGeom g = node(0.6, 3.0);
    const PyCurve s = build_curve("calcareous_sand", Map{{"qc", 8000.0}, {"sf", ""}}, g);
    EXPECT_EQ(real(s, "sf"), 12.0);
    EXPECT_EQ(s.pu, (0.045 * 8000.0) * 0.6);
    const PyCurve r = build_curve("calcareous_rock", Map{{"qu", "1000"}, {"phi_res", 0}}, g);
    EXPECT_EQ(real(r, "cu"), 500.0);
    EXPECT_EQ(real(r, "f_drop"), 0.1);
    EXPECT_EQ(r.pu, 0.0);
    // A null parameter value counts as no strength and gives the zero curve rather than an error.
    expect_zero_curve(build_curve("calcareous_rock", nullptr, g));
}

}  // namespace
}  // namespace kelvara::core::pycurves
