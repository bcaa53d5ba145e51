/*
 * Checks how progress texts reach a listener that is installed for the lifetime of a scoped
 * object, and how counted steps are thinned out. Leaving an inner scope gives the steps back to
 * the outer listener.
 */
#include "core/base/work_steps.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace kelvara::core {
namespace {

// Steps go to the innermost sink of the thread that tells them, and to no
// other thread's; a count tells its first step and a few hundred at most.
TEST(WorkSteps, InnermostSinkOfTheTellingThreadHears) {
    std::vector<std::string> outer, inner, other;
    // No sink is installed yet, so this text is dropped without an error.
    tell_work_step("before any");
    {
        const ScopedWorkSteps o([&outer](const std::string& s) { outer.push_back(s); });
        tell_work_step("a");
        {
            const ScopedWorkSteps i([&inner](const std::string& s) { inner.push_back(s); });
            tell_work_step("b");
            // Joined while the inner sink is still installed, so its silence comes from the
            // thread, not from timing.
            std::thread([] { tell_work_step("elsewhere"); }).join();
        }
        tell_work_step("c");
    }
    EXPECT_FALSE(work_steps_heard());
    EXPECT_EQ(outer, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(inner, (std::vector<std::string>{"b"}));
}

TEST(WorkSteps, ACountTellsItsFirstStepAndAFewHundredAtMost) {
    struct Case {
        std::size_t n, every;
        std::size_t told;
        const char* first;
        const char* last;
    };
    // The first step is told, then each multiple of the stride. For 100000 steps and every = 0 the
    // results fit a stride of 501: step 1 and 199 multiples up to 99699, so the final step may go
    // untold.
    const Case cases[] = {
        {3, 1, 3, "layer 1 of 3", "layer 3 of 3"},
        {3, 0, 3, "layer 1 of 3", "layer 3 of 3"},
        {100000, 0, 200, "layer 1 of 100000", "layer 99699 of 100000"},
        {1000, 250, 5, "layer 1 of 1000", "layer 1000 of 1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        std::vector<std::string> told;
        const ScopedWorkSteps s([&told](const std::string& step) { told.push_back(step); });
        for (std::size_t i = 1; i <= c.n; ++i) tell_count_step("layer", i, c.n, c.every);
        ASSERT_EQ(told.size(), c.told);
        EXPECT_EQ(told.front(), c.first);
        EXPECT_EQ(told.back(), c.last);
    }
}

}  // namespace
}  // namespace kelvara::core
