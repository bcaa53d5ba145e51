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

TEST(Program, UnicodeReachesAPipeAsUtf8) {
    TempDir tmp;
    Outcome r = run("kelvara-cli", "--help", tmp.path());
    EXPECT_NE(r.out.find("\xE2\x80\x94"), std::string::npos);
}

}  // namespace
