#include "app/arguments.h"

#include <utility>

namespace kelvara::app {

namespace {

struct OptionDef {
    const char* name;
    bool WindowArgs::*flag;
};

constexpr OptionDef kLongOptions[] = {
    {"--help", &WindowArgs::help},
    {"--version", &WindowArgs::version},
    {"--no-log-file", &WindowArgs::no_log_file},
    {"--panaskan-kernel", &WindowArgs::warm_up_kernel},
};

std::string join(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& s : items) {
        if (!out.empty()) out += ' ';
        out += s;
    }
    return out;
}

}  // namespace

std::string usage_text() { return "usage: kelvara [-h] [--version] [--no-log-file] [project]\n"; }

std::string help_text() {
    return usage_text() +
           "\n"
           "Kelvara — laterally loaded pile analysis\n"
           "\n"
           "positional arguments:\n"
           "  project        project file (.kelv) to open\n"
           "\n"
           "options:\n"
           "  -h, --help     show this help message and exit\n"
           "  --version      show program's version number and exit\n"
           "  --no-log-file  do not write a log file\n"
           "\n"
           "Headless tools: kelvara run|check|exec|script|shell|mcp (kelvara run -h for details).\n";
}

ParseOutcome parse_window_args(const std::vector<std::string>& argv) {
    ParseOutcome out;
    std::vector<std::string> positionals;
    std::vector<std::string> unrecognized;
    bool only_positionals = false;

    for (const std::string& arg : argv) {
        if (only_positionals || arg.size() < 2 || arg[0] != '-') {
            positionals.push_back(arg);
            continue;
        }
        if (arg == "--") {
            only_positionals = true;
            continue;
        }
        if (arg == "-h") {
            out.args.help = true;
            continue;
        }
        if (arg.rfind("--", 0) != 0) {
            unrecognized.push_back(arg);
            continue;
        }
        std::string name = arg.substr(0, arg.find('='));
        if (name.size() != arg.size()) {
            // A flag takes no value.
            bool known = false;
            for (const auto& opt : kLongOptions) known = known || name == opt.name;
            if (known) {
                out.error = "argument " + name + ": ignored explicit argument '" + arg.substr(name.size() + 1) + "'";
                return out;
            }
            unrecognized.push_back(arg);
            continue;
        }
        std::vector<const OptionDef*> matches;
        for (const auto& opt : kLongOptions) {
            std::string full = opt.name;
            if (full == name) {
                matches = {&opt};
                break;
            }
            // The hidden warm-up switch is never abbreviated: it appears in no help.
            if (full != "--panaskan-kernel" && full.rfind(name, 0) == 0) matches.push_back(&opt);
        }
        if (matches.size() == 1) {
            out.args.*(matches[0]->flag) = true;
        } else if (matches.size() > 1) {
            std::string names;
            for (const auto* m : matches) names += std::string(names.empty() ? "" : ", ") + m->name;
            out.error = "ambiguous option: " + name + " could match " + names;
            return out;
        } else {
            unrecognized.push_back(arg);
        }
    }
    if (!positionals.empty()) out.args.project = positionals[0];
    for (std::size_t i = 1; i < positionals.size(); ++i) unrecognized.push_back(positionals[i]);
    if (!unrecognized.empty()) out.error = "unrecognized arguments: " + join(unrecognized);
    return out;
}

}  // namespace kelvara::app
