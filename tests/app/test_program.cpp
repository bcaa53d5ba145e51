// The built executables, run as a user runs them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kelvara::testing::TempDir;

struct Outcome {
    int code;
    std::string out;
};

// Runs a shell command line with a private data folder; captures stdout.
Outcome run(const std::string& exe, const std::string& args, const fs::path& appdata, bool stderr_too = false,
            const std::string& env = "") {
    std::string cmd = env + " APPDATA='" + appdata.string() + "' '" + std::string(KELVARA_BIN_DIR) + "/" + exe + "' " + args +
                      (stderr_too ? " 2>&1" : " 2>/dev/null");
    FILE* pipe = ::popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf;
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
    int status = ::pclose(pipe);
    return {WEXITSTATUS(status), out};
}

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
        {"--export-worker", 1, "not available"},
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
