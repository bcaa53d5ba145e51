/*
 * Holds the shipped mark and the executable's path for later readers, and raises the limit of open
 * files. The path is a plain string without a lock, so it must be recorded before other threads
 * read it; until then it is empty.
 */
#include "app/process.h"

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <vector>

#include "core/section_props/switches.h"

namespace kelvara::app {

namespace {
std::atomic<bool> g_shipped{false};
std::string g_exe_path;
}  // namespace

bool shipped_program() { return g_shipped.load(); }
void mark_shipped_program() {
    g_shipped.store(true);
    // Section property evaluation reads the mark when it completes its load,
    // at its first use: after this call, which comes before any computation.
    core::section_props::mark_shipped_program();
}

const std::string& own_executable_path() { return g_exe_path; }

void record_own_executable_path() {
    std::vector<char> buf(32768);
    // readlink writes no closing zero, so the string takes its length from n.
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    g_exe_path = n > 0 ? std::string(buf.data(), static_cast<std::size_t>(n)) : std::string();
}

std::optional<std::string> open_descriptor_room() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return std::nullopt;
    // A soft limit of 64 under a hard one of 4096 becomes 4096 and passes; under a hard one of 100
    // it becomes 100, still below 128, and is refused.
    if (limit.rlim_cur != RLIM_INFINITY && (limit.rlim_max == RLIM_INFINITY || limit.rlim_cur < limit.rlim_max)) {
        struct rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= LEAST_DESCRIPTORS) return std::nullopt;
    return "Kelvara needs at least " + std::to_string(LEAST_DESCRIPTORS) +
           " open files (descriptors) and this process may have " + std::to_string(limit.rlim_cur) +
           ": raise the limit (ulimit -n " + std::to_string(LEAST_DESCRIPTORS) + ") and start it again.";
}

}  // namespace kelvara::app
