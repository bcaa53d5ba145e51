// Ctrl+C (SIGINT) or SIGTERM in the middle of a save or an export: the
// process ends by the signal as it would have, and takes every temporary
// file it made with it; the former target is as it was, and the PDF child
// ends too. Each case runs in a child process of its own, held mid-write.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "api/offscreen/offscreen_loader.h"
#include "api/session/session.h"
#include "core/file_safety/fsync_seam.h"
#include "reports/export/pdf_export.h"
#include "reports/export/pdf_export_detail.h"
#include "reports/export/session_report.h"
#include "support/processes.h"
#include "support/signal_child.h"
#include "support/temp_dir.h"

namespace kelvara::reports {
namespace {

namespace fs = std::filesystem;
using kelvara::testing::read_file;
using kelvara::testing::TempDir;
using kelvara::testing::write_file;

std::vector<std::string> interrupted_export_names_in(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// The child's flush of the n-th file it writes holds it there, after
// telling the test through the pipe.
int g_hold_at = 0;
int g_told = -1;

int holding_fsync(int fd) {
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && --g_hold_at == 0) {
        [[maybe_unused]] const ssize_t n = ::write(g_told, "!", 1);
        for (;;) ::pause();
    }
    return ::fsync(fd);
}

// Starts work in a child process with the default actions of the two
// signals; the read end of the pipe it writes to once it is held.
pid_t start_child(const std::function<void()>& work, int& told) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        g_told = fds[1];
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        try {
            work();
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(3);  // the work ended without being held
    }
    ::close(fds[1]);
    told = fds[0];
    return pid;
}

bool wait_for_byte(int fd) {
    pollfd p{fd, POLLIN, 0};
    char byte;
    return ::poll(&p, 1, 60000) == 1 && ::read(fd, &byte, 1) == 1;
}

// Sends sig to the child until it has ended; the signal that ended it, or
// -1. Once is enough for the program itself; ThreadSanitizer's runtime,
// which holds a signal back until its interceptor lets it through, lost
// one that came as the child went from its note to its pause, and the
// child waited for ever.
int end_by(pid_t pid, int sig) {
    int status = 0;
    for (;;) {
        if (!kelvara::testing::signal_child(pid, sig) && pid <= 0) return -1;
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) break;
        if (ended < 0) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

TEST(InterruptedWrite, LeavesTheFormerTargetAndNoTemporaryFile) {
    struct Case {
        const char* what;
        const char* target;
        int held_flush;  // which flush of a file holds the write
        std::function<void(api::Session&, const std::string&)> write;
    };
    const Case cases[] = {
        {"save", "a.kelv", 1, [](api::Session& s, const std::string& p) { s.save(p); }},
        {"export of the results", "a.json", 1, [](api::Session& s, const std::string& p) { s.export_file(p); }},
        {"notes to a file", "a.txt", 1, [](api::Session& s, const std::string& p) { s.command("notes \"" + p + "\" force=yes"); }},
        {"report, while the document is finished", "a.docx", 1,
         [](api::Session& s, const std::string& p) { s.export_file(p); }},
        {"report, while it waits to take the target's name", "a.docx", 2,
         [](api::Session& s, const std::string& p) { s.export_file(p); }},
    };
    for (const Case& c : cases) {
        for (const int sig : {SIGINT, SIGTERM}) {
            SCOPED_TRACE(std::string(c.what) + (sig == SIGINT ? ", SIGINT" : ", SIGTERM"));
            const TempDir dir;
            const std::string target = (dir / c.target).string();
            write_file(target, "old");
            int told = -1;
            const pid_t pid = start_child(
                [&] {
                    api::Session s;
                    attach_report_layer(s);
                    g_hold_at = c.held_flush;
                    core::file_safety::set_fsync_for_tests(holding_fsync);
                    c.write(s, target);
                },
                told);
            ASSERT_GT(pid, 0);
            const bool held = wait_for_byte(told);
            ::close(told);
            EXPECT_TRUE(held);
            EXPECT_EQ(end_by(pid, sig), sig);
            EXPECT_EQ(interrupted_export_names_in(dir.path()), std::vector<std::string>{c.target});
            EXPECT_EQ(read_file(target), "old");
        }
    }
}

bool interrupted_export_built_with_qt() { return fs::exists(api::detail::offscreen_module_path()); }

// Whether the process still runs (a zombie waiting to be reaped does not).
bool running(pid_t pid) {
    const std::optional<char> state = kelvara::testing::process_state(pid);
    return state && *state != 'Z';
}

TEST(InterruptedWrite, EndsThePdfChildAndRemovesItsFiles) {
    if (!interrupted_export_built_with_qt()) GTEST_SKIP() << "built without Qt";
    for (const int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig == SIGINT ? "SIGINT" : "SIGTERM");
        const TempDir out, tmp, runtime;
        const kelvara::testing::ScopedEnv tmpdir{"TMPDIR", tmp.str().c_str()};
        const kelvara::testing::ScopedEnv runtime_dir{"XDG_RUNTIME_DIR", runtime.str().c_str()};
        const std::string target = (out / "report.pdf").string();
        write_file(target, "old");
        int told = -1;
        // The stand-in child sleeps a minute for the title "sleep".
        const pid_t pid = start_child(
            [&] {
                detail::set_worker_executable(KELVARA_TEST_PDF_WORKER);
                detail::set_pdf_module_path(KELVARA_FAKE_PDF_MODULE);
                export_pdf_process(Report{Section{"summary", "Summary", {Paragraph{"p"}}}}, target, "sleep");
            },
            told);
        ASSERT_GT(pid, 0);
        std::optional<pid_t> worker;
        for (int i = 0; i < 600 && !worker; ++i) {
            worker = kelvara::testing::export_child_naming(tmp.str());
            if (!worker) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ::close(told);
        kelvara::testing::signal_child(pid, sig);
        ASSERT_TRUE(worker.has_value()) << "the export child did not start";
        EXPECT_EQ(end_by(pid, sig), sig);
        bool ended = false;
        for (int i = 0; i < 200 && !ended; ++i) {
            ended = !running(*worker);
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_TRUE(ended) << "the export child still runs";
        if (!ended) kelvara::testing::signal_child(*worker, SIGKILL);
        EXPECT_EQ(interrupted_export_names_in(out.path()), std::vector<std::string>{"report.pdf"});
        EXPECT_EQ(read_file(target), "old");
        EXPECT_EQ(interrupted_export_names_in(tmp.path()), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace kelvara::reports
