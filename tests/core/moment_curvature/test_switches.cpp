/*
 * Checks the module's switches at three levels: the built-in defaults, the functions that turn a
 * text into a value, and the values a whole process ends up with. The first two are checked
 * directly in the test process. The third needs death tests, because the environment is read while
 * the program loads and a later setenv has no effect. Those children report through their exit
 * code. The cancel event is shared by the whole process, so the test that sets it also clears it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include <spdlog/sinks/ostream_sink.h>

#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "core/base/log.h"
#include "core/base/settings.h"
#include "core/moment_curvature/forces.h"
#include "core/moment_curvature/outlines.h"
#include "core/moment_curvature/switches.h"
#include "support/temp_dir.h"

namespace kelvara::core::moment_curvature {
namespace {

TEST(EngineSwitches, ShippedValues) {
    // default_value() is compared instead of get(), because get() follows the environment the test
    // process was started with.
    EXPECT_TRUE(GENERAL_VORDA_ROOT.default_value());
    EXPECT_FALSE(PLATEAU_CORNER.default_value());
    EXPECT_FALSE(PS_UNIFORM_FILL.default_value());
    EXPECT_EQ(CASING_CONTINUE_EY.default_value(), 5.0);
    EXPECT_EQ(PS_G_NEWTON_MAX.default_value(), 1000);
    EXPECT_TRUE(RC_TENSION_FULLY_CRACKED.default_value());
    EXPECT_FALSE(MPHI_M_NEG_STOP.default_value());
    EXPECT_FALSE(MN_Z_CONDITION.default_value());
    EXPECT_TRUE(CALTRANS_BISECTION.default_value());
    EXPECT_EQ(AREA_SUBSLICES, 256);
    EXPECT_EQ(STEEL_AREA_SUBSLICES, 4096);
    EXPECT_EQ(PCI_ROWS[2].knee, 0.0088846);
    // The outer parentheses are needed: without them the preprocessor would split the macro's
    // arguments at the commas of the pair.
    EXPECT_EQ(CONFINED_LADDER_STEPS[4], (std::pair<int, int>{32, 40}));
    std::set<std::string> names;
    // Collecting the names in a set makes the check independent of registration order. The names
    // listed below must be present; further switches do not fail the test.
    for (const settings::SwitchBase* s : settings::registered()) names.insert(s->name());
    for (const char* n : {"_AKAR_VORDA_UMUM", "_CASING_LANJUT_EY", "_PS_G_NEWTON_MAKS", "_MPHI_M_NEG_STOP",
                          "_RC_TARIK_RETAK_PENUH", "_LUAS_EKSAK", "_KOL_BAJA_IRIS", "_TEG_SISA_VORDA"})
        EXPECT_TRUE(names.count(n)) << n;
}

TEST(EngineSwitches, EnvironmentGrammars) {
    // A null pointer stands for a variable that is not set and gives the fallback, so both
    // fallbacks are tried.
    EXPECT_TRUE(flag_from_environment(nullptr, true));
    EXPECT_FALSE(flag_from_environment(nullptr, false));
    // The fallback is false here, so a true result must come from the text. "00" and " 0" count as
    // on: the text is neither trimmed nor read as a number.
    for (const char* on : {"", "no", "false", "00", " 0", "1"}) EXPECT_TRUE(flag_from_environment(on, false)) << on;
    EXPECT_FALSE(flag_from_environment("0", true));

    struct Real {
        const char* text;
        double value;
        bool is_invalid;
    };
    // Blanks around the number and exponents are accepted. "2,5" is refused as a whole instead of
    // being read as 2 up to the comma, and gives 5.0 with the flag set.
    for (const Real& k : {Real{"2.5", 2.5, false}, Real{" 7 ", 7.0, false}, Real{"1e1", 10.0, false},
                          Real{"abc", 5.0, true}, Real{"", 5.0, true}, Real{"2,5", 5.0, true}}) {
        // Reset for each row, so that a true left by an earlier row cannot satisfy a later one.
        bool is_invalid = false;
        EXPECT_EQ(casing_continue_from_environment(k.text, &is_invalid), k.value) << k.text;
        EXPECT_EQ(is_invalid, k.is_invalid) << k.text;
    }
    struct Whole {
        const char* text;
        long long value;
        bool is_invalid;
    };
    // Whole numbers are read more strictly than reals: "1e3" and "10.0" are refused. For "1e3" the
    // fallback of 1000 equals the number it denotes, so the flag alone shows the refusal. "0" is a
    // valid value and not a missing one, and the long run of nines does not fit a long long.
    for (const Whole& k : {Whole{" 200 ", 200, false}, Whole{"0", 0, false}, Whole{"1e3", 1000, true},
                           Whole{"10.0", 1000, true}, Whole{"x", 1000, true},
                           Whole{"99999999999999999999999", 1000, true}}) {
        bool is_invalid = false;
        EXPECT_EQ(ps_gmax_from_environment(k.text, &is_invalid), k.value) << k.text;
        EXPECT_EQ(is_invalid, k.is_invalid) << k.text;
    }
    EXPECT_EQ(ps_gmax_from_environment(nullptr), 1000);
}

TEST(EngineSwitches, CancelEventRaisesCancelled) {
    EXPECT_NO_THROW(moment_curvature::detail::check_cancelled());
    CANCEL_EVENT.set();
    try {
        moment_curvature::detail::check_cancelled();
        // Reached when nothing was thrown. The failure is not fatal, so the event is still cleared
        // below.
        ADD_FAILURE();
    } catch (const Cancelled& e) {
        EXPECT_EQ(e.message(), "Cancelled by the user.");
    }
    // The event outlives the test; left set, it would make later check_cancelled() calls in this
    // process throw.
    CANCEL_EVENT.clear();
}

// Each case runs in a fresh process that starts with the variables set.
class EngineSwitchesDeathTest : public ::testing::Test {
protected:
    // The threadsafe style starts the test program anew for the child, so its load-time reads
    // happen with the variables already in place. A plain fork would inherit the values the parent
    // read earlier.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    // Sets a variable for one case and restores it afterwards.
    using Env = kelvara::testing::ScopedEnv;
};

TEST_F(EngineSwitchesDeathTest, ValuesAreReadAtLoad) {
    Env a("FENMARK_AKAR_UMUM", "0");
    Env b("FENMARK_PS_GMAX", " 200 ");
    Env c("FENMARK_CASING_LANJUT_EY", "2.5");
    Env d("FENMARK_SUDUT_PLATEAU", "1");
    EXPECT_EXIT(
        {
            ::setenv("FENMARK_PS_GMAX", "7", 1);  // too late
            ::setenv("FENMARK_AKAR_UMUM", "murni", 1);
            std::exit(!GENERAL_VORDA_ROOT.get() && general_root_mode() == "0" && ps_g_newton_max() == 200 &&
                              casing_continue_ey() == 2.5 && PLATEAU_CORNER.get()
                          ? 0
                          : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(EngineSwitchesDeathTest, AnEmptyFlagTextIsOn) {
    Env a("FENMARK_AKAR_UMUM", "");
    EXPECT_EXIT(std::exit(GENERAL_VORDA_ROOT.get() && general_root_mode().empty() ? 0 : 1), ::testing::ExitedWithCode(0),
                "");
}

// An unreadable number keeps its default and leaves one warning naming the
// variable and its text; every other switch is there as usual.
TEST_F(EngineSwitchesDeathTest, UnreadableNumbersWarnAndKeepTheDefault) {
    Env a("FENMARK_CASING_LANJUT_EY", "abc");
    Env b("FENMARK_PS_GMAX", "1e3");
    // The sink is installed after loading, so the warnings about texts read at load have to come
    // out later, on use. casing_continue_ey() is called twice and the text must still appear once.
    EXPECT_EXIT(
        {
            std::ostringstream out;
            log::configure_root({std::make_shared<spdlog::sinks::ostream_sink_mt>(out)}, spdlog::level::info);
            // The first section evaluation reports it.
            const FiberSection s = rect_section(1.0, 1.0, {});
            static_cast<void>(section_forces(s, Concrete(ConcreteFields{.fc = 4000.0}), 0.5, 1e-4, 10));
            const bool reported = out.str().find("FENMARK_PS_GMAX") != std::string::npos;
            const bool ok = reported && casing_continue_ey() == 5.0 && ps_g_newton_max() == 1000 && RC_LADDER.get();
            static_cast<void>(casing_continue_ey());
            const std::string text = out.str();
            auto count = [&](const std::string& s) {
                // The quoted text is part of the search string, so a warning that names the
                // variable without its text is not counted.
                std::size_t n = 0;
                for (auto p = text.find(s); p != std::string::npos; p = text.find(s, p + 1)) ++n;
                return n;
            };
            std::exit(ok && count("FENMARK_CASING_LANJUT_EY='abc'") == 1 && count("FENMARK_PS_GMAX='1e3'") == 1 ? 0
                                                                                                                 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kelvara::core::moment_curvature
