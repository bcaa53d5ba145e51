// What the fuzz targets over a session share: a session on an example
// project that reaches no file, the command words they may use, edge
// numbers put in place of "#0".."#9", and the one invariant of a unit
// conversion: a conversion that succeeds stores no new infinity.
#pragma once

#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "api/session/session.h"
#include "api/text/command_error.h"
#include "core/batch/batch.h"
#include "core/project/project_file.h"

namespace kelvara::fuzz {

// The numbers at the edges of the floating-point range and of the words
// that read them.
inline constexpr std::string_view EDGE_NUMBERS[] = {
    "1.7e308", "-1.7e308", "5e-324", "1e308", "nan", "inf", "-0", "1e-320", "9223372036854775808",
    "2.2250738585072014e-308",
};

inline std::string with_edge_numbers(std::string_view line) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && i + 1 < line.size() && line[i + 1] >= '0' && line[i + 1] <= '9') {
            out += EDGE_NUMBERS[static_cast<std::size_t>(line[++i] - '0')];
            continue;
        }
        out += line[i];
    }
    return out;
}

// Commands that change or read the project in memory: no file, no run
// (whose cost grows with the numbers given), no history.
inline bool allowed_command(std::string_view line) {
    static const std::set<std::string, std::less<>> words = {"set", "get", "units", "check", "add", "edit",
                                                              "delete", "undo", "redo", "list", "status", "info"};
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) return false;
    const std::size_t end = line.find_first_of(" \t", start);
    return words.contains(line.substr(start, end == std::string_view::npos ? end : end - start));
}

inline const core::Project& example_project() {
    static const core::Project p = core::batch::load_project(KELVARA_FUZZ_EXAMPLE);
    return p;
}

// A session on the example whose every path is refused.
inline void reach_no_file(api::Session& s) {
    s.set_path_check([](const std::string&) { throw api::CommandError("The fuzz target reaches no file."); });
}

inline std::size_t infinities(const core::Project& p) {
    const std::string text = core::project::project_to_text(p);
    std::size_t n = 0;
    for (std::size_t at = text.find("Infinity"); at != std::string::npos; at = text.find("Infinity", at + 1)) ++n;
    return n;
}

// Aborts, which the fuzzer reports, when a conversion that said it
// succeeded left more infinities than it found.
inline void require_no_new_infinity(std::size_t before, const core::Project& after) {
    if (infinities(after) > before) std::abort();
}

}  // namespace kelvara::fuzz
