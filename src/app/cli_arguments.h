// Arguments of the headless subcommands: run, check, exec, script, shell and
// mcp, each with -h/--help. Long options may be abbreviated to any unique
// prefix, as on the windowed start.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvara::app {

struct CliArgs {
    std::string subcommand;
    bool help = false;
    std::optional<std::string> project;  // run, check (required), shell (optional)
    std::optional<std::string> out;      // run
    std::optional<std::string> file;     // script
    std::vector<std::string> commands;   // exec, one or more
    bool json = false;
    bool force = false;
    bool keep_going = false;
};

struct CliParseOutcome {
    CliArgs args;
    // Set when the arguments are wrong: the text after "kelvara <sub>: error: ".
    std::optional<std::string> error;
};

// argv begins with the subcommand word, which must be one of SUBCOMMANDS.
CliParseOutcome parse_cli_args(const std::vector<std::string>& argv);

std::string cli_usage_text(std::string_view subcommand);
std::string cli_help_text(std::string_view subcommand);

}  // namespace kelvara::app
