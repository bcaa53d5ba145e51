// The steel curve on the engine's own point solver and idealisation, with
// no stand-in given.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/steel_fiber/steel_ei.h"
#include "core/steel_fiber/steel_mphi.h"
#include "helpers.h"

namespace kelvara::core::steel_fiber {
namespace {

using test::sec;

// Dimensions are entered in inches; fy replaces the US default of 36000.
const Map kW14x90 = {{"aisc_family", "W"}, {"aisc_size", "W14X90"}, {"depth", 14.0}, {"flange_width", 14.5},
                     {"flange_thickness", 0.71}, {"web_thickness", 0.44}, {"fy", 50000.0}};
// No wall thickness is entered: the family and size have to supply the tube.
const Map kPipe6 = {{"aisc_family", "Pipe"}, {"aisc_size", "Pipe6SCH40"}, {"depth", 6.625}, {"fy", 50000.0}};

TEST(SteelOnTheEngine, LargestMomentLiesNearThePlasticMomentOfTheManual) {
    test::ShippedTable table;
    const double fy = 50000.0;
    // Plastic moduli of the steel manual (in³).
    struct Case {
        Section s;
        double Z;
        const char* label;
    };
    // The plain pipe can be checked by hand: Z = (6.625³ - 6.103³) / 6 = 10.58. The weak-axis
    // modulus is less than half the strong one, so swapped axes could not pass.
    const Case cases[] = {
        {sec("aisc_strong", kW14x90), 157.0, "W14X90 strong"},
        {sec("aisc_weak", kW14x90), 75.6, "W14X90 weak"},
        {sec("aisc_strong", kPipe6), 10.6, "Pipe6SCH40"},
        {sec("steel_pipe", {{"diameter", 6.625}, {"wall_thickness", 0.261}, {"fy", fy}}), 10.6, "pipe 6.625 x 0.261"},
    };
    for (const auto& c : cases) {
        const auto res = steel_mphi_pts(c.s, "US");
        ASSERT_TRUE(res) << c.s.type_key;
        ASSERT_FALSE(res->pts.empty());
        double m = 0.0;
        for (const auto& p : res->pts) {
            // The largest moment could look right even if some points had failed, so convergence
            // is checked at each one.
            EXPECT_TRUE(p.converged) << c.s.type_key << " phi " << p.phi;
            m = std::max(m, p.M);
        }
        const double ratio = m / (c.Z * fy);
        // The curve stops at a finite strain and the section is cut into slices, so Z * fy is
        // approached and not met exactly; for 157 * 50000 = 7.85e6 the band is about 2.4e5.
        EXPECT_NEAR(ratio, 1.0, 0.03) << c.label << " " << m;
    }
}

TEST(SteelOnTheEngine, TheEIFunctionIdealisesOnTheEngine) {
    test::ShippedTable table;
    // A copy, so that the option does not reach the plain curve.
    Map p = kW14x90;
    p["caltrans_eq"] = true;
    const auto plain = steel_fiber_mphi(sec("aisc_strong", kW14x90), "US", 0.0, 120);
    const auto ideal = steel_fiber_mphi(sec("aisc_strong", p), "US", 0.0, 120);
    ASSERT_TRUE(plain);
    ASSERT_TRUE(ideal);
    // The plateau of the fit lies near the plastic moment Z fy.
    EXPECT_NEAR(ideal->Mp / (157.0 * 50000.0), 1.0, 0.05);
    // Shows that the fit took effect: the plain result reports the gross E * I, the idealised one
    // the secant at first yield.
    EXPECT_NE(ideal->EI, plain->EI);
}

}  // namespace
}  // namespace kelvara::core::steel_fiber
