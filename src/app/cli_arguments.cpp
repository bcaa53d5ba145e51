/*
 * Describes the subcommands of the headless command line in constant tables and derives usage,
 * help and parsing from them. A subcommand's row names its positional, how many it takes and its
 * options, so the printed texts and the accepted words stay in step. Parsing reads the options
 * first, then shares out the positionals by the row's arity, and reports whatever is left over as
 * unrecognized.
 */
#include "app/cli_arguments.h"

#include <algorithm>
#include <span>

#include "api/text/words.h"
#include "app/option_parser.h"

namespace kelvara::app {

namespace {

// How many positionals a subcommand takes; it selects both the brackets in the usage line and the
// check in parse_cli_args.
enum class Arity { None, Optional, One, OneOrMore };

// The metavar does double duty: it is printed after the name, and its presence tells the parser
// that the option takes a value.
struct OptionDef {
    const char* name;
    const char* metavar;  // nullptr for a flag
    const char* help;     // nullptr: no help text
};

// The options span only points at its array, which must therefore outlive the row; the constexpr
// arrays below do.
struct SubcommandDef {
    const char* name;
    const char* help;
    const char* positional;  // nullptr when there is none
    Arity arity;
    std::span<const OptionDef> options;
};

// A new option needs more than a row here: parse_cli_args must also copy it into CliArgs by name.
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

// The run row must stay first, because find_subcommand falls back to it.
constexpr SubcommandDef kSubcommands[] = {
    {"run", "check and analyse a project, print the load-case summary", "project", Arity::One, kRunOptions},
    {"check", "model check only", "project", Arity::One, kCheckOptions},
    {"exec", "run the given commands in order (one argument per command)", "commands", Arity::OneOrMore,
     kExecOptions},
    {"script", "run a command file (one command per line, # = comment)", "file", Arity::One, kScriptOptions},
    {"shell", "interactive command prompt", "project", Arity::Optional, {}},
    {"mcp", "MCP server over stdio (needs the 'mcp' package)", nullptr, Arity::None, {}},
};

// Always returns a valid row. The empty name left in CliArgs when no argument was given yields the
// run row, so the usage error still has a usage line to print.
const SubcommandDef& find_subcommand(std::string_view name) {
    for (const SubcommandDef& def : kSubcommands)
        if (name == def.name) return def;
    return kSubcommands[0];
}

}  // namespace

// For run this gives "usage: kelvara run [-h] [--out OUT] [--json] [--force] project".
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
            // One is required and more may follow: "commands [commands ...]".
            case Arity::OneOrMore: usage += " " + p + " [" + p + " ...]"; break;
            case Arity::None: break;
        }
    }
    return usage + "\n";
}

// Help texts line up in one column, two blanks after the widest left part. For run the widest is
// "-h, --help" with 10 characters, so "--json" is followed by 10 - 6 + 2 = 6 blanks.
std::string cli_help_text(std::string_view subcommand) {
    const SubcommandDef& def = find_subcommand(subcommand);
    struct Row {
        std::string left;
        const char* help;
    };
    std::vector<Row> options{{"-h, --help", "show this help message and exit"}};
    for (const OptionDef& opt : def.options)
        options.push_back({std::string(opt.name) + (opt.metavar ? std::string(" ") + opt.metavar : ""), opt.help});
    // The width must cover every left part passed to line below, since width - left.size() is
    // unsigned and would wrap around.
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

// On an error the fields filled so far remain set; cli_main uses the subcommand among them to
// choose the usage line.
CliParseOutcome parse_cli_args(const std::vector<std::string>& argv) {
    CliParseOutcome out;
    if (argv.empty()) {
        out.error = "a subcommand is required";
        return out;
    }
    const SubcommandDef& def = find_subcommand(argv[0]);
    out.args.subcommand = def.name;
    std::vector<LongOption> options{{"--help"}};
    // Only this subcommand's options are offered to the reader, so --force is known to run but not
    // to check.
    for (const OptionDef& opt : def.options) options.push_back({opt.name, opt.metavar != nullptr});
    // Skips the subcommand word; argv is known not to be empty here.
    ReadArguments read = read_arguments(std::span(argv).subspan(1), options);
    if (read.error) {
        out.error = std::move(read.error);
        return out;
    }
    out.args.help = read.has_flag("--help");
    out.args.json = read.has_flag("--json");
    out.args.force = read.has_flag("--force");
    out.args.keep_going = read.has_flag("--keep-going");
    for (auto& [name, value] : read.values)
        if (name == "--out") out.args.out = std::move(value);
    const std::vector<std::string>& positionals = read.positionals;
    std::vector<std::string>& unrecognized = read.unrecognized;
    // Leaves before the positionals are checked, so "run -h" works without a project, and leftover
    // words are not reported either.
    if (out.args.help) return out;

    // Counts the positionals used up; those from this index on are surplus. "check a.kelv b.kelv"
    // takes one and reports b.kelv.
    std::size_t taken = 0;
    switch (def.arity) {
        case Arity::None: break;
        case Arity::Optional:
            if (!positionals.empty()) out.args.project = positionals[taken++];
            break;
        case Arity::One:
            // A missing positional is reported ahead of unrecognized words. cli_main dereferences
            // the project or file without testing it and relies on this return.
            if (positionals.empty()) {
                out.error = std::string("the following arguments are required: ") + def.positional;
                return out;
            }
            // The string_view makes this compare the text; two const char pointers would compare
            // addresses.
            if (def.name == std::string_view("script")) out.args.file = positionals[taken++];
            else out.args.project = positionals[taken++];
            break;
        case Arity::OneOrMore:
            if (positionals.empty()) {
                out.error = std::string("the following arguments are required: ") + def.positional;
                return out;
            }
            out.args.commands = positionals;
            // Every positional is a command, so the loop below finds no surplus.
            taken = positionals.size();
            break;
    }
    for (std::size_t i = taken; i < positionals.size(); ++i) unrecognized.push_back(positionals[i]);
    if (!unrecognized.empty()) out.error = "unrecognized arguments: " + api::joined(unrecognized, " ");
    return out;
}

}  // namespace kelvara::app
