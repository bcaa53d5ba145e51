/*
 * Turns the arguments of the windowed start into a ParseOutcome and supplies its usage and help
 * texts. The shared option reader splits the words into flags, positionals and unrecognized ones;
 * this code then gives them their meaning.
 */
#include "app/arguments.h"

#include <utility>

#include "api/text/words.h"
#include "app/option_parser.h"

namespace kelvara::app {

namespace {

// Each name here must match the string given to has_flag in parse_window_args, or the switch is
// accepted without effect.
constexpr LongOption WINDOW_OPTIONS[] = {
    {"--help"},
    {"--version"},
    {"--no-log-file"},
    // The hidden warm-up switch appears in no help.
    {"--panaskan-kernel", false, false},
};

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
           "Headless tools: kelvara-cli run|check|exec|script|shell|mcp (kelvara-cli run -h for details).\n";
}

ParseOutcome parse_window_args(const std::vector<std::string>& argv) {
    ParseOutcome out;
    ReadArguments read = read_arguments(argv, WINDOW_OPTIONS);
    if (read.error) {
        // The other fields keep their defaults, so callers must look at error first.
        out.error = std::move(read.error);
        return out;
    }
    out.args.help = read.has_flag("--help");
    out.args.version = read.has_flag("--version");
    out.args.no_log_file = read.has_flag("--no-log-file");
    out.args.warm_up_kernel = read.has_flag("--panaskan-kernel");
    if (!read.positionals.empty()) out.args.project = read.positionals[0];
    // Only one project is taken. For "a.kelv b.kelv" the second joins the unrecognized words and
    // the error reads "unrecognized arguments: b.kelv". This check also runs when --help is given,
    // so help and error can both be set.
    for (std::size_t i = 1; i < read.positionals.size(); ++i) read.unrecognized.push_back(read.positionals[i]);
    if (!read.unrecognized.empty()) out.error = "unrecognized arguments: " + api::joined(read.unrecognized, " ");
    return out;
}

}  // namespace kelvara::app
