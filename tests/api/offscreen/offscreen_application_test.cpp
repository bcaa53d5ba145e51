// The off-screen Qt application: the environment it prepares and when it
// makes the application. A process holds one application for good, so every
// case that makes one runs in a child process of its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "api/offscreen/offscreen_application.h"
#include "support/temp_dir.h"

namespace kelvara::api::offscreen {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

// Keeps an unset variable apart from one set to empty text. The rules below need this, since an
// empty platform is kept while an unset one is filled in.
std::optional<std::string> env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

// Runs `check` in a child process; the child's exit code says whether every
// condition held (what failed is printed on the child's error stream).
void in_child(const std::function<bool()>& check) {
    // The check returns a bool because a failed expectation inside the child would not count in
    // the parent, which sees only the exit code. Leaving through _Exit skips static destructors
    // and exit handlers, so a Qt application that is still alive is not torn down, and the error
    // stream is flushed by hand first. The empty pattern accepts whatever the child prints.
    EXPECT_EXIT(
        {
            const bool ok = check();
            std::fflush(stderr);
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Prints and returns the condition without stopping the child, so one run can report several
// failures.
bool expect(bool condition, const char* what) {
    if (!condition) std::fprintf(stderr, "failed: %s\n", what);
    return condition;
}

// The cast also gives null when no application exists, so false covers both none at all and one of
// a lesser kind.
bool is_widget_application() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// The platform is filled in only when unset. The font folder is set only if the platform is then
// exactly "offscreen", the folder exists and no font folder was set before. Case matters, so
// "Offscreen" counts as another platform.
TEST(OffscreenEnvironment, PlatformAndFontFolderRules) {
    TempDir fonts;
    const std::string existing = fonts.str();
    const std::string missing = existing + "/none";
    const struct {
        const char* platform;  // before; nullptr: unset
        const char* fontdir;
        std::optional<std::string> folder;
        std::optional<std::string> platform_after;
        std::optional<std::string> fontdir_after;
    } cases[] = {
        {nullptr, nullptr, existing, "offscreen", existing},
        {nullptr, nullptr, missing, "offscreen", std::nullopt},
        {nullptr, nullptr, std::nullopt, "offscreen", std::nullopt},
        {nullptr, "/kept", existing, "offscreen", "/kept"},
        {"offscreen", nullptr, existing, "offscreen", existing},
        {"xcb", nullptr, existing, "xcb", std::nullopt},
        {"", nullptr, existing, "", std::nullopt},
        {"Offscreen", nullptr, existing, "Offscreen", std::nullopt},
    };
    for (const auto& c : cases) {
        const ScopedEnv platform("QT_QPA_PLATFORM", c.platform);
        const ScopedEnv fontdir("QT_QPA_FONTDIR", c.fontdir);
        // Changes the variables of the test process itself, so both are set afresh for every row
        // and no row sees the result of the one before.
        prepare_environment(c.folder);
        const std::string label = std::string(c.platform ? c.platform : "(unset)") + " / " +
                                  (c.fontdir ? c.fontdir : "(unset)") + " / " + c.folder.value_or("(none)");
        EXPECT_EQ(env("QT_QPA_PLATFORM"), c.platform_after) << label;
        EXPECT_EQ(env("QT_QPA_FONTDIR"), c.fontdir_after) << label;
    }
}

// With no folder to offer on this platform, making the application leaves the font variable unset,
// which the next test expects.
TEST(OffscreenEnvironment, FontconfigNeedsNoFontFolderHere) { EXPECT_EQ(fonts_folder(), std::nullopt); }

TEST(OffscreenApplication, MakesOneWidgetApplicationOnce) {
    in_child([] {
        ::unsetenv("QT_QPA_PLATFORM");
        ::unsetenv("QT_QPA_FONTDIR");
        bool ok = expect(ensure_application(), "first call makes the application");
        // The new check stands left of the && so that it runs even after an earlier failure. With
        // ok first, a failure would skip the calls that follow.
        ok = expect(is_widget_application(), "a widget application") && ok;
        ok = expect(env("QT_QPA_PLATFORM") == "offscreen", "off-screen platform") && ok;
        ok = expect(!env("QT_QPA_FONTDIR"), "font folder left unset") && ok;
        ::unsetenv("QT_QPA_PLATFORM");
        // The platform was unset just before, so a second call that prepared the environment again
        // would be seen by the next check.
        ok = expect(!ensure_application(), "second call does nothing") && ok;
        ok = expect(!env("QT_QPA_PLATFORM"), "second call leaves the environment") && ok;
        return ok;
    });
}

// Both kinds of application lack widget support, yet neither is replaced, since Qt allows one
// application object in a process.
TEST(OffscreenApplication, AnExistingApplicationIsLeftAlone) {
    for (const bool gui : {false, true}) {
        in_child([gui] {
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            // Qt keeps a reference to argc and uses argv for as long as the application lives, so
            // both are static. The application is never deleted, as the child ends without
            // cleaning up.
            static int argc = 0;
            static char* argv[] = {nullptr};
            if (gui)
                new QGuiApplication(argc, argv);
            else
                new QCoreApplication(argc, argv);
            ::unsetenv("QT_QPA_PLATFORM");
            bool ok = expect(!ensure_application(), "nothing made");
            ok = expect(!is_widget_application(), "no widget application") && ok;
            ok = expect(!env("QT_QPA_PLATFORM"), "environment unchanged") && ok;
            return ok;
        });
    }
}

TEST(OffscreenApplication, AnotherPlatformIsKept) {
    in_child([] {
        ::setenv("QT_QPA_PLATFORM", "minimal", 1);
        ::unsetenv("QT_QPA_FONTDIR");
        bool ok = expect(ensure_application(), "application made");
        ok = expect(is_widget_application(), "a widget application") && ok;
        ok = expect(env("QT_QPA_PLATFORM") == "minimal", "platform kept") && ok;
        ok = expect(!env("QT_QPA_FONTDIR"), "font folder untouched") && ok;
        return ok;
    });
}

TEST(OffscreenApplication, TheEntryAnswersWhetherItMadeTheApplication) {
    in_child([] {
        ::unsetenv("QT_QPA_PLATFORM");
        char error[64] = "";
        // The entry answers 1 when it made the application and 0 when one was there already. Zero
        // is therefore no failure, and the error text must stay empty after both calls.
        bool ok = expect(kelvara_offscreen_application(error, sizeof error) == 1, "first: made");
        ok = expect(kelvara_offscreen_application(error, sizeof error) == 0, "second: there") && ok;
        return ok && expect(error[0] == '\0', "no error text");
    });
}

}  // namespace
}  // namespace kelvara::api::offscreen
