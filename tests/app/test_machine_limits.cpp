// kelvara-cli under the limits of the machine it runs on, as containers,
// systemd slices and busy shared machines set them: a report with figures
// exported at a thread limit, and any start at a descriptor limit, end with
// a sentence or a whole file, never a freeze or a crash, and the former
// file stays as it was with no temporary left beside it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "api/pipe/window_pipe.h"
#include "core/base/json.h"
#include "core/base/value.h"
#include "support/process_limits.h"
#include "support/signal_child.h"
#include "support/temp_dir.h"

namespace kelvara::testing {
namespace {

namespace fs = std::filesystem;

const std::string CLI = std::string(KELVARA_BIN_DIR) + "/kelvara-cli";
const std::string WINDOW = std::string(KELVARA_BIN_DIR) + "/Kelvara";
constexpr const char* OLD_REPORT = "the former report\n";

// A folder with the project and a former report at the export's name.
void lay_out(const fs::path& dir) {
    fs::copy_file(fs::path(KELVARA_EXAMPLES) / "soft_clay_pile.kelv", dir / "pile.kelv");
    write_file(dir / "r.pdf", OLD_REPORT);
}

// The files of the folder beside the child's own data and output folders.
std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        if (const std::string name = entry.path().filename().string(); name != ".appdata" && name != ".io")
            names.insert(name);
    return names;
}

const std::vector<std::string> EXPORT_WITH_FIGURES{"exec", "open pile.kelv", "run", "export r.pdf figures=all"};

// Either the report was written whole, or the export said why not in words
// and left the former file as it was; in both, nothing else is left there.
void expect_whole_or_told(const LimitedRun& run, const fs::path& dir, const std::string& because) {
    ASSERT_FALSE(run.hung) << "no answer under " << because << "\n" << run.out << run.err;
    EXPECT_EQ(run.signal, 0) << because << "\n" << run.err;
    const std::string file = read_file(dir / "r.pdf");
    if (run.code == 0) {
        EXPECT_NE(run.out.find("Exported"), std::string::npos) << because << "\n" << run.out;
        EXPECT_EQ(file.rfind("%PDF-", 0), 0u) << because;
    } else {
        EXPECT_NE((run.out + run.err).find("Resource temporarily unavailable"), std::string::npos)
            << because << "\n" << run.out << run.err;
        EXPECT_EQ(file, OLD_REPORT) << because;
    }
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"pile.kelv", "r.pdf"})) << because;
}

#if defined(KELVARA_HAVE_FIGURES)
// The raster engine that draws the figures waits for threads of Qt's pool;
// at a limit the pool could not start them. From one task over the few
// that start-up needs up to the cutting of a long PDF, every limit ends.
TEST(ThreadLimit, AReportWithFiguresIsWrittenOrRefusedInWordsAtEveryLimit) {
    std::string why_not;
    const std::unique_ptr<ThreadLimiter> limiter = ThreadLimiter::make(why_not, CLI);
    if (!limiter) GTEST_SKIP() << why_not;
    for (const long threads : {3L, 5L, 8L, 12L, 16L}) {
        const TempDir dir;
        lay_out(dir.path());
        ChildLimits limits;
        limits.threads = threads;
        expect_whole_or_told(run_limited(CLI, EXPORT_WITH_FIGURES, dir.path(), limits, limiter.get()), dir.path(),
                             std::to_string(threads) + " threads");
    }
}

// The window, served an assistant's calls through its pipe, is held at the
// threads it has (a pids cgroup at its current count): an export with
// figures ends in words, the former file kept, and the window answers on.
// (Qt lets an idle pool thread go after half a minute; the window keeps
// its drawing threads, so a window held so long draws as one held at once.)
TEST(ThreadLimit, TheWindowAtItsLimitAnswersAnExportWithFiguresInWords) {
    std::string why_not;
    const std::unique_ptr<ThreadLimiter> limiter = ThreadLimiter::make(why_not, WINDOW);
    if (!limiter) GTEST_SKIP() << why_not;
    if (!limiter->movable())
        GTEST_SKIP() << "no pids cgroup can be made here: a limit on a user's processes cannot be set at the count "
                        "a running window has, and the test's client may not call another user's window";
    const TempDir dir;
    lay_out(dir.path());
    const fs::path run_dir = dir.path() / "run";
    fs::create_directory(run_dir);
    ::chmod(run_dir.c_str(), 0700);
    const std::string pipe = "kelvara-test-limits";
    const ScopedEnv runtime("XDG_RUNTIME_DIR", run_dir.c_str());
    const ScopedEnv named("KELVARA_MCP_PIPE", pipe.c_str());
    ChildLimits limits;
    limits.threads = 100000;
    const pid_t window = start_limited(WINDOW, {"--no-log-file", "pile.kelv"},
                                       dir.path(), limits, limiter.get(),
                                       {{"QT_QPA_PLATFORM", "offscreen"}, {"XDG_RUNTIME_DIR", run_dir.string()},
                                        {"KELVARA_MCP_PIPE", pipe}});
    api::ClientLimits quick;
    quick.marker_wait = std::chrono::seconds(1);
    quick.idle_timeout = HANG_BOUND;
    const std::vector<std::string> roots{dir.path().string()};
    // A call the window answers, asked again while it says it is busy (it
    // opens the project as it starts).
    const auto call = [&](const char* tool, const core::Map& args) {
        std::optional<core::Value> reply;
        const auto bound = std::chrono::steady_clock::now() + HANG_BOUND;
        do {
            reply = api::client_call(tool, args, quick, roots);
        } while (reply && core::to_json(*reply).find("is busy") != std::string::npos &&
                 std::chrono::steady_clock::now() < bound &&
                 (std::this_thread::sleep_for(std::chrono::milliseconds(50)), true));
        return reply;
    };
    std::optional<core::Value> status;
    const auto bound = std::chrono::steady_clock::now() + HANG_BOUND;
    while (!(status = call("kelvara_status", {})) && std::chrono::steady_clock::now() < bound &&
           ::waitpid(window, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(status.has_value()) << "the window never served its pipe\n" << read_file(dir / ".io/err");
    const std::optional<core::Value> ran = call("kelvara_command", {{"command", "run"}});
    ASSERT_TRUE(ran && ran->get("ok")->as_bool()) << (ran ? core::to_json(*ran) : "no reply");

    limiter->hold_at_current();
    const std::string target = (dir.path() / "r.pdf").string();
    const std::optional<core::Value> exported =
        call("kelvara_command", {{"command", "export \"" + target + "\" figures=all"}});
    ASSERT_TRUE(exported.has_value());
    const std::string reply = core::to_json(*exported);
    if (exported->get("ok")->as_bool()) {
        EXPECT_EQ(read_file(dir.path() / "r.pdf").rfind("%PDF-", 0), 0u) << reply;
    } else {
        EXPECT_NE(reply.find("Resource temporarily unavailable"), std::string::npos) << reply;
        EXPECT_EQ(read_file(dir.path() / "r.pdf"), OLD_REPORT) << reply;
    }
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"pile.kelv", "r.pdf", "run"})) << reply;
    const std::optional<core::Value> after = call("kelvara_status", {});
    EXPECT_TRUE(after && after->get("ok")->as_bool()) << "the window no longer answers";
    kelvara::testing::signal_child(window, SIGKILL);
    finish_limited(window, dir.path());
}
#endif

// A low soft limit is raised to the hard one at start, so the export runs
// as with none; a hard limit below what the program needs is refused in
// one line before anything is opened.
TEST(DescriptorLimit, ALowSoftLimitIsRaisedAndALowHardOneRefusedInOneLine) {
    struct Case {
        rlim_t soft;
        rlim_t hard;
        bool refused;
    };
    for (const Case& c : {Case{12, 4096, false}, Case{20, 4096, false}, Case{12, 12, true}, Case{20, 20, true},
                          Case{127, 127, true}}) {
        const std::string because = "descriptors " + std::to_string(c.soft) + "/" + std::to_string(c.hard);
        const TempDir dir;
        lay_out(dir.path());
        ChildLimits limits;
        limits.descriptors = c.soft;
        limits.descriptors_hard = c.hard;
        const LimitedRun run = run_limited(CLI, EXPORT_WITH_FIGURES, dir.path(), limits);
        if (!c.refused) {
            EXPECT_EQ(run.code, 0) << because << "\n" << run.out << run.err;
            expect_whole_or_told(run, dir.path(), because);
            continue;
        }
        ASSERT_FALSE(run.hung) << because;
        EXPECT_EQ(run.code, 1) << because << "\n" << run.err;
        EXPECT_EQ(run.out, "") << because;
        EXPECT_EQ(run.err,
                  "Kelvara needs at least 128 open files (descriptors) and this process may have " +
                      std::to_string(c.hard) + ": raise the limit (ulimit -n 128) and start it again.\n")
            << because;
        EXPECT_EQ(read_file(dir.path() / "r.pdf"), OLD_REPORT) << because;
        EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"pile.kelv", "r.pdf"})) << because;
    }
}

}  // namespace
}  // namespace kelvara::testing
