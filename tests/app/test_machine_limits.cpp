// kelvara-cli under the limits of the machine it runs on, as containers,
// systemd slices and busy shared machines set them: a report with figures
// exported at a thread limit, and any start at a descriptor limit, end with
// a sentence or a whole file, never a freeze or a crash, and the former
// file stays as it was with no temporary left beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/process_limits.h"
#include "support/temp_dir.h"

namespace kelvara::testing {
namespace {

namespace fs = std::filesystem;

const std::string CLI = std::string(KELVARA_BIN_DIR) + "/kelvara-cli";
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
    const std::unique_ptr<ThreadLimiter> limiter = ThreadLimiter::make(why_not);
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
