// The session's "batch" command over twenty project files against run_all
// alone on the same projects, opened beforehand. The files are copies of the
// example projects and of the five-layer project with its ten load cases
// (100 increments, written by the session's own writer), in one temporary
// folder. The command adds, per file, the reading and validated building,
// the pre-run check with the run gate, the LRFD analysis where the project
// asks for it, the record and the reply's table; the ratio of the two
// figures is what the batch costs beyond the runs.
//
// The single-file figures (batch of one copy of each source against its
// run_all) show which projects the difference comes from.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "core/batch/batch.h"
#include "core/runs/runs.h"
#include "support/five_layer_project.h"

namespace {

namespace fs = std::filesystem;
using kelvara::core::Project;

constexpr int kProjects = 20;

// The temporary folder with the twenty copies; removed at exit.
struct BatchFolder {
    std::string dir;
    std::vector<std::string> sources;  // one copy of each source, in order
    std::vector<std::string> files;    // all twenty copies, sorted

    BatchFolder() {
        char folder[] = "/tmp/kelvara-bench-batch-XXXXXX";
        if (mkdtemp(folder) == nullptr) return;
        dir = folder;
        const fs::path source_dir = fs::path(dir) / "sources";
        fs::create_directory(source_dir);
        std::vector<fs::path> originals;
        for (const auto& e : fs::directory_iterator(fs::path(KELVARA_TEST_DATA) / ".." / ".." / "examples"))
            if (e.path().extension() == ".kelv") originals.push_back(e.path());
        std::sort(originals.begin(), originals.end());
        const fs::path five_layer = source_dir / "five_layer.kelv";
        kelvara::api::Session(kelvara::bench::five_layer_project_with_cases(100)).write_project(five_layer.string());
        originals.push_back(five_layer);
        for (int i = 0; i < kProjects; ++i) {
            const fs::path& from = originals[static_cast<std::size_t>(i) % originals.size()];
            char prefix[8];
            std::snprintf(prefix, sizeof prefix, "p%02d_", i);
            const fs::path to = fs::path(dir) / (prefix + from.filename().string());
            fs::copy_file(from, to);
            files.push_back(to.string());
            if (static_cast<std::size_t>(i) < originals.size()) sources.push_back(to.string());
        }
        std::sort(files.begin(), files.end());
    }
    ~BatchFolder() {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
};

const BatchFolder& folder() {
    static const BatchFolder f;
    return f;
}

void per_project(benchmark::State& st, std::size_t n) {
    st.counters["per_project"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void batch_command(benchmark::State& st, const std::string& words, std::size_t n) {
    kelvara::api::Session session;
    const std::string expected = std::to_string(n) + "/" + std::to_string(n) + " files OK";
    for (auto _ : st) {
        kelvara::api::Reply r = session.command("batch " + words);
        if (!r.ok || r.text.find(expected) == std::string::npos) {
            st.SkipWithError(r.text.c_str());
            break;
        }
        benchmark::DoNotOptimize(r);
    }
    per_project(st, n);
}

void run_all_alone(benchmark::State& st, const std::vector<std::string>& files) {
    std::vector<Project> opened;
    for (const std::string& f : files) opened.push_back(kelvara::core::batch::load_project(f));
    for (auto _ : st) {
        for (const Project& origin : opened) {
            Project p = origin;
            auto r = kelvara::core::runs::run_all(p);
            benchmark::DoNotOptimize(r);
        }
    }
    per_project(st, files.size());
}

void BM_batch_command(benchmark::State& st) { batch_command(st, "'" + folder().dir + "/*.kelv'", kProjects); }
BENCHMARK(BM_batch_command)->Unit(benchmark::kMillisecond);

void BM_run_all_after_open(benchmark::State& st) { run_all_alone(st, folder().files); }
BENCHMARK(BM_run_all_after_open)->Unit(benchmark::kMillisecond);

void BM_batch_command_one(benchmark::State& st, const std::string& path) { batch_command(st, "'" + path + "'", 1); }
void BM_run_all_one(benchmark::State& st, const std::string& path) { run_all_alone(st, {path}); }

const bool single_files_registered = [] {
    for (const std::string& f : folder().sources) {
        const std::string name = fs::path(f).filename().string().substr(4);
        benchmark::RegisterBenchmark(("BM_batch_command_one/" + name).c_str(), BM_batch_command_one, f)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_run_all_one/" + name).c_str(), BM_run_all_one, f)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
