// Ctrl+C in kelvara-cli while an Excel export of a large project packs its
// sheets: the program says the export was cancelled and fails, the former
// workbook stays and no temporary file is left.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/base/json.h"
#include "core/base/value.h"
#include "core/project/project_file.h"
#include "support/temp_dir.h"
#include "load_test_project.h"

namespace kelvara::app {
namespace {

namespace fs = std::filesystem;
using kelvara::testing::read_file;
using kelvara::testing::TempDir;
using kelvara::testing::write_file;

// `kelvara-cli exec` with its output on a pseudo-terminal, so that the
// export's step line is shown.
class ConsoleRun {
public:
    ConsoleRun(const TempDir& dir, const std::vector<std::string>& commands) {
        const std::string exe = std::string(KELVARA_BIN_DIR) + "/kelvara-cli";
        pid_ = ::forkpty(&fd_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
            ::setenv("APPDATA", (dir / ".appdata").c_str(), 1);
            std::vector<char*> argv{const_cast<char*>(exe.c_str()), const_cast<char*>("exec")};
            for (const std::string& c : commands) argv.push_back(const_cast<char*>(c.c_str()));
            argv.push_back(nullptr);
            ::execv(exe.c_str(), argv.data());
            ::_exit(127);
        }
    }
    ~ConsoleRun() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) ::close(fd_);
    }
    ConsoleRun(const ConsoleRun&) = delete;
    ConsoleRun& operator=(const ConsoleRun&) = delete;

    bool started() const { return pid_ > 0 && fd_ >= 0; }
    pid_t pid() const { return pid_; }
    const std::string& seen() const { return seen_; }

    // Reads on until `done` holds for what was shown, or the output ends;
    // the wait is only a guard against a hang, long enough for a build under
    // the sanitizers, which builds the report many times slower.
    template <typename Done>
    bool read_until(Done done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(900);
        while (!done(seen_)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
            char buf[4096];
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n <= 0) return false;
            seen_.append(buf, static_cast<std::size_t>(n));
        }
        return true;
    }

    // The exit code once the program has ended (-1 when it had not ended in
    // time, or ended by a signal).
    int exit_code() {
        read_until([](const std::string&) { return false; });  // to the end of its output
        for (int i = 0; i < 600; ++i) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    bool ended_ = false;
    std::string seen_;
};

// Whether the step line has shown sheets packed with more still to come:
// the export is then inside its last long step. (Not a share of them: a
// build under the sanitizers packs many times slower, and the wait for a
// line is only a guard against a hang.)
bool sheets_being_packed(const std::string& seen) {
    const std::size_t at = seen.rfind("writing sheet ");
    unsigned long written = 0, total = 0;
    return at != std::string::npos &&
           std::sscanf(seen.c_str() + at, "writing sheet %lu of %lu", &written, &total) == 2 && written > 0 &&
           written < total;
}

// The files of the folder, the program's own data folder left out.
std::vector<std::string> files_in(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename() != ".appdata") out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(CliExportInterrupt, CtrlCWhileTheWorkbookIsPackedCancelsAndKeepsTheFormerFile) {
    const TempDir dir;
    // 16,000 levels, 32,000 profile sheets, written on one line: a file the
    // program opens, and an export that lasts long enough for its step line.
    write_file(dir / "levels.kelv",
               core::to_json(core::Value(core::project::to_dict(testing::load_test_project(16000))), {}));
    write_file(dir / "levels.xlsx", "the old workbook");
    ConsoleRun run(dir, {"open levels.kelv", "export levels.xlsx"});
    ASSERT_TRUE(run.started());
    const bool packing = run.read_until(sheets_being_packed);
    if (packing) ::kill(run.pid(), SIGINT);
    const int code = run.exit_code();
    ASSERT_TRUE(packing) << "no step line told the sheets packed:\n" << run.seen();
    EXPECT_EQ(code, 1) << run.seen();
    EXPECT_NE(run.seen().find("ExportCancelled: The export was cancelled."), std::string::npos) << run.seen();
    EXPECT_TRUE(read_file(dir / "levels.xlsx") == "the old workbook");  // not the new workbook's bytes
    EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"levels.kelv", "levels.xlsx"}));
}

}  // namespace
}  // namespace kelvara::app
