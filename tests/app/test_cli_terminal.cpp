// kelvara-cli's shell on a terminal: line editing, history, colour, and an
// interrupt while it waits.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace kelvara::testing {
namespace {

// The program on the far side of a pseudo-terminal.
class Terminal {
public:
    explicit Terminal(const TempDir& dir) {
        const std::string exe = std::string(KELVARA_BIN_DIR) + "/kelvara-cli";
        pid_ = ::forkpty(&fd_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
            ::setenv("APPDATA", (dir / ".appdata").c_str(), 1);
            ::setenv("TERM", "xterm", 1);
            ::execl(exe.c_str(), exe.c_str(), "shell", static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~Terminal() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) ::close(fd_);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool started() const { return pid_ > 0 && fd_ >= 0; }

    // Reads until `text` appears after what earlier waits consumed.
    bool wait_for(const std::string& text) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            const std::size_t at = seen_.find(text, mark_);
            if (at != std::string::npos) {
                mark_ = at + text.size();
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
            char buf[4096];
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n <= 0) return false;
            seen_.append(buf, static_cast<std::size_t>(n));
        }
    }

    // The prompt, and then the terminal in the line editor's raw mode: keys
    // typed while the terminal is still line-buffered are the kernel's to
    // interpret (an end-of-file key there becomes a NUL byte), which is not
    // what these tests are about.
    bool wait_for_prompt() {
        if (!wait_for("kelvara> ")) return false;
        for (int i = 0; i < 400; ++i) {
            termios mode{};
            if (::tcgetattr(fd_, &mode) != 0) return false;
            if ((mode.c_lflag & ICANON) == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    void type(const std::string& keys) { ASSERT_EQ(::write(fd_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }

    // The exit code, or -1 when the program did not end by itself in time.
    int exit_code() {
        for (int i = 0; i < 200; ++i) {
            char buf[4096];
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 0) > 0 && ::read(fd_, buf, sizeof buf) > 0) continue;
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }

    const std::string& seen() const { return seen_; }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    bool ended_ = false;
    std::string seen_;
    std::size_t mark_ = 0;
};

TEST(CliTerminal, EditsRecallsColoursAndEndsOnInterrupt) {
    TempDir dir;
    Terminal t(dir);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_for("'quit' leaves.")) << t.seen();
    ASSERT_TRUE(t.wait_for_prompt()) << t.seen();
    // "nw", back one character (Ctrl+B), "e": the line reads "new".
    t.type("nw\x02" "e\r");
    ASSERT_TRUE(t.wait_for("New SI project.")) << t.seen();
    ASSERT_TRUE(t.wait_for_prompt()) << t.seen();
    // The previous line again (Ctrl+P).
    t.type("\x10\r");
    ASSERT_TRUE(t.wait_for("New SI project.")) << t.seen();
    ASSERT_TRUE(t.wait_for_prompt()) << t.seen();
    // A failed reply is red on a terminal.
    t.type("bogus\r");
    ASSERT_TRUE(t.wait_for("\x1b[91mUnknown command 'bogus'. Type 'help'.\x1b[0m")) << t.seen();
    ASSERT_TRUE(t.wait_for_prompt()) << t.seen();
    // Ctrl+C while it waits, with a half-typed line: the shell ends with 0.
    t.type("stat\x03");
    EXPECT_EQ(t.exit_code(), 0) << t.seen();
}

TEST(CliTerminal, ABrokenCharacterIsReplacedAndTheByteAfterItKept) {
    TempDir dir;
    Terminal t(dir);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_for_prompt()) << t.seen();
    // "b", "\u00e9", then the first byte of a three-byte character broken off
    // by "x": the "x" and the line end are still read as typed.
    t.type("b\xC3\xA9\xE2" "x\r");
    ASSERT_TRUE(t.wait_for("Unknown command 'b\u00e9\uFFFDx'.")) << t.seen();
    ASSERT_TRUE(t.wait_for_prompt()) << t.seen();
    t.type("\x04");
    EXPECT_EQ(t.exit_code(), 0) << t.seen();
}

TEST(CliTerminal, EndOfInputLeaves) {
    TempDir dir;
    Terminal t(dir);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_for_prompt()) << t.seen();
    t.type("\x04");  // Ctrl+D on an empty line
    EXPECT_EQ(t.exit_code(), 0) << t.seen();
}

}  // namespace
}  // namespace kelvara::testing
