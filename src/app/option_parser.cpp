/*
 * Sorts the arguments in one pass from left to right into flags, values, positionals and
 * unrecognized words. An unknown option is set aside and the reading goes on, while a misused one
 * sets error and returns at once, with what was read before it still in the result. Flags and the
 * names of values are views into the caller's option table, whose text must outlive the result.
 */
#include "app/option_parser.h"

#include <algorithm>
#include <cctype>

namespace kelvara::app {

namespace {

// "-5" and "-.5" are values, not options, as no option looks like a number.
bool looks_like_option(const std::string& arg) {
    // A lone "-" or an empty argument is too short for an option, so it counts as a positional or
    // a value.
    if (arg.size() < 2 || arg[0] != '-') return false;
    const char next = arg[1];
    return !(std::isdigit(static_cast<unsigned char>(next)) || next == '.');
}

}  // namespace

bool ReadArguments::has_flag(std::string_view name) const {
    return std::find(flags.begin(), flags.end(), name) != flags.end();
}

ReadArguments read_arguments(std::span<const std::string> args, std::span<const LongOption> options) {
    ReadArguments out;
    bool only_positionals = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (only_positionals || !looks_like_option(arg)) {
            out.positionals.push_back(arg);
            continue;
        }
        if (arg == "--") {
            only_positionals = true;
            continue;
        }
        if (arg == "-h") {
            out.flags.push_back("--help");
            continue;
        }
        if (!arg.starts_with("--")) {
            out.unrecognized.push_back(arg);
            continue;
        }
        const std::size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        std::vector<const LongOption*> matches;
        for (const LongOption& opt : options) {
            // A name written in full wins over longer ones that begin with it: with "--log" and
            // "--log-file" in the table, "--log" drops the matches gathered so far and ends the
            // search.
            if (opt.name == name) {
                matches = {&opt};
                break;
            }
            if (opt.abbreviable && opt.name.starts_with(name)) matches.push_back(&opt);
        }
        if (matches.size() > 1) {
            std::string names;
            for (const LongOption* m : matches) names += (names.empty() ? "" : ", ") + std::string(m->name);
            out.error = "ambiguous option: " + name + " could match " + names;
            return out;
        }
        if (matches.empty()) {
            out.unrecognized.push_back(arg);
            continue;
        }
        const LongOption& opt = *matches[0];
        const std::string full(opt.name);
        if (!opt.takes_value) {
            if (eq != std::string::npos) {
                out.error = "argument " + full + ": ignored explicit argument '" + arg.substr(eq + 1) + "'";
                return out;
            }
            out.flags.push_back(opt.name);
        } else if (eq != std::string::npos) {
            // Only the first "=" splits, so "--name=a=b" gives "a=b" and "--name=" an empty value.
            out.values.emplace_back(opt.name, arg.substr(eq + 1));
        } else if (i + 1 < args.size() && !looks_like_option(args[i + 1])) {
            // Stepping i here keeps the value from being read again as a positional.
            out.values.emplace_back(opt.name, args[++i]);
        } else {
            out.error = "argument " + full + ": expected one argument";
            return out;
        }
    }
    return out;
}

}  // namespace kelvara::app
