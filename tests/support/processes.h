// What tests read of other processes through /proc: the export child of a
// test and whether a process still runs; and the id of one that has ended. A process may end between the
// listing and the read; its files then read as empty, never as an error.
#pragma once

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
