/*
 * Pins the piedmont p-y curve to reference digits, then checks its shape, its print grid and the
 * way the factory finds its modulus. Each test sets up a small node, builds curves from it and
 * reads back reactions, slopes or recorded info values. In terms of y/b the curve has three parts:
 * a straight line up to 0.001, a logarithmic softening law up to 0.0375, and a constant plateau
 * after that. The node's multipliers stretch the finished curve, while the recorded pu stays
 * unscaled.
 */
#include "core/pycurves/piedmont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/base/numtext.h"
#include "core/soil_models/curve_factory.h"
#include "curve_test_util.h"

namespace kelvara::core::pycurves {
using soil_models::build_curve;
namespace {

PyGeom piedmont_node(double b = 1.0) {
    return PyGeom{.b = b, .x_act = 2.0, .x_eq = 2.0, .sigma_v_eff = 20.0, .gamma_eff_avg = 10.0};
}

using curve_test::grid_of;
using curve_test::info_keys;

TEST(Piedmont, DecayConstants) {
    // The value equals 1 / (1 + ln 37.5), with 37.5 = 0.0375 / 0.001. With it the slope of u * (1
    // - lambda * ln u) reaches zero at u = 37.5, so the softening law keeps rising until the
    // plateau begins.
    EXPECT_EQ(PIEDMONT_LAMBDA, 0.21624703162973105);
    EXPECT_EQ(PIEDMONT_PLATEAU, 0.00811202840151955);
}

TEST(Piedmont, WorkedCurveToTheDigit) {
    const PyCurve c = piedmont(piedmont_node(), 10000.0);
    EXPECT_EQ(c.es_initial, 10000.0);
    EXPECT_EQ(c.pu, 81.12028401519551);
    // The straight start up to y/b = 0.001.
    EXPECT_EQ(c.p(0.0005), 5.0);
    EXPECT_EQ(c.p(0.001), 10.0);
    // At y/b = 0.01 the law gives 10000 * 0.01 * (1 - 0.216247 * ln 10) = 100 * 0.502073 = 50.207.
    // The sign of y drops out, so the reaction is positive.
    EXPECT_EQ(c.p(-0.01), 50.20728085651694);
    // Just below the plateau start the law is 0.034 % under the plateau:
    // the curve steps up there.
    EXPECT_NEAR(c.p(0.0375 * 0.999999999 * (1.0 - 1e-12)), 81.09263686114913, 1e-10);
    // The plateau has to start a relative 1e-9 before 0.0375, so that a y which rounds to just
    // under the limit still gets the plateau value.
    EXPECT_EQ(c.p(0.0375 * 0.999999999), 81.12028401519551);
    for (double y : {0.05, 1.0, 1e10, 1e300}) EXPECT_EQ(c.p(y), 81.12028401519551);
    const std::vector<std::string> keys = info_keys(c);
    EXPECT_EQ(keys, (std::vector<std::string>{"Esi", "lam", "pu", "yb_lin", "yb_cap", "grid_cetak"}));
    EXPECT_EQ(c.info.get("lam")->to_double(), -PIEDMONT_LAMBDA);
    EXPECT_FALSE(c.p_of_y->tag().has_value());
}

TEST(Piedmont, ContinuousUpToThePlateau) {
    const PyCurve c = piedmont(piedmont_node(0.6), 25000.0);
    // At y/b = 0.001 the two laws meet.
    const double y1 = 0.001 * 0.6;
    EXPECT_NEAR(c.p(y1 * (1.0 + 1e-12)), c.p(y1), c.p(y1) * 1e-10);
    double prev = 0.0;
    // Stops 0.1 % short of the plateau: the step of about 3.4e-4 there is far larger than the
    // relative 1e-9 allowed between neighbours.
    for (double y = 1e-5; y < 0.0375 * 0.6 * 0.999; y *= 1.05) {
        const double p = c.p(y);
        EXPECT_GT(p, prev);
        EXPECT_NEAR(c.p(y * (1.0 + 1e-10)), p, p * 1e-9);
        prev = p;
    }
}

TEST(Piedmont, PrintGrid) {
    // Zero, the end of the line, fourteen equal steps of (0.0375 - 0.001) / 14 up to the plateau,
    // and one last point at 1.05 * 0.0375 = 0.039375.
    const std::vector<double> want{0.0,
                                   0.001,
                                   0.003607142857142857,
                                   0.006214285714285714,
                                   0.00882142857142857,
                                   0.011428571428571427,
                                   0.014035714285714287,
                                   0.016642857142857143,
                                   0.01925,
                                   0.021857142857142856,
                                   0.024464285714285713,
                                   0.027071428571428573,
                                   0.029678571428571426,
                                   0.032285714285714286,
                                   0.03489285714285714,
                                   0.0375,
                                   0.039375};
    EXPECT_EQ(grid_of(piedmont(piedmont_node(), 5000.0)), want);
    PyGeom g = piedmont_node();
    g.y_mult = 2.0;
    const std::vector<double> twice = grid_of(piedmont(g, 5000.0));
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(twice[i], 2.0 * want[i]);
}

TEST(Piedmont, MultipliersAndDegenerateInput) {
    PyGeom g = piedmont_node(0.8);
    const PyCurve plain = piedmont(g, 8000.0);
    g.p_mult = 2.0;
    g.y_mult = 4.0;
    const PyCurve m = piedmont(g, 8000.0);
    EXPECT_EQ(m.pu, 2.0 * plain.pu);
    EXPECT_EQ(m.es_initial, (2.0 * plain.es_initial) / 4.0);
    EXPECT_EQ(m.info.get("pu")->to_double(), plain.info.get("pu")->to_double());
    // With b = 0.8 the three deflections give y/b = 0.0005, 0.0125 and 0.25, one on each part of
    // the curve.
    for (double y : {0.0004, 0.01, 0.2}) EXPECT_EQ(m.p(4.0 * y), 2.0 * plain.p(y));

    // A modulus that is zero, negative or NaN must give a flat zero curve and not carry NaN into
    // the solver.
    for (double bad : {0.0, -10.0, std::nan("")}) {
        const PyCurve z = piedmont(piedmont_node(), bad);
        EXPECT_EQ(z.info.get("Esi")->to_double(), 0.0);
        EXPECT_EQ(z.pu, 0.0);
        EXPECT_EQ(z.es_initial, 0.0);
        EXPECT_EQ(z.p(0.01), 0.0);
    }
    // Very small scaled deflections stay on the line, unbounded ones on the plateau.
    g.y_mult = 5e-324;
    // Dividing 1.0 by the smallest double overflows to infinity. The node still has p_mult = 2,
    // hence the doubled pu.
    EXPECT_EQ(piedmont(g, 8000.0).p(1.0), m.pu);
}

TEST(Piedmont, FactoryResolvesTheModulusFromTheTest) {
    PyGeom us = piedmont_node(24.0);
    us.units = units::System::US;
    struct Case {
        Map params;
        PyGeom g;
        double Esi;
    };
    // A named test takes its modulus from its own reading, in the node's units and whatever the
    // letter case. Em counts when no test is named: the last case names spt without a blow count,
    // so its Em is ignored and Esi is 0.
    const Case cases[] = {
        {Map{{"piedmont_test", "SPT"}, {"spt_n60", 10}}, piedmont_node(), 59718.370316},
        {Map{{"piedmont_test", "spt"}, {"spt_n60", 10}}, us, 220.0},
        {Map{{"piedmont_test", "cpt"}, {"cpt_qc", 1000.0}}, piedmont_node(), 32030.762000000002},
        {Map{{"piedmont_test", "cpt"}, {"cpt_qc", 100.0}}, us, 81.35813548},
        {Map{{"Em", 12000.0}}, piedmont_node(), 12000.0},
        {Map{{"piedmont_test", "spt"}, {"Em", 12000.0}}, piedmont_node(), 0.0},
    };
    for (const Case& k : cases) {
        const PyCurve c = build_curve("piedmont", k.params, k.g);
        EXPECT_EQ(c.info.get("Esi")->to_double(), k.Esi) << repr(Value(k.params));
        EXPECT_EQ(c.es_initial, k.Esi * k.g.b);
    }
}

}  // namespace
}  // namespace kelvara::core::pycurves
