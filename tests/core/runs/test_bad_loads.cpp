// Head loads and pile data that no analysis can use end in a clear error or
// an unconverged case, never in a NaN reported as a converged result.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/base/errors.h"
#include "core/runs/helpers.h"
#include "core/runs/runs.h"

namespace kelvara::core::runs {
namespace {

TEST(BadInput, NonFiniteHeadLoadsAreNeverAConvergedResult) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double v : {nan, inf, -inf, 1e300}) {
        SCOPED_TRACE(v);
        Project p = test::read_input("soft_clay.json");
        p.pile_head_loads.resize(1);
        p.pile_head_loads[0].v1 = v;
        try {
            const auto r = run_all(p);
            for (const auto& lc : r.results) {
                if (lc.solve.converged) {
                    for (double y : lc.solve.y) EXPECT_TRUE(std::isfinite(y));
                    EXPECT_TRUE(std::isfinite(lc.top_deflection));
                }
            }
        } catch (const ValueError&) {
            // a clear refusal is as good
        }
    }
}

TEST(BadInput, ZeroAndNonFiniteAxialLoads) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double axial : {0.0, nan, 1e12}) {
        SCOPED_TRACE(axial);
        Project p = test::read_input("soft_clay.json");
        p.pile_head_loads.resize(1);
        p.pile_head_loads[0].axial = axial;
        try {
            const auto r = run_all(p);
            for (const auto& lc : r.results) {
                if (lc.solve.converged) {
                    EXPECT_TRUE(std::isfinite(lc.top_deflection) && std::isfinite(lc.max_moment));
                }
            }
        } catch (const ValueError&) {
        }
    }
}

}  // namespace
}  // namespace kelvara::core::runs
