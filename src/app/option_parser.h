// The one reading of a command line that both the windowed start and the
// headless subcommands use, as Python's argparse reads one: "-h" and long
// options abbreviated to any unique prefix, "--name=value" or "--name value"
// for an option that takes a value, "--" before arguments that are never
// options, and "-5" or "-.5" read as values, as no option looks like a
// number.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvara::app {

struct LongOption {
    std::string_view name;  // "--json"
    bool takes_value = false;
    // A hidden option is only taken when written out in full.
    bool abbreviable = true;
};

struct ReadArguments {
    // The full names of the flags given, "-h" as "--help", in order.
    std::vector<std::string_view> flags;
    // The options with values, by full name, in order.
    std::vector<std::pair<std::string_view, std::string>> values;
    std::vector<std::string> positionals;
    std::vector<std::string> unrecognized;
    // The first error that stops the reading: an ambiguous abbreviation, a
    // value given to a flag, a value missing.
    std::optional<std::string> error;

    bool has_flag(std::string_view name) const;
};

ReadArguments read_arguments(std::span<const std::string> args, std::span<const LongOption> options);

}  // namespace kelvara::app
