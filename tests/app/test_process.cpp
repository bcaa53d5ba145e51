// The process facts that the entry records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/process.h"
#include "core/section_props/switches.h"
#include "core/soil_physics/loading.h"

namespace kelvara::app {
namespace {

// The mark is process-wide and one-way, so each case runs in a fresh process
// that inherits the environment set here.
TEST(ProcessDeathTest, TheShippedMarkReachesSectionEvaluation) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* old = std::getenv("KELVARA_PERILAKU");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("KELVARA_PERILAKU", "2022", 1);
    // Unmarked, the variable selects the 2022 rules ...
    EXPECT_EXIT(std::exit(!shipped_program() && !core::section_props::stress_rules_2026() && !core::soil_physics::py_2026() ? 0 : 1),
                ::testing::ExitedWithCode(0), "");
    // ... marked as the entry marks it, the process keeps the 2026 rules.
    EXPECT_EXIT(
        {
            mark_shipped_program();
            std::exit(shipped_program() && core::section_props::shipped_program_marked() &&
                              core::section_props::stress_rules_2026() && core::soil_physics::py_2026()
                          ? 0
                          : 1);
        },
        ::testing::ExitedWithCode(0), "");
    if (saved) ::setenv("KELVARA_PERILAKU", saved->c_str(), 1);
    else ::unsetenv("KELVARA_PERILAKU");
}

}  // namespace
}  // namespace kelvara::app
