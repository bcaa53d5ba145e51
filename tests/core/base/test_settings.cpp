/*
 * Checks behaviour switches that take writes until a computation reads one through get(), which
 * freezes them together, while peek() reads without freezing. The switches at namespace scope are
 * shared by the tests in this process, so tests that write them do so under ScopedThaw or
 * ScopedOverride, whose end puts the old values back. Other tests cover start values taken from
 * the environment, the generation counter that moves with accepted writes, and the listing of
 * switches by name. The last one races readers against a writer to show that no write lands after
 * a read.
 */
#include "core/base/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/base/errors.h"

namespace kelvara::core::settings {
namespace {

Switch<bool> TEST_BOOL{"_UJI_BOOL", true};
Switch<double> TEST_REAL{"_UJI_REAL", 5.0};

struct Pair {
    double a;
    double b;
    // Lets EXPECT_EQ compare whole pairs; the doubles must match exactly.
    bool operator==(const Pair&) const = default;
};
Switch<Pair> TEST_PAIR{"_UJI_PAIR", Pair{0.65, 0.75}};

TEST(Settings, WritesBeforeTheFirstReadAreTakenThenRefused) {
    // Another test may already have frozen the switches in this process, so writing is opened
    // again first.
    ScopedThaw thaw;
    EXPECT_FALSE(frozen());
    TEST_BOOL.set(false);
    TEST_REAL.set(0.0);
    EXPECT_FALSE(TEST_BOOL.peek());
    EXPECT_FALSE(frozen()) << "peek is no computation";
    EXPECT_EQ(TEST_REAL.get(), 0.0);
    EXPECT_TRUE(frozen()) << "the first computation read freezes";
    try {
        // TEST_BOOL has only been peeked at; the get() on TEST_REAL froze it too.
        TEST_BOOL.set(true);
        FAIL() << "a write after the freeze was taken";
    } catch (const RuntimeError& e) {
        EXPECT_STREQ(e.what(),
                     "The behaviour switch _UJI_BOOL cannot be changed after a computation has read it; "
                     "set it before the first computation.");
    }
    EXPECT_FALSE(TEST_BOOL.get());
    // Setting the value already held changes nothing and is no fault.
    EXPECT_NO_THROW(TEST_BOOL.set(false));
    EXPECT_THROW(TEST_PAIR.set(Pair{1.0, 2.0}), RuntimeError);
}

TEST(Settings, ExplicitFreezeRefusesWrites) {
    ScopedThaw thaw;
    freeze();
    EXPECT_TRUE(frozen());
    EXPECT_THROW(TEST_REAL.set(1.0), RuntimeError);
    EXPECT_EQ(TEST_REAL.peek(), 5.0);
}

TEST(Settings, ThawRestoresValuesAndFrozenState) {
    // Frozen on purpose, so that the state to be restored at the end of the scope is known.
    freeze();
    {
        ScopedThaw thaw;
        TEST_BOOL.set(false);
        TEST_PAIR.set(Pair{1.0, 2.0});
        // This get() freezes again inside the scope, so the restore has to work on frozen
        // switches. The extra parentheses keep the macro from splitting its arguments at the comma
        // in the braces.
        EXPECT_EQ(TEST_PAIR.get(), (Pair{1.0, 2.0}));
    }
    EXPECT_TRUE(frozen());
    EXPECT_TRUE(TEST_BOOL.peek());
    EXPECT_EQ(TEST_PAIR.peek(), (Pair{0.65, 0.75}));
}

TEST(Settings, OverrideRestoresEvenWhenTheScopeThrows) {
    // Overrides must work while frozen, where a plain set() of a new value would throw.
    freeze();
    try {
        ScopedOverride o(TEST_BOOL, false);
        ScopedOverride r(TEST_REAL, 0.0);
        EXPECT_FALSE(TEST_BOOL.get());
        EXPECT_EQ(TEST_REAL.get(), 0.0);
        throw std::runtime_error("test body failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(TEST_BOOL.get());
    EXPECT_EQ(TEST_REAL.get(), 5.0);
}

double number_or_default(const char* text, double dflt) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    // strtod leaves end at text when it reads no number, as for "" and "yes", and short of the
    // terminator when something trails, so both give dflt; "2.5" is consumed whole and gives 2.5.
    return (end != text && *end == '\0') ? v : dflt;
}

TEST(Settings, EnvironmentIsReadWhenTheSwitchIsMade) {
    struct Case {
        const char* text;  // nullptr: variable unset
        bool flag_is_1;
        bool flag_not_0;
        double number;
    };
    const Case cases[] = {
        {nullptr, false, true, 5.0}, {"1", true, true, 1.0},  {"0", false, false, 0.0},
        {"", false, true, 5.0},      {"yes", false, true, 5.0}, {"2.5", false, true, 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(unset)");
        if (c.text)
            ::setenv("KELVARA_UJI_SWITCH", c.text, 1);
        else
            ::unsetenv("KELVARA_UJI_SWITCH");
        // The switches are made inside the loop, after the variable is set, since a switch made
        // earlier would not see this case's text.
        Switch<bool> is1{"_A", false, {"KELVARA_UJI_SWITCH", env_is<"1">}};
        Switch<bool> not0{"_B", true, {"KELVARA_UJI_SWITCH", env_is_not<"0">}};
        Switch<double> num{"_C", 5.0, {"KELVARA_UJI_SWITCH", number_or_default}};
        EXPECT_EQ(is1.peek(), c.flag_is_1);
        EXPECT_EQ(not0.peek(), c.flag_not_0);
        EXPECT_EQ(num.peek(), c.number);
        EXPECT_EQ(num.default_value(), 5.0);
    }
    ::unsetenv("KELVARA_UJI_SWITCH");
}

// Every accepted write moves the generation on, scoped ones on entry and on
// exit; a refused write and plain reads leave it where it is.
TEST(Settings, GenerationCountsAcceptedWrites) {
    std::uint64_t g = generation();
    {
        ScopedThaw thaw;
        EXPECT_GT(generation(), g);
        g = generation();
        TEST_REAL.set(2.0);
        EXPECT_GT(generation(), g);
        g = generation();
        static_cast<void>(TEST_REAL.get());
        static_cast<void>(TEST_REAL.peek());
        EXPECT_EQ(generation(), g);
        // The value must differ from the 2.0 held, because setting an equal value is accepted
        // without effect.
        EXPECT_THROW(TEST_REAL.set(3.0), RuntimeError);
        EXPECT_EQ(generation(), g);
        {
            ScopedOverride o(TEST_BOOL, false);
            EXPECT_GT(generation(), g);
            g = generation();
        }
        EXPECT_GT(generation(), g);
        g = generation();
    }
    EXPECT_GT(generation(), g);
    EXPECT_EQ(TEST_REAL.peek(), 5.0);
}

TEST(Settings, SwitchesAreListedByName) {
    std::vector<std::string> names;
    for (const SwitchBase* s : registered()) names.push_back(s->name());
    EXPECT_NE(std::find(names.begin(), names.end(), "_UJI_BOOL"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "_UJI_PAIR"), names.end());
}

// Readers on several threads race a writer that keeps flipping the switch
// until the freeze stops it: every value a computation saw must be the one
// that stays, since no write may land after a read.
TEST(Settings, ConcurrentReadersSeeOnlyTheFrozenValue) {
    for (int round = 0; round < 20; ++round) {
        ScopedThaw thaw;
        std::atomic<bool> go{false};
        // Sized before the threads start, so the references stay valid, and each reader appends
        // only to its own vector.
        std::vector<std::vector<char>> seen(4);
        std::vector<std::thread> readers;
        for (auto& s : seen)
            readers.emplace_back([&go, &s] {
                while (!go.load()) {
                }
                for (int i = 0; i < 2000; ++i) s.push_back(TEST_BOOL.get() ? 1 : 0);
            });
        std::thread writer([&go] {
            bool v = false;
            go.store(true);
            try {
                // Ends only by the throw. The switch starts true, the first write is false and
                // later ones alternate, so each write differs from the value held and the first
                // one after the freeze is refused.
                for (;;) {
                    TEST_BOOL.set(v);
                    v = !v;
                }
            } catch (const RuntimeError&) {
            }
        });
        for (auto& t : readers) t.join();
        writer.join();
        const char final_value = TEST_BOOL.peek() ? 1 : 0;
        for (const auto& s : seen)
            for (char c : s) ASSERT_EQ(c, final_value);
    }
}

}  // namespace
}  // namespace kelvara::core::settings
