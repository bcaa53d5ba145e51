// What tests read of other processes through /proc: the export child of a
// test and whether a process still runs; and the id of one that has ended. A process may end between the
// listing and the read; its files then read as empty, never as an error.
#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

namespace kelvara::testing {

// In a forked child: standard input read from io/in, standard output and
// error written to io/out and io/err (made or emptied); the child ends with
// status 127 where one cannot be opened.
inline void redirect_standard_streams(const std::filesystem::path& io) {
    const auto redirect = [](const std::filesystem::path& p, int flags, int fd) {
        const int f = ::open(p.c_str(), flags, 0600);
        if (f < 0 || ::dup2(f, fd) < 0) ::_exit(127);
        ::close(f);
    };
    redirect(io / "in", O_RDONLY, STDIN_FILENO);
    redirect(io / "out", O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO);
    redirect(io / "err", O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);
}

// The whole text of a /proc file; empty once the process has gone. Read
// through the stream's own operator, which takes a read error (ESRCH from
// a process that has just ended) as the end of the text.
inline std::string read_proc_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The running export child whose command line names `marker`, or whose
// scratch folder (handed on as its descriptor 4) lies there, if any.
inline std::optional<pid_t> export_child_naming(const std::string& marker) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string cmdline = read_proc_text(entry.path() / "cmdline");
        if (cmdline.find("--export-worker") == std::string::npos) continue;
        std::error_code ec;
        const std::string folder = std::filesystem::read_symlink(entry.path() / "fd" / "4", ec).string();
        if (cmdline.find(marker) != std::string::npos || (!ec && folder.starts_with(marker)))
            return static_cast<pid_t>(std::stol(name));
    }
    return std::nullopt;
}

// The state letter of /proc/<pid>/stat ('R', 'S', 'Z', ...); none once the
// process has been reaped.
inline std::optional<char> process_state(pid_t pid) {
    const std::string stat = read_proc_text("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size()) return std::nullopt;
    return stat[close + 2];
}

// The number of threads the process still has (its task entries).
inline long thread_count(pid_t pid) {
    std::error_code ec;
    std::filesystem::directory_iterator tasks("/proc/" + std::to_string(pid) + "/task", ec);
    if (ec) return 0;
    return std::distance(tasks, std::filesystem::directory_iterator());
}

// The id of a child process that has ended and been reaped: an id that no
// process holds until the system gives it out again.
inline pid_t ended_process() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

}  // namespace kelvara::testing
