#include "app/cli_arguments.h"

#include <algorithm>
#include <cctype>
#include <span>

namespace kelvara::app {

namespace {

enum class Arity { None, Optional, One, OneOrMore };

struct OptionDef {
    const char* name;
    const char* metavar;  // nullptr for a flag
    const char* help;     // nullptr: no help text
};

struct SubcommandDef {
    const char* name;
    const char* help;
    const char* positional;  // nullptr when there is none
    Arity arity;
    std::span<const OptionDef> options;
};

constexpr OptionDef kRunOptions[] = {
    {"--out", "OUT", "also export: .xlsx/.docx/.pdf report, .json/.csv results, .kelv copy"},
    {"--json", nullptr, "print JSON instead of a table"},
    {"--force", nullptr, "run despite model-check errors"},
};
constexpr OptionDef kCheckOptions[] = {{"--json", nullptr, nullptr}};
constexpr OptionDef kExecOptions[] = {
    {"--json", nullptr, "print each reply as JSON"},
    {"--keep-going", nullptr, "continue after a failed command"},
};
constexpr OptionDef kScriptOptions[] = {
    {"--json", nullptr, nullptr},
    {"--keep-going", nullptr, nullptr},
};

constexpr SubcommandDef kSubcommands[] = {
    {"run", "check and analyse a project, print the load-case summary", "project", Arity::One, kRunOptions},
    {"check", "model check only", "project", Arity::One, kCheckOptions},
    {"exec", "run the given commands in order (one argument per command)", "commands", Arity::OneOrMore,
     kExecOptions},
    {"script", "run a command file (one command per line, # = comment)", "file", Arity::One, kScriptOptions},
    {"shell", "interactive command prompt", "project", Arity::Optional, {}},
    {"mcp", "MCP server over stdio (needs the 'mcp' package)", nullptr, Arity::None, {}},
};

const SubcommandDef& find_subcommand(std::string_view name) {
    for (const SubcommandDef& def : kSubcommands)
        if (name == def.name) return def;
    return kSubcommands[0];
}

// "-5" and "-.5" are values, not options, as no option looks like a number.
bool looks_like_option(const std::string& arg) {
    if (arg.size() < 2 || arg[0] != '-') return false;
    const char next = arg[1];
    return !(std::isdigit(static_cast<unsigned char>(next)) || next == '.');
}

void set_flag(CliArgs& args, std::string_view name) {
    if (name == "--json") args.json = true;
    else if (name == "--force") args.force = true;
    else if (name == "--keep-going") args.keep_going = true;
    else if (name == "--help") args.help = true;
}

void set_value(CliArgs& args, std::string_view name, std::string value) {
    if (name == "--out") args.out = std::move(value);
}

std::string join(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& s : items) {
        if (!out.empty()) out += ' ';
        out += s;
    }
    return out;
}

}  // namespace

std::string cli_usage_text(std::string_view subcommand) {
    const SubcommandDef& def = find_subcommand(subcommand);
    std::string usage = std::string("usage: kelvara ") + def.name + " [-h]";
    for (const OptionDef& opt : def.options) {
        usage += std::string(" [") + opt.name;
        if (opt.metavar) usage += std::string(" ") + opt.metavar;
        usage += "]";
    }
    if (def.positional) {
        const std::string p = def.positional;
        switch (def.arity) {
            case Arity::One: usage += " " + p; break;
            case Arity::Optional: usage += " [" + p + "]"; break;
            case Arity::OneOrMore: usage += " " + p + " [" + p + " ...]"; break;
            case Arity::None: break;
        }
    }
    return usage + "\n";
}

std::string cli_help_text(std::string_view subcommand) {
    const SubcommandDef& def = find_subcommand(subcommand);
    struct Row {
        std::string left;
        const char* help;
    };
    std::vector<Row> options{{"-h, --help", "show this help message and exit"}};
    for (const OptionDef& opt : def.options)
        options.push_back({std::string(opt.name) + (opt.metavar ? std::string(" ") + opt.metavar : ""), opt.help});
    std::size_t width = def.positional ? std::string_view(def.positional).size() : 0;
    for (const Row& r : options) width = std::max(width, r.left.size());
    auto line = [&](const std::string& left, const char* help) {
        std::string l = "  " + left;
        if (help) l += std::string(width - left.size() + 2, ' ') + help;
        return l + "\n";
    };
    std::string text = cli_usage_text(subcommand) + "\n" + def.help + "\n";
    if (def.positional) text += "\npositional arguments:\n" + line(def.positional, nullptr);
    text += "\noptions:\n";
    for (const Row& r : options) text += line(r.left, r.help);
    return text;
}

CliParseOutcome parse_cli_args(const std::vector<std::string>& argv) {
    CliParseOutcome out;
    if (argv.empty()) {
        out.error = "a subcommand is required";
        return out;
    }
    const SubcommandDef& def = find_subcommand(argv[0]);
    out.args.subcommand = def.name;
    std::vector<std::string> positionals;
    std::vector<std::string> unrecognized;
    bool only_positionals = false;

    for (std::size_t i = 1; i < argv.size(); ++i) {
        const std::string& arg = argv[i];
        if (only_positionals || !looks_like_option(arg)) {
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
        const std::size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        std::vector<OptionDef> candidates{{"--help", nullptr, nullptr}};
        candidates.insert(candidates.end(), def.options.begin(), def.options.end());
        std::vector<const OptionDef*> matches;
        for (const OptionDef& opt : candidates) {
            const std::string full = opt.name;
            if (full == name) {
                matches = {&opt};
                break;
            }
            if (full.rfind(name, 0) == 0) matches.push_back(&opt);
        }
        if (matches.size() > 1) {
            std::string names;
            for (const auto* m : matches) names += std::string(names.empty() ? "" : ", ") + m->name;
            out.error = "ambiguous option: " + name + " could match " + names;
            return out;
        }
        if (matches.empty()) {
            unrecognized.push_back(arg);
            continue;
        }
        const OptionDef& opt = *matches[0];
        if (!opt.metavar) {
            if (eq != std::string::npos) {
                out.error = std::string("argument ") + opt.name + ": ignored explicit argument '" + arg.substr(eq + 1) + "'";
                return out;
            }
            set_flag(out.args, opt.name);
            continue;
        }
        if (eq != std::string::npos) {
            set_value(out.args, opt.name, arg.substr(eq + 1));
        } else if (i + 1 < argv.size() && !looks_like_option(argv[i + 1])) {
            set_value(out.args, opt.name, argv[++i]);
        } else {
            out.error = std::string("argument ") + opt.name + ": expected one argument";
            return out;
        }
    }
    if (out.args.help) return out;

    std::size_t taken = 0;
    switch (def.arity) {
        case Arity::None: break;
        case Arity::Optional:
            if (!positionals.empty()) out.args.project = positionals[taken++];
            break;
        case Arity::One:
            if (positionals.empty()) {
                out.error = std::string("the following arguments are required: ") + def.positional;
                return out;
            }
            if (def.name == std::string_view("script")) out.args.file = positionals[taken++];
            else out.args.project = positionals[taken++];
            break;
        case Arity::OneOrMore:
            if (positionals.empty()) {
                out.error = std::string("the following arguments are required: ") + def.positional;
                return out;
            }
            out.args.commands = positionals;
            taken = positionals.size();
            break;
    }
    for (std::size_t i = taken; i < positionals.size(); ++i) unrecognized.push_back(positionals[i]);
    if (!unrecognized.empty()) out.error = "unrecognized arguments: " + join(unrecognized);
    return out;
}

}  // namespace kelvara::app
