// A project file's memory: the console opening and checking, or opening
// and saving, a file of tens of MB of load-test levels holds at its peak
// no more than a few times the file's size beyond what the same commands
// hold for a small project. Measured as the peak resident memory of the
// program, which the system counts page by page: no clock and no free
// memory of the machine takes part.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "program_runner.h"
#include "support/large_project_file.h"
#include "support/temp_dir.h"

namespace kelvara::testing {
namespace {

// The room one level's records and its text may take together, as a
// multiple of the file's size.
constexpr double PEAK_PER_FILE_BYTE = 3.0;

struct PeakCommand {
    const char* name;
    // The console's arguments for the file; `saved` is where a save writes.
    std::vector<std::string> (*args)(const std::string& file, const std::string& saved);
    // What the console says once it has done all of it.
    const char* done_word;
};

const PeakCommand PEAK_COMMANDS[] = {
    {"check", [](const std::string& file, const std::string&) { return std::vector<std::string>{"check", file}; },
     "Model check:"},
    {"open and save",
     [](const std::string& file, const std::string& saved) {
         return std::vector<std::string>{"exec", "open " + file, "save " + saved};
     },
     "Saved "},
};

struct PeakRun {
    long peak_bytes = 0;
    Finished finished;
};

PeakRun run_with_peak(const PeakCommand& command, const std::filesystem::path& dir, const std::string& file) {
    struct rusage used {};
    const std::string saved = (dir / ("saved-" + std::filesystem::path(file).filename().string())).string();
    PeakRun run;
    run.finished = run_cli(command.args(file, saved), dir, "", &used);
    // Linux counts the peak in KiB.
    run.peak_bytes = used.ru_maxrss * 1024L;
    return run;
}

TEST(OpenMemoryPeak, ALargeFileTakesAFewTimesItsSize) {
    // A sanitized program keeps what it frees for a while to catch a late
    // use: the program's own peak is measured without that. Other builds
    // ignore the setting.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string no_quarantine = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "quarantine_size_mb=0";
    const ScopedEnv sanitizer("ASAN_OPTIONS", no_quarantine.c_str());
    TempDir dir;
    const std::filesystem::path small = dir / "small.kelv";
    const std::filesystem::path large = dir / "large.kelv";
    const std::size_t small_size = write_large_project_file(small, 100);
    const std::size_t large_size = write_large_project_file(large, 300000);
    ASSERT_GT(large_size, 30u * 1000 * 1000);
    for (const PeakCommand& command : PEAK_COMMANDS) {
        SCOPED_TRACE(command.name);
        const PeakRun base = run_with_peak(command, dir.path(), small.string());
        const PeakRun run = run_with_peak(command, dir.path(), large.string());
        for (const PeakRun* done : {&base, &run}) {
            const std::string said = done->finished.out + done->finished.err;
            ASSERT_NE(said.find(command.done_word), std::string::npos) << said;
        }
        const double beyond = static_cast<double>(run.peak_bytes - base.peak_bytes);
        EXPECT_LE(beyond, PEAK_PER_FILE_BYTE * static_cast<double>(large_size - small_size))
            << "peak " << run.peak_bytes << " bytes for a file of " << large_size << " bytes, " << base.peak_bytes
            << " for one of " << small_size;
    }
    // What was opened is saved to the byte.
    EXPECT_EQ(read_file(dir / "saved-large.kelv"), read_file(large));
}

}  // namespace
}  // namespace kelvara::testing
