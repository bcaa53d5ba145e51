// A child of the test's own run under the limits that containers, systemd
// slices and busy shared machines put on a program: a number of threads
// (tasks) and a number of open descriptors. Threads are limited by a pids
// cgroup of the test's own where the machine lets a test make one, else,
// for the superuser, by RLIMIT_NPROC under another user's id (the
// superuser's own is never enforced); descriptors by RLIMIT_NOFILE, which
// works for any user.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/processes.h"
#include "support/signal_child.h"
#include "support/temp_dir.h"
#include "support/time_bounds.h"

namespace kelvara::testing {

struct ChildLimits {
    std::optional<long> threads;            // tasks the child may hold at once
    std::optional<rlim_t> descriptors;      // the soft limit of open descriptors
    std::optional<rlim_t> descriptors_hard; // the hard one (default: the soft)
    std::optional<rlim_t> address_space;    // bytes of address space (RLIMIT_AS, soft and hard)
    // The superuser's child loses the power to read, write and search past
    // files' mode bits, and so meets them as their owner does. It stays the
    // superuser otherwise: a child run as another user instead could not
    // even start a program built in a folder only the superuser may enter
    // (a clone in /root).
    bool bound_by_file_modes = false;
};

// Takes from this process, and from every program it starts, the
// capabilities that pass over files' mode bits: from the bounding set, which
// the superuser's programs take their capabilities from at exec, and from
// the sets it holds now. False where one could not be taken.
inline bool drop_file_mode_override() {
    constexpr int caps[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH};
    for (const int cap : caps)
        if (::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0) return false;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    for (const int cap : caps) {
        const std::uint32_t bit = 1u << (cap % 32);
        __user_cap_data_struct& d = data[cap / 32];
        d.effective &= ~bit;
        d.permitted &= ~bit;
        d.inheritable &= ~bit;
    }
    return ::syscall(SYS_capset, &header, data) == 0;
}

struct LimitedRun {
    bool hung = false;  // still running at the hang bound, then killed
    int code = -1;      // the exit code, or -1 when a signal ended it
    int signal = 0;
    std::string out;
    std::string err;
};

// How the threads of a child are limited on this machine.
class ThreadLimiter {
public:
    // None, with the reason in `why_not`, where the machine offers no way
    // to limit the child that runs `program`.
    static std::unique_ptr<ThreadLimiter> make(std::string& why_not, const std::filesystem::path& program) {
        if (std::optional<std::filesystem::path> group = pids_group_base()) {
            const std::filesystem::path mine =
                *group / ("kelvara-test-" + std::to_string(::getpid()) + "-" + std::to_string(serial()++));
            std::error_code ec;
            if (std::filesystem::create_directory(mine, ec) && std::filesystem::exists(mine / "pids.max"))
                return std::unique_ptr<ThreadLimiter>(new ThreadLimiter(mine, 0));
            std::filesystem::remove(mine, ec);
        }
        if (::geteuid() == 0) {
            if (others_may_run(program)) return std::unique_ptr<ThreadLimiter>(new ThreadLimiter({}, OTHER_UID));
            why_not = "no pids cgroup can be made here, and the user of its own the test would run its child as "
                      "cannot reach " + program.string() + " (a folder above it is closed to other users)";
            return nullptr;
        }
        why_not = "no pids cgroup can be made here and, not being the superuser, the test cannot run its child "
                  "under a user of its own, whose RLIMIT_NPROC counts that child alone";
        return nullptr;
    }
    ~ThreadLimiter() {
        if (group_.empty()) return;
        // Whatever is left in the group is the test's own child's.
        for (int round = 0; round < 50 && !tasks_in_group().empty(); ++round) {
            for (const pid_t pid : tasks_in_group()) kelvara::testing::signal_child(pid, SIGKILL);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::rmdir(group_.c_str());
    }
    ThreadLimiter(const ThreadLimiter&) = delete;
    ThreadLimiter& operator=(const ThreadLimiter&) = delete;

    // Before the run: the child's folder handed to the user it runs as.
    void prepare(const std::filesystem::path& dir) const {
        if (uid_ == 0) return;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
            (void)::lchown(entry.path().c_str(), uid_, uid_);
        (void)::chown(dir.c_str(), uid_, uid_);
    }
    // In the parent, before the child starts.
    void set(long threads) const {
        if (!group_.empty()) std::ofstream(group_ / "pids.max") << threads << '\n';
    }
    // Whether the limit can be moved while the child runs (a pids cgroup).
    bool movable() const { return !group_.empty(); }
    // Holds the running child at the tasks it has now: it may start no more.
    void hold_at_current() const {
        std::ofstream(group_ / "pids.max") << read_proc_text(group_ / "pids.current");
    }
    // In the child, after fork: false when the limit could not be taken.
    bool enter(long threads) const {
        if (!group_.empty()) {
            const std::string me = std::to_string(::getpid()) + "\n";
            const int fd = ::open((group_ / "cgroup.procs").c_str(), O_WRONLY);
            const bool in = fd >= 0 && ::write(fd, me.data(), me.size()) == static_cast<ssize_t>(me.size());
            if (fd >= 0) ::close(fd);
            return in;
        }
        const struct rlimit n{static_cast<rlim_t>(threads), static_cast<rlim_t>(threads)};
        return ::setgroups(0, nullptr) == 0 && ::setgid(uid_) == 0 && ::setuid(uid_) == 0 &&
               ::setrlimit(RLIMIT_NPROC, &n) == 0;
    }

private:
    static constexpr uid_t OTHER_UID = 65534;  // nobody

    ThreadLimiter(std::filesystem::path group, uid_t uid) : group_(std::move(group)), uid_(uid) {}

    // Whether a user who is neither the owner nor in the group of the
    // program and of the folders above it may run it.
    static bool others_may_run(const std::filesystem::path& program) {
        std::filesystem::path p = std::filesystem::absolute(program);
        for (;;) {
            struct stat st {};
            if (::stat(p.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) return false;
            if (p == p.root_path()) return true;
            p = p.parent_path();
        }
    }

    static int& serial() {
        static int n = 0;
        return n;
    }
    // The test's own pids cgroup folder, where a child group can be made:
    // the version 2 hierarchy with the pids controller given to its
    // children, else the version 1 pids hierarchy.
    static std::optional<std::filesystem::path> pids_group_base() {
        std::ifstream in("/proc/self/cgroup");
        for (std::string line; std::getline(in, line);) {
            const std::size_t a = line.find(':');
            const std::size_t b = line.find(':', a + 1);
            if (a == std::string::npos || b == std::string::npos) continue;
            const std::string controllers = line.substr(a + 1, b - a - 1);
            const std::string path = line.substr(b + 1);
            std::filesystem::path base;
            if (controllers.empty()) {
                base = std::filesystem::path("/sys/fs/cgroup") / path.substr(1);
                if (read_proc_text(base / "cgroup.subtree_control").find("pids") == std::string::npos) continue;
            } else if (controllers == "pids") {
                base = std::filesystem::path("/sys/fs/cgroup/pids") / path.substr(1);
            } else {
                continue;
            }
            if (::access(base.c_str(), W_OK) == 0) return base;
        }
        return std::nullopt;
    }
    std::vector<pid_t> tasks_in_group() const {
        std::vector<pid_t> pids;
        std::istringstream in(read_proc_text(group_ / "cgroup.procs"));
        for (long pid = 0; in >> pid;) pids.push_back(static_cast<pid_t>(pid));
        return pids;
    }

    std::filesystem::path group_;
    uid_t uid_ = 0;
};

// Starts `exe` with exactly `args` in `dir` (which holds its data folder)
// under `limits`, with `env` added to its environment; `threads` is needed
// when limits.threads is set. Standard output and standard error are
// files of `dir`'s ".io" folder.
inline pid_t start_limited(const std::string& exe, const std::vector<std::string>& args, const std::filesystem::path& dir,
                           const ChildLimits& limits, const ThreadLimiter* threads = nullptr,
                           const std::vector<std::pair<std::string, std::string>>& env = {}) {
    const std::filesystem::path io = dir / ".io";
    std::filesystem::create_directories(io);
    write_file(io / "in", "");
    write_file(io / "out", "");
    write_file(io / "err", "");
    if (limits.threads && threads) {
        threads->prepare(dir);
        threads->set(*limits.threads);
    }
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        redirect_standard_streams(io);
        // The test's own descriptors are not the child's to count.
        for (int fd = 3; fd < 1024; ++fd) ::close(fd);
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        ::setenv("APPDATA", (dir / ".appdata").c_str(), 1);
        ::unsetenv("DISPLAY");
        for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
        if (limits.threads && threads && !threads->enter(*limits.threads)) ::_exit(125);
        if (limits.descriptors) {
            const struct rlimit n{*limits.descriptors, limits.descriptors_hard.value_or(*limits.descriptors)};
            if (::setrlimit(RLIMIT_NOFILE, &n) != 0) ::_exit(124);
        }
        if (limits.address_space) {
            const struct rlimit n{*limits.address_space, *limits.address_space};
            if (::setrlimit(RLIMIT_AS, &n) != 0) ::_exit(123);
        }
        if (limits.bound_by_file_modes && !drop_file_mode_override()) ::_exit(122);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

// Waits for the child that start_limited started in `dir`, killing it at
// the hang bound.
inline LimitedRun finish_limited(pid_t pid, const std::filesystem::path& dir) {
    LimitedRun run;
    int status = 0;
    const auto bound = std::chrono::steady_clock::now() + HANG_BOUND;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > bound) {
            run.hung = true;
            kelvara::testing::signal_child(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status)) run.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    run.out = read_file(dir / ".io" / "out");
    run.err = read_file(dir / ".io" / "err");
    return run;
}

// Runs `exe` as start_limited starts it and waits for it to end.
inline LimitedRun run_limited(const std::string& exe, const std::vector<std::string>& args,
                              const std::filesystem::path& dir, const ChildLimits& limits,
                              const ThreadLimiter* threads = nullptr) {
    return finish_limited(start_limited(exe, args, dir, limits, threads), dir);
}

}  // namespace kelvara::testing
