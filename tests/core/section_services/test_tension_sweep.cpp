// A concrete pile section under net tension, swept from no axial load to
// its tension limit: every thrust below the limit keeps a moment-curvature
// curve, and the nominal moment falls step by step toward zero.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fiber_builders/builder.h"
#include "core/section_services/axial_capacity.h"
#include "core/section_services/mphi_points.h"
#include "core/section_services/section_mphi.h"
#include "helpers.h"

namespace kelvara::core::section_services {
namespace {

using test::make;

struct TensionCase {
    const char* name;
    Section section;
    // Nominal moment at 95 % of the tension limit, as a share of the moment
    // at no axial load, at most.
    double share_near_limit;
};

std::vector<TensionCase> tension_cases() {
    return {
        // An 18 in square pile with twelve 0.153 in2 strands of 300 ksi.
        {"prestressed square",
         make("square_ps", "US",
              {{"length", Value(840.0)}, {"width", Value(18.0)}, {"fc", Value(6000.0)}, {"n_strands", Value(12)}}),
         0.1},
        // The same pile with its strands stressed to 70 % of their strength.
        {"prestressed square, 70 % prestress",
         make("square_ps", "US",
              {{"length", Value(840.0)},
               {"width", Value(18.0)},
               {"fc", Value(6000.0)},
               {"n_strands", Value(12)},
               {"ps_force", Value(0.7 * 12 * 0.153 * 300000.0)}}),
         0.1},
        // A 24 in bored pile with eight #8 bars.
        {"reinforced round",
         make("round_concrete", "US", {{"length", Value(840.0)}, {"diameter", Value(24.0)}, {"num_bars", Value(8)}}),
         0.1},
    };
}

TEST(TensionSweep, NominalMomentFallsSteadilyToTheTensionLimit) {
    constexpr int steps = 20;
    for (const TensionCase& tc : tension_cases()) {
        SCOPED_TRACE(tc.name);
        const auto fib = fiber_builders::section_to_fiber(tc.section, "US");
        ASSERT_TRUE(fib);
        const auto bounds = axial_capacity_bounds(*fib);
        ASSERT_TRUE(bounds && bounds->pn_t);
        const double limit = *bounds->pn_t;
        ASSERT_LT(limit, 0.0);
        double previous = 0.0;
        double at_zero = 0.0;
        for (int k = 0; k < steps; ++k) {
            const double P = limit * k / steps;
            SCOPED_TRACE("P = " + std::to_string(P));
            const mc::MPhiCurve curve = concrete_mphi_points(tc.section, "US", P, std::nullopt, &*fib);
            EXPECT_GT(curve.pts.size(), 1u);
            const SectionMphiResultPtr r = build_section_mphi(tc.section, "US", P);
            ASSERT_NE(r, nullptr);
            EXPECT_GT(r->Mn, 0.0);
            if (k == 0)
                at_zero = r->Mn;
            else {
                EXPECT_LT(r->Mn, previous);
                // No step drops by more than a few times the mean step: the
                // capacity never falls off a ledge.
                EXPECT_LT(previous - r->Mn, 2.5 * at_zero / steps);
            }
            previous = r->Mn;
        }
        EXPECT_LT(previous, tc.share_near_limit * at_zero);
    }
}

}  // namespace
}  // namespace kelvara::core::section_services
