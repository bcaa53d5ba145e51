// A long layer log: the run of a project of thousands of layer rows, with
// the layering correction on, holds at its peak no more than a few times
// what the run of the same profile in a hundred rows holds. Measured as the
// peak resident memory of the program, which the system counts page by
// page: no clock and no free memory of the machine takes part.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "program_runner.h"
#include "support/temp_dir.h"

namespace kelvara::testing {
namespace {

// The example's three soils, repeated in rows of equal thickness over its
// 40 m profile; the example's options keep the layering correction on.
std::string layered_project(std::size_t rows) {
    std::string text = read_file(std::filesystem::path(KELVARA_EXAMPLES) / "layered_sand_clay.kelv");
    const std::size_t from = text.find("\"layers\": [");
    const std::size_t to = text.find("\"ground_slope_angle\":");
    if (from == std::string::npos || to == std::string::npos) return {};
    std::string layers = "\"layers\": [";
    const char* names[] = {"Soft clay", "Sand", "Stiff clay"};
    for (std::size_t i = 0; i < rows; ++i) {
        layers += std::string(i ? "," : "") + "{\"name\": \"" + names[i % 3] +
                  "\", \"thickness\": " + std::to_string(40.0 / static_cast<double>(rows)) +
                  ", \"soil_idx\": " + std::to_string(i % 3) + ", \"z_bot\": null}";
    }
    layers += "],\n  ";
    return text.replace(from, to - from, layers);
}

long run_peak(const std::filesystem::path& dir, const std::filesystem::path& file) {
    struct rusage used {};
    const Finished done = run_cli({"run", file.string()}, dir, "", &used);
    EXPECT_EQ(done.code, 0) << done.out << done.err;
    EXPECT_NE(done.out.find("Results"), std::string::npos) << done.out << done.err;
    return used.ru_maxrss * 1024L;  // Linux counts the peak in KiB
}

TEST(LayerMemoryPeak, ALongLayerLogTakesAFewTimesWhatAHundredRowsTake) {
    // A sanitized program keeps what it frees for a while to catch a late
    // use: the program's own peak is measured without that.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string no_quarantine = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "quarantine_size_mb=0";
    const ScopedEnv sanitizer("ASAN_OPTIONS", no_quarantine.c_str());
    TempDir dir;
    const std::filesystem::path small = dir / "rows100.kelv", large = dir / "rows5000.kelv";
    write_file(small, layered_project(100));
    write_file(large, layered_project(5000));
    ASSERT_NE(read_file(large).find("\"soil_idx\": 2"), std::string::npos);
    const long base = run_peak(dir.path(), small);
    const long peak = run_peak(dir.path(), large);
    EXPECT_LE(peak, 3 * base) << "peak " << peak << " bytes for 5000 rows, " << base << " for 100";
}

}  // namespace
}  // namespace kelvara::testing
