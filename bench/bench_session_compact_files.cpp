// A load test of 1,000, 8,500 and 30,000 levels with 40-row profiles,
// written compactly as another program may write it: opening that file,
// saving it in the program's own form (about three times the bytes) and
// opening what was saved. "read_MB" and "saved_MB" are the two files'
// sizes, "opened" and "saved" 1 when the open and the save were taken. Then the measure of the saved
// form that opening takes to tell whether the project could be saved.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "api/files/project_file_read.h"
#include "api/session/session.h"
#include "api/text/command_error.h"
#include "core/base/json.h"
#include "core/project/project_file.h"
#include "support/load_test_levels.h"

namespace {

using namespace kelvara;

core::Project load_test_project(int levels) {
    core::Project p = api::Session::blank("SI");
    kelvara::testing::add_load_test_levels(p, levels);
    return p;
}

std::string compact_text(const core::Project& p) {
    core::JsonWriteOptions compact;
    compact.item_separator = ",";
    compact.key_separator = ":";
    compact.ensure_ascii = false;
    return core::to_json(core::Value(core::project::to_dict(p)), compact);
}

void BM_OpenSaveReopenACompactLoadTest(benchmark::State& state) {
    char folder[] = "/tmp/kelvara_bench_compact_XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string read_path = std::string(folder) + "/compact.kelv";
    const std::string saved_path = std::string(folder) + "/saved.kelv";
    const std::string text = compact_text(load_test_project(static_cast<int>(state.range(0))));
    if (std::FILE* f = std::fopen(read_path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    bool opened = false;
    bool saved = false;
    for (auto _ : state) {
        api::Session session;
        try {
            session.open(read_path);
            opened = true;
            session.save(saved_path);
            saved = true;
        } catch (const api::CommandError&) {
            saved = false;
        }
        if (saved) {
            api::Session reopened;
            benchmark::DoNotOptimize(reopened.open(saved_path));
        }
    }
    std::error_code ec;
    const auto saved_size = std::filesystem::file_size(saved_path, ec);
    state.counters["read_MB"] = static_cast<double>(text.size()) / (1024.0 * 1024.0);
    state.counters["saved_MB"] = ec ? 0.0 : static_cast<double>(saved_size) / (1024.0 * 1024.0);
    state.counters["opened"] = opened ? 1.0 : 0.0;
    state.counters["saved"] = saved ? 1.0 : 0.0;
    std::remove(read_path.c_str());
    std::remove(saved_path.c_str());
    rmdir(folder);
}
BENCHMARK(BM_OpenSaveReopenACompactLoadTest)
    ->Arg(1000)
    ->Arg(8500)
    ->Arg(30000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// What opening adds to tell a project that could not be saved: the project
// map and the measure of its file, without the file's text.
void BM_SaveabilityMeasureAtOpen(benchmark::State& state) {
    const core::Project p = load_test_project(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(api::unsaveable_warning(p));
}
BENCHMARK(BM_SaveabilityMeasureAtOpen)->Arg(1000)->Arg(8500)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace
