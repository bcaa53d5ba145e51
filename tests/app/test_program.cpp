// The built executables, run as a user runs them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "program_runner.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kelvara::testing::Outcome;
using kelvara::testing::run;
using kelvara::testing::TempDir;

TEST(Program, VersionFromBothExecutablesWritesNoLog) {
    TempDir tmp;
    for (const char* exe : {"kelvara-cli", "Kelvara"}) {
        Outcome r = run(exe, "--version", tmp.path());
        EXPECT_EQ(r.code, 0) << exe;
        EXPECT_EQ(r.out, "Kelvara 1.0.4\n") << exe;
    }
    EXPECT_FALSE(fs::exists(tmp / "Dravent"));
}

TEST(Program, ExitCodes) {
    TempDir tmp;
    struct Case {
        const char* args;
        int code;
        const char* text;  // expected in the combined output
    };
    const Case cases[] = {
        {"--bogus", 2, "kelvara: error: unrecognized arguments: --bogus"},
        {"--no-log-file run more", 2, "usage: kelvara"},
        {"--panaskan-kernel", 0, ""},
        {"--panaskan-kernel --bogus", 2, "unrecognized arguments"},
        {"-h", 0, "positional arguments:"},
        {"--export-worker", 1, "ValueError: The export worker takes two arguments"},
    };
    for (const auto& c : cases) {
        Outcome r = run("kelvara-cli", c.args, tmp.path(), true);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.text), std::string::npos) << c.args << "\n" << r.out;
    }
    EXPECT_FALSE(fs::exists(tmp / "Dravent"));
}

TEST(Program, WarmupSwitchWarmsAndEndsQuietly) {
    TempDir tmp;
    // Kernels on and off; a project path and --no-log-file are ignored, and
    // neither program logs, opens a window or prints anything.
    for (const char* exe : {"kelvara-cli", "Kelvara"}) {
        for (const char* env : {"", "FENMARK_NB=0", "VORDA_NB=0"}) {
            for (const char* args : {"--panaskan-kernel", "--no-log-file --panaskan-kernel missing.kelv"}) {
                Outcome r = run(exe, args, tmp.path(), true, env);
                EXPECT_EQ(r.code, 0) << exe << " " << env << " " << args << "\n" << r.out;
                EXPECT_EQ(r.out, "") << exe << " " << env << " " << args;
            }
        }
    }
    EXPECT_FALSE(fs::exists(tmp / "Dravent"));
}

TEST(Program, WithoutADisplayTheWindowSaysSoInOneLine) {
    TempDir tmp;
    // A cleared environment: no DISPLAY, no WAYLAND_DISPLAY, no Qt platform.
    for (const char* exe : {"kelvara-cli", "Kelvara"}) {
        for (const char* args : {"", "project.kelv", "frobnicate", "--no-log-file some.kelv"}) {
            Outcome r = run(exe, args, tmp.path(), true, "env -i");
            EXPECT_EQ(r.code, 1) << exe << " " << args << "\n" << r.out;
            EXPECT_EQ(r.out,
                      "kelvara: no display is available (DISPLAY and WAYLAND_DISPLAY are not set), so the window "
                      "cannot open; the console subcommands work without one: kelvara-cli "
                      "run|check|exec|script|shell|mcp (kelvara-cli run -h for details).\n")
                << exe << " " << args;
        }
        // What needs no window still works there.
        EXPECT_EQ(run(exe, "--version", tmp.path(), true, "env -i").code, 0) << exe;
        EXPECT_EQ(run(exe, "check missing.kelv", tmp.path(), false, "env -i").code, 1) << exe;
    }
}

TEST(Program, AStaleDisplayOrAPlatformWithoutAScreenIsRefusedInOneLine) {
    TempDir tmp;
    const std::string tail =
        ", so the window cannot open; the console subcommands work without one: kelvara-cli "
        "run|check|exec|script|shell|mcp (kelvara-cli run -h for details).\n";
    struct Case {
        std::string env;
        std::string line;
    };
    // A display number no X server takes; Qt's X platform would abort the
    // process on it with a message of its own. The platform that draws
    // nowhere would run, windowless and without the pipe, until killed.
    const Case cases[] = {
        {"env -i QT_QPA_PLATFORM=xcb DISPLAY=:65000",
         "kelvara: no display is available (no X server answers on DISPLAY :65000)" + tail},
        {"env -i DISPLAY=:65000", "kelvara: no display is available (no X server answers on DISPLAY :65000)" + tail},
        // A Wayland session without Xwayland.
        {"env -i QT_QPA_PLATFORM=xcb WAYLAND_DISPLAY=wayland-0 XDG_RUNTIME_DIR='" + tmp.path().string() + "'",
         "kelvara: no display is available (DISPLAY is not set)" + tail},
        {"env -i QT_QPA_PLATFORM=offscreen",
         "kelvara: QT_QPA_PLATFORM=offscreen shows no window, so the window is not started (it runs there only to "
         "serve the window pipe that KELVARA_MCP_PIPE names); the console subcommands work without a display: "
         "kelvara-cli run|check|exec|script|shell|mcp (kelvara-cli run -h for details).\n"},
        // A framebuffer that is not there, on which Qt's platform would
        // crash, and a platform Qt does not have, for which it would abort.
        {"env -i QT_QPA_PLATFORM=linuxfb:fb=/nonexistent/fb0",
         "kelvara: no display is available (QT_QPA_PLATFORM=linuxfb finds no framebuffer at /nonexistent/fb0)" + tail},
        {"env -i QT_QPA_PLATFORM=bogus",
         "kelvara: no display is available (QT_QPA_PLATFORM names bogus, a platform the window cannot be shown on)" +
             tail},
    };
    for (const char* exe : {"kelvara-cli", "Kelvara"}) {
        for (const Case& c : cases) {
            Outcome r = run(exe, "", tmp.path(), true, c.env);
            EXPECT_EQ(r.code, 1) << exe << " " << c.env << "\n" << r.out;
            EXPECT_EQ(r.out, c.line) << exe << " " << c.env;
        }
    }
}

TEST(Program, AScaleNoScreenCanUseIsRefusedInOneLine) {
    TempDir tmp;
    // The window for the pipe on Qt's platform that draws nowhere, on its
    // 800x800 screen: it would serve the pipe until ended, so a scale let
    // through shows as the bound of timeout.
    const std::string windowless = "timeout 120 env -i QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR='" +
                                   tmp.path().string() + "' KELVARA_MCP_PIPE='" + (tmp / "pipe").string() + "' ";
    const std::string first = "kelvara: the window runs on QT_QPA_PLATFORM=offscreen, which shows nothing: it serves "
                              "the window pipe KELVARA_MCP_PIPE=" + (tmp / "pipe").string() + " until it is ended.\n";
    struct Case {
        std::string env;
        std::string line;
    };
    const Case cases[] = {
        {"QT_SCALE_FACTOR=0", "kelvara: QT_SCALE_FACTOR=0 is not a scale a screen can use (a scale is 0.5 or more)"},
        {"QT_SCALE_FACTOR=-1", "kelvara: QT_SCALE_FACTOR=-1 is not a scale a screen can use (a scale is 0.5 or more)"},
        {"QT_SCALE_FACTOR=100",
         "kelvara: QT_SCALE_FACTOR=100 is not a scale a screen can use (it leaves the screen 8x8, where the window "
         "needs 640x360)"},
        {"QT_SCREEN_SCALE_FACTORS=9",
         "kelvara: QT_SCREEN_SCALE_FACTORS=9 is not a scale a screen can use (it leaves the screen 89x89, where the "
         "window needs 640x360)"},
    };
    for (const Case& c : cases) {
        Outcome r = run("Kelvara", "--no-log-file project.kelv", tmp.path(), true, windowless + c.env);
        EXPECT_EQ(r.code, 1) << c.env << "\n" << r.out;
        EXPECT_EQ(r.out, first + c.line + ", so the window is not opened.\n") << c.env;
    }
}

TEST(Program, UnicodeReachesAPipeAsUtf8) {
    TempDir tmp;
    Outcome r = run("kelvara-cli", "--help", tmp.path());
    EXPECT_NE(r.out.find("\xE2\x80\x94"), std::string::npos);
}

}  // namespace
