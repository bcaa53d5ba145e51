// A script of commands on an example project, one a line, with edge
// numbers put in place of "#0".."#9": each line that changes or reads the
// project in memory runs as typed at the console. Refusals are replies; an
// exception escaping, a crash, or a unit conversion that says it succeeded
// while storing an infinity is a fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/errors.h"
#include "edge_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kelvara;
    std::string_view script(reinterpret_cast<const char*>(data), size);
    api::Session session{core::Project(fuzz::example_project())};
    fuzz::reach_no_file(session);
    // A few lines: the fuzzer's time goes to what they hold, not to their number.
    for (int lines = 0; !script.empty() && lines < 16; ++lines) {
        const std::size_t end = script.find('\n');
        const std::string_view line = script.substr(0, end);
        script = end == std::string_view::npos ? std::string_view() : script.substr(end + 1);
        if (!fuzz::allowed_command(line)) continue;
        const std::string typed = fuzz::with_edge_numbers(line);
        const std::size_t before = fuzz::infinities(session.project());
        try {
            const api::Reply reply = session.command(typed);
            if (reply.ok && typed.find("units") != std::string::npos)
                fuzz::require_no_new_infinity(before, session.project());
        } catch (const core::Error&) {
        }
    }
    return 0;
}
