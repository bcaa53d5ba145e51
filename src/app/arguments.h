// Arguments of the windowed start: [-h] [--version] [--no-log-file]
// [--warm_up-kernel] [project]. Long options may be abbreviated to any
// unique prefix, as users of such command lines expect.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kelvara::app {

struct WindowArgs {
    bool help = false;
    bool version = false;
    bool no_log_file = false;
    bool warm_up_kernel = false;
    std::optional<std::string> project;
};

struct ParseOutcome {
    WindowArgs args;
    // Set when the arguments are wrong: the text after "kelvara: error: ".
    std::optional<std::string> error;
};

ParseOutcome parse_window_args(const std::vector<std::string>& argv);

std::string usage_text();
std::string help_text();

}  // namespace kelvara::app
