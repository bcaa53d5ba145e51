// An evaluator that leaves the store while a solve runs is not freed by that
// solve: its curves (often the last of a whole model) go once no solving
// scope is open.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "core/base/cache_registry.h"
#include "core/evaluators/switches.h"
#include "core/evaluators/vec_reaction.h"
#include "curve_fixtures.h"
#include "support/time_bounds.h"

namespace kelvara::core::evaluators {
namespace {

using settings::ScopedOverride;

// Whether `gone` holds before the hang bound passes.
template <class Gone>
bool evicted_freeing_wait(Gone gone) {
    const auto until = std::chrono::steady_clock::now() + kelvara::testing::HANG_BOUND;
    while (!gone()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(EvictedFreeing, WaitsForTheSolvingScopesToClose) {
    ScopedOverride scalar(FORCE_SCALAR, false);
    clear_caches();
    std::weak_ptr<const pycurves::CurveFn> first_branch;
    {
        const SolvingScope outer;
        {
            // The store holds the only copies of this list's curves.
            const std::vector<pycurves::PyCurve> first{testkit::linear(2.0)};
            first_branch = first[0].p_of_y;
            (void)vrx_cache(first);
        }
        ASSERT_FALSE(first_branch.expired());
        const SolvingScope nested;
        // Lists enough to push the first one out of the store.
        for (int k = 0; k < 80; ++k) {
            const std::vector<pycurves::PyCurve> other{testkit::linear(3.0 + k)};
            (void)vrx_cache(other);
        }
        EXPECT_FALSE(first_branch.expired()) << "freed inside the solve";
    }
    EXPECT_TRUE(evicted_freeing_wait([&] { return first_branch.expired(); }));
    clear_caches();
}

// Without any scope open, what leaves the store goes all the same.
TEST(EvictedFreeing, OutsideAnyScopeFreesAsWell) {
    ScopedOverride scalar(FORCE_SCALAR, false);
    clear_caches();
    std::weak_ptr<const pycurves::CurveFn> first_branch;
    {
        const std::vector<pycurves::PyCurve> first{testkit::linear(2.0)};
        first_branch = first[0].p_of_y;
        (void)vrx_cache(first);
    }
    for (int k = 0; k < 80; ++k) {
        const std::vector<pycurves::PyCurve> other{testkit::linear(3.0 + k)};
        (void)vrx_cache(other);
    }
    EXPECT_TRUE(evicted_freeing_wait([&] { return first_branch.expired(); }));
    clear_caches();
}

}  // namespace
}  // namespace kelvara::core::evaluators
