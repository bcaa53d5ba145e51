// Requests of the results of an example's run, one a line, with edge
// numbers put in place of "#0".."#9": the load-case summary, the profiles,
// p-y curves at depths, and the sections' moment-curvature and interaction
// tables, as typed at the console. Refusals are replies; an exception
// escaping, or a crash, is a fault.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "core/base/errors.h"
#include "edge_session.h"

namespace {

bool result_request(std::string_view line) {
    static const std::set<std::string, std::less<>> words = {"results", "profile", "py", "mphi", "interaction"};
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) return false;
    const std::size_t end = line.find_first_of(" \t", start);
    return words.contains(line.substr(start, end == std::string_view::npos ? end : end - start));
}

// One session run once: the requests read its results and change nothing.
kelvara::api::Session& analysed() {
    static kelvara::api::Session* session = [] {
        auto* s = new kelvara::api::Session{kelvara::core::Project(kelvara::fuzz::example_project())};
        kelvara::fuzz::reach_no_file(*s);
        (void)s->command("run");
        return s;
    }();
    return *session;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kelvara;
    std::string_view lines(reinterpret_cast<const char*>(data), size);
    api::Session& session = analysed();
    for (int n = 0; !lines.empty() && n < 8; ++n) {
        const std::size_t end = lines.find('\n');
        const std::string_view line = lines.substr(0, end);
        lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 1);
        if (!result_request(line)) continue;
        try {
            (void)session.command(fuzz::with_edge_numbers(line));
        } catch (const core::Error&) {
        }
    }
    return 0;
}
