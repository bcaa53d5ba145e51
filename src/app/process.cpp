#include "app/process.h"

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
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    g_exe_path = n > 0 ? std::string(buf.data(), static_cast<std::size_t>(n)) : std::string();
}

}  // namespace kelvara::app
