#include "core/evaluators/hold_edge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "curve_fixtures.h"

namespace kelvara::core::evaluators {
namespace {

using testkit::linear;
using testkit::same_bits;

// A band 0.01 wide holding 7 (5 for y < 0) over a secant of 1000.
pycurves::PyCurve banded_curve() { return linear(1000.0, Map{{"es_hold_y", 0.01}, {"es_hold_val", 7.0}, {"es_hold_val_up", 5.0}}); }

constexpr double PROGRESS = std::numeric_limits<double>::quiet_NaN();  // the iteration made progress

// Feeds the deflections of one node to a guard (PROGRESS reporting progress),
// checks that no modulus changes before a pin, then asks for the pin.
bool pinned_after(const pycurves::PyCurve& c, const std::vector<double>& steps) {
    const SoilModulusEvaluator ev(std::vector<pycurves::PyCurve>{c});
    HoldEdgeGuard g(ev);
    double y_final = 0.0;
    for (double y : steps) {
        if (std::isnan(y)) {
            g.progress();
            continue;
        }
        std::vector<double> Es = ev.es_all(std::vector<double>{y});
        const double original_copy = Es[0];
        g.observe(std::vector<double>{y}, Es);
        EXPECT_TRUE(same_bits(Es[0], original_copy)) << "changed before any pin at y " << y;
        y_final = y;
    }
    std::vector<double> Es = ev.es_all(std::vector<double>{y_final});
    const bool newer = g.pin(std::vector<double>{y_final}, Es);
    EXPECT_EQ(newer, g.pinned(0));
    EXPECT_FALSE(g.pin(std::vector<double>{y_final}, Es)) << "pinned twice";
    // A pinned node's modulus lies between the held value of its sign and
    // its curve's just past the edge, at any non-zero deflection; at zero it
    // keeps its seed.
    struct PinCheck {
        double y, held;
    };
    for (const PinCheck k : {PinCheck{0.02, 7.0}, PinCheck{-0.5, 5.0}, PinCheck{0.004, 7.0}, PinCheck{0.0, 0.0}}) {
        std::vector<double> e = ev.es_all(std::vector<double>{k.y});
        const double original_copy = e[0];
        g.observe(std::vector<double>{k.y}, e);
        if (g.pinned(0) && k.held > 0.0) {
            EXPECT_GE(e[0], k.held) << "y " << k.y;
            EXPECT_LE(e[0], 1000.0) << "y " << k.y;
        } else {
            EXPECT_TRUE(same_bits(e[0], original_copy)) << "y " << k.y;
        }
    }
    return g.pinned(0);
}

TEST(HoldEdgeGuard, PinsANodeThatCrossedItsEdgeBackAndForthSinceTheLastProgress) {
    const double exceeds_limit = std::nextafter(0.01, 1.0);
    struct Case {
        const char* label;
        pycurves::PyCurve curve;
        std::vector<double> steps;
        bool pinned;
    } cases[] = {
        {"in, out, in", banded_curve(), {0.005, 0.02, 0.005}, true},
        {"out, in, out", banded_curve(), {0.02, 0.005, 0.02}, true},
        {"the edge itself is inside", banded_curve(), {0.01, exceeds_limit, 0.01}, true},
        {"either sign", banded_curve(), {0.02, -0.005, -0.02}, true},
        {"one crossing", banded_curve(), {0.005, 0.02, 0.02}, false},
        {"zero deflection has no side", banded_curve(), {0.005, 0.0, 0.005, 0.02}, false},
        {"progress forgets the crossings before it", banded_curve(), {0.005, 0.02, PROGRESS, 0.005}, false},
        {"no band", linear(1000.0), {0.005, 0.02, 0.005}, false},
        {"a band without a held value", linear(1000.0, Map{{"es_hold_y", 0.01}}), {0.005, 0.02, 0.005}, false},
    };
    for (const auto& k : cases) EXPECT_EQ(pinned_after(k.curve, k.steps), k.pinned) << k.label;
}

// One node on a spring of an elastic pile, whose deflection falls as its
// modulus rises: y = y0 / (1 + c Es). Held (7) it lies past its edge at
// 0.01, with its curve's secant (1000) inside: it cycles until pinned, and
// then settles at the edge, with the modulus that puts it there (200 for
// y0 0.03, c 0.01). Where its band or its curve holds it (y0 0.005: inside
// with the held modulus; y0 0.5: outside with the curve's), it settles there,
// on its curve.
TEST(HoldEdgeGuard, SettlesAPinnedNodeWhereItsCurveReadAsAGraphHoldsIt) {
    struct Case {
        const char* label;
        double y0, c;
        double es;  // the modulus it settles with
        double y;   // and its deflection there
    } cases[] = {
        {"on the step at the edge", 0.03, 0.01, 200.0, 0.01},
        {"inside the band", 0.005, 0.01, 7.0, 0.005 / 1.07},
        {"outside on the curve", 0.5, 0.01, 1000.0, 0.5 / 11.0},
        {"on the step, negative side", -0.03, 0.01, 200.0, -0.01},
    };
    for (const Case& k : cases) {
        const SoilModulusEvaluator ev(std::vector<pycurves::PyCurve>{banded_curve()});
        HoldEdgeGuard g(ev, 1e-12);
        std::vector<double> Es = {k.y0 < 0.0 ? 5.0 : 7.0};
        double y = 0.0;
        // A node driven across its edge twice, then pinned.
        for (const double start : {0.02, 0.005, 0.02}) {
            y = std::copysign(start, k.y0);
            Es = ev.es_all(std::vector<double>{y});
            g.observe(std::vector<double>{y}, Es);
        }
        ASSERT_TRUE(g.pin(std::vector<double>{y}, Es)) << k.label;
        for (int pass = 0; pass < 400; ++pass) {
            y = k.y0 / (1.0 + k.c * Es[0]);
            Es = ev.es_all(std::vector<double>{y});
            g.observe(std::vector<double>{y}, Es);
        }
        EXPECT_TRUE(g.settled()) << k.label;
        EXPECT_NEAR(y, k.y, 1e-12) << k.label;
        EXPECT_NEAR(Es[0], k.es, 1e-6 * k.es) << k.label;
    }
}

}  // namespace
}  // namespace kelvara::core::evaluators
