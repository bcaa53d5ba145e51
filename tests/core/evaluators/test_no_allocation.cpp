// The evaluations inside the solver's iteration loop allocate nothing once
// their workspace has grown: counted with a replaced global allocator.
#include <gtest/gtest.h>

#include "core/evaluators/ei_updater.h"
#include "core/evaluators/switches.h"
#include "core/evaluators/vec_reaction.h"
#include "curve_fixtures.h"
#include "support/allocation_count.h"

namespace kelvara::core::evaluators {
namespace {

using settings::ScopedOverride;

using Computation = kelvara::testing::AllocationCount;

// Runs the four combinations of the two switches. The evaluator is built and used while both
// overrides are in force, and each combination starts with a fresh workspace.
TEST(NoAllocation, SoilModuliOnEveryPath) {
    std::vector<pycurves::PyCurve> curves;
    for (const auto& k : testkit::curve_table()) curves.push_back(k.curve);
    // One deflection of each sign, so that the values for y < 0 are read as well.
    const std::vector<double> y1(curves.size(), 0.004), y2(curves.size(), -0.0007);
    for (bool scalar : {false, true})
        for (bool nb : {false, true}) {
            ScopedOverride a(FORCE_SCALAR, scalar);
            ScopedOverride b(SNB_MODULE, nb);
            const SoilModulusEvaluator ev(curves);
            VecWorkspace ws;
            std::vector<double> Es(curves.size());
            ev.es_all(y1, Es, ws);  // the workspace grows here
            // Counting must start after the first evaluation, which is allowed to allocate. The
            // six that follow alternate between the two deflection sets, so a change of sign may
            // not allocate either.
            Computation h;
            for (int i = 0; i < 3; ++i) {
                ev.es_all(y2, Es, ws);
                ev.es_all(y1, Es, ws);
            }
            EXPECT_EQ(h.n(), 0) << "scalar " << scalar << " kernels " << nb;
        }
}

TEST(NoAllocation, EiUpdate) {
    const std::size_t N = 12;
    auto table_ei = std::make_shared<const TableEIFunction>(std::vector<double>{0.001, 0.002, 0.01},
                                                       std::vector<double>{10.0, 15.0, 18.0}, 12000.0);
    std::vector<soil_profile::EiFunctionPtr> ei(N + 1);
    // Odd nodes get the table law and even nodes the other one, so a single update meets both
    // kinds.
    for (std::size_t m = 0; m <= N; ++m)
        ei[m] = m % 2 ? soil_profile::EiFunctionPtr(table_ei) : std::make_shared<const McapEIFunction>(9000.0, 5.0);
    std::vector<double> u(N + 5), y(N + 1), R(N + 1, 9000.0);
    // The quadratic shape has a constant second difference of 0.002, so the pile is bent. The
    // array u has two extra entries at each end, which puts node k at u[k + 2].
    for (std::size_t k = 0; k < u.size(); ++k) u[k] = 0.001 * static_cast<double>(k * k);
    for (std::size_t k = 0; k <= N; ++k) y[k] = u[k + 2];
    for (bool nb : {false, true}) {
        ScopedOverride b(SNB_MODULE, nb);
        const SecantEiUpdater up(ei, static_cast<std::int64_t>(N));
        // Unlike the moduli above, the updater gets no first call outside the count: its very
        // first update must already allocate nothing, and R is rewritten in place.
        Computation h;
        for (int i = 0; i < 3; ++i) up.update(u, y, R, 0.01, 1.0);
        EXPECT_EQ(h.n(), 0) << "kernels " << nb;
    }
}

}  // namespace
}  // namespace kelvara::core::evaluators
