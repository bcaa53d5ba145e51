// `kelvara-cli run` of the five-layer project with its ten load cases (100
// increments) as a whole process: start-up, open, check, run and the
// printed results, timed from posix_spawn to the reaped exit. The project
// file is written by the session's own writer into a temporary folder.
//
// The console program is found beside this one (../bin/kelvara-cli in the
// build tree) unless KELVARA_CLI names it; build it first. Called as
// `bench_session_cli --write-project PATH`, the program only writes the
// project file to PATH, so that the process can be timed by other tools.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "support/five_layer_project.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

void write_five_layer_project(const std::string& path) {
    kelvara::api::Session session(kelvara::bench::five_layer_project_with_cases(100));
    session.write_project(path);
}

std::string cli_path() {
    if (const char* given = std::getenv("KELVARA_CLI")) return given;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return (self.parent_path().parent_path() / "bin" / "kelvara-cli").string();
}

// Starts the program with its output thrown away and waits for it; the exit
// status, or -1 with `error` set when it could not be started or reaped.
int spawn_and_wait(const std::vector<std::string>& argv, std::string& error) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        error = "cannot start " + argv[0] + ": " + std::strerror(spawned);
        return -1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            error = std::string("waitpid: ") + std::strerror(errno);
            return -1;
        }
    }
    if (!WIFEXITED(status)) {
        error = argv[0] + " ended by a signal";
        return -1;
    }
    return WEXITSTATUS(status);
}

class CliProcess : public benchmark::Fixture {
public:
    void SetUp(benchmark::State&) override {
        char folder[] = "/tmp/kelvara-bench-cli-XXXXXX";
        if (mkdtemp(folder) == nullptr) return;
        dir_ = folder;
        project_ = (fs::path(dir_) / "five_layer.kelv").string();
        write_five_layer_project(project_);
    }
    void TearDown(benchmark::State&) override {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
        dir_.clear();
    }

protected:
    void time_process(benchmark::State& st, const std::vector<std::string>& argv) {
        if (dir_.empty()) {
            st.SkipWithError("cannot make a temporary folder");
            return;
        }
        for (auto _ : st) {
            std::string error;
            const int code = spawn_and_wait(argv, error);
            if (code != 0) {
                st.SkipWithError(code < 0 ? error.c_str() : ("exit status " + std::to_string(code)).c_str());
                break;
            }
        }
    }
    std::string dir_, project_;
};

// The whole command as a user types it.
BENCHMARK_DEFINE_F(CliProcess, run_five_layer)(benchmark::State& st) { time_process(st, {cli_path(), "run", project_}); }
BENCHMARK_REGISTER_F(CliProcess, run_five_layer)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same commands inside this process, warm: what the process adds to
// them is start-up, first use and exit.
BENCHMARK_DEFINE_F(CliProcess, open_and_run_in_process)(benchmark::State& st) {
    for (auto _ : st) {
        kelvara::api::Session session;
        kelvara::api::Reply opened = session.command("open '" + project_ + "'");
        kelvara::api::Reply ran = session.command("run");
        if (!opened.ok || !ran.ok) {
            st.SkipWithError((opened.ok ? ran : opened).text.c_str());
            break;
        }
        benchmark::DoNotOptimize(ran);
    }
}
BENCHMARK_REGISTER_F(CliProcess, open_and_run_in_process)->Unit(benchmark::kMillisecond)->UseRealTime();

// Start-up and end alone: the same process that only prints its version.
BENCHMARK_DEFINE_F(CliProcess, version_only)(benchmark::State& st) { time_process(st, {cli_path(), "--version"}); }
BENCHMARK_REGISTER_F(CliProcess, version_only)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-project") == 0) {
        try {
            write_five_layer_project(argv[2]);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
