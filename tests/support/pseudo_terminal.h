// kelvara-cli run on the far side of a pseudo-terminal, as a person at a
// terminal runs it: the shell's line editing and colour, and the step line
// of a long command, are shown only there. The test folder is its working
// folder and holds its data folder.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/temp_dir.h"
#include "support/time_bounds.h"

namespace kelvara::testing {

class PseudoTerminal {
public:
    // `kelvara-cli` with `args`, with the variables of `env` set besides
    // the environment of the test.
    PseudoTerminal(const TempDir& dir, const std::vector<std::string>& args,
                   const std::vector<std::pair<std::string, std::string>>& env = {}) {
        const std::string exe = std::string(KELVARA_BIN_DIR) + "/kelvara-cli";
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const std::string appdata = (dir / ".appdata").string();
        pid_ = ::forkpty(&fd_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
            ::setenv("APPDATA", appdata.c_str(), 1);
            for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
            ::execv(exe.c_str(), argv.data());
            ::_exit(127);
        }
    }
    ~PseudoTerminal() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) ::close(fd_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool started() const { return pid_ > 0 && fd_ >= 0; }
    pid_t pid() const { return pid_; }
    // All the program has shown so far.
    const std::string& seen() const { return seen_; }

    // Reads on until `done` holds for what was shown, or the output ends;
    // `limit` is only a guard against a hang.
    template <typename Done>
    bool read_until(Done done, std::chrono::seconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!done(seen_)) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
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

    // Reads until `text` appears after what earlier waits consumed.
    bool wait_for(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(20)) {
        std::size_t at = std::string::npos;
        const bool found = read_until(
            [&](const std::string& seen) { return (at = seen.find(text, mark_)) != std::string::npos; }, limit);
        if (found) mark_ = at + text.size();
        return found;
    }

    // Whether the terminal is in its line-buffered mode, in which the
    // kernel, not the program, interprets the keys typed.
    bool line_buffered() const {
        termios mode{};
        return ::tcgetattr(fd_, &mode) == 0 && (mode.c_lflag & ICANON) != 0;
    }

    void type(const std::string& keys) {
        ASSERT_EQ(::write(fd_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

    // The exit code once the program has ended, its output read to the end
    // (at most `limit` for that); -1 when it had not ended in time, or
    // ended by a signal.
    int exit_code(std::chrono::seconds limit) {
        read_until([](const std::string&) { return false; }, limit);
        const auto give_up = std::chrono::steady_clock::now() + HANG_BOUND;
        while (std::chrono::steady_clock::now() < give_up) {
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
    std::size_t mark_ = 0;
};

}  // namespace kelvara::testing
