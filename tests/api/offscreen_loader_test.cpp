// The scripting library reaches Qt only through the off-screen module, and
// only when asked.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "api/offscreen/offscreen_loader.h"
#include "api/text/command_error.h"
#include "api_test_support.h"

namespace kelvara::api {
namespace {

using testing::refusal;

namespace fs = std::filesystem;

// Looks for Qt in the list of files mapped into this process, which Linux offers under /proc. It
// sees a library however it was loaded, directly or as a dependency of another one.
bool qt_loaded() {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find("libQt6") != std::string::npos;
}

std::string library_folder() { return std::string(KELVARA_BINARY_DIR) + "/lib"; }

TEST(OffscreenLoader, TheModuleLiesBesideTheLibrary) {
    EXPECT_EQ(detail::offscreen_module_path(), library_folder() + "/libkelvara_offscreen.so");
}

TEST(OffscreenLoader, QtIsLoadedOnlyWhenAsked) {
    // The module is part of the build only when Qt is, so its absence skips the test and does not
    // fail it.
    if (!fs::exists(detail::offscreen_module_path())) GTEST_SKIP() << "built without Qt";
    // The parent must be free of Qt first, because a forked child inherits its mappings. Loading
    // then happens in the child alone, so the parent stays free of Qt for the other tests.
    EXPECT_FALSE(qt_loaded());
    EXPECT_EXIT(
        {
            ::unsetenv("QT_QPA_PLATFORM");
            bool ok = !qt_loaded();
            ensure_offscreen_application();
            ok = ok && qt_loaded();
            const char* platform = std::getenv("QT_QPA_PLATFORM");
            ok = ok && platform != nullptr && std::string(platform) == "offscreen";
            ok = ok && !detail::ensure_offscreen_application(detail::offscreen_module_path());
            std::fprintf(stderr, "%s\n", ok ? "ok" : "failed");
            std::fflush(stderr);
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "ok");
}

TEST(OffscreenLoader, AModuleThatCannotServeIsRefused) {
    const std::string prefix = "Cannot load the off-screen drawing module (are the Qt libraries installed?): ";
    const std::string absent = library_folder() + "/libabsent.so";
    // A library that loads but has no entry.
    const std::string engine = library_folder() + "/libkelvara_core.so";
    // One path fails when the library is opened, the other when its entry is looked up. Both must
    // give the same opening sentence, and only that is compared because the detail after it
    // varies.
    for (const std::string& path : {absent, engine}) {
        const std::string message = refusal([&] { detail::ensure_offscreen_application(path); });
        EXPECT_EQ(message.rfind(prefix, 0), 0u) << message;
    }
    // A refused module must not leave Qt behind in the process.
    EXPECT_FALSE(qt_loaded());
}

}  // namespace
}  // namespace kelvara::api
