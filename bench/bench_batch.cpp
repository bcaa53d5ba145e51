// The batch run over the example projects of tests/data/runs: run_one of
// each file (load, full pre-run check, run gate, run_all, record) against
// run_all of the same project already in memory, and the whole batch of
// every example with its CSV. The difference per project is what the batch
// adds to the project's own runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/batch/batch.h"
#include "core/batch/batch_run.h"
#include "core/runs/runs.h"

namespace {

using namespace kelvara::core;

std::vector<std::string> example() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(std::string(KELVARA_TEST_DATA) + "/runs"))
        if (e.path().extension() == ".json") out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

void BM_RunOne(benchmark::State& state, const std::string& path) {
    for (auto iteration : state) {
        batch::BatchRecord r = batch::run_one(path);
        if (r.status != "OK") state.SkipWithError(r.status.c_str());
        benchmark::DoNotOptimize(r);
    }
}

void BM_RunAll(benchmark::State& state, const std::string& path) {
    const Project origin = batch::load_project(path);
    for (auto iteration : state) {
        Project p = origin;
        auto result = runs::run_all(p);
        benchmark::DoNotOptimize(result);
    }
}

// Every example in one batch, written to a CSV; time per project.
void BM_BatchAll(benchmark::State& state) {
    const std::vector<std::string> files = example();
    const std::string csv = (std::filesystem::temp_directory_path() / "kelvara-bench-batch.csv").string();
    for (auto iteration : state) {
        std::vector<batch::BatchRecord> rows;
        for (const std::string& f : files) rows.push_back(batch::run_one(f));
        batch::write_csv(csv, rows);
    }
    std::filesystem::remove(csv);
    state.counters["per_project"] = benchmark::Counter(
        static_cast<double>(files.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

const bool benchmarks_registered = [] {
    for (const std::string& f : example()) {
        const std::string file_name = std::filesystem::path(f).filename().string();
        benchmark::RegisterBenchmark(("BM_RunOne/" + file_name).c_str(), BM_RunOne, f)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_RunAll/" + file_name).c_str(), BM_RunAll, f)->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_BatchAll", BM_BatchAll)->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
