#include "app/cli.h"

#include <unistd.h>

#include <iostream>
#include <optional>
#include <string_view>
#include <tuple>
#include <variant>

#include "api/mcp/mcp_server.h"
#include "api/mcp/mcp_tools.h"
#include "api/session/session.h"
#include "app/cli_arguments.h"
#include "app/cli_output.h"
#include "app/cli_shell.h"
#include "app/command_file.h"
#include "app/console_commands.h"
#include "core/base/numtext.h"
#include "core/log_setup/log_setup.h"
#include "reports/export/session_report.h"

namespace kelvara::app {

namespace {

using api::Reply;
using api::Session;

// Sends "open <project>"; prints a failed reply and tells whether it opened.
bool open_project(ConsoleCommands& session, const std::string& quoted_project, bool as_json) {
    const Reply opened = session.send("open " + quoted_project);
    if (!opened.ok) print_reply(opened, as_json);
    return opened.ok;
}

int check_project(ConsoleCommands& session, const CliArgs& args, const std::string& project) {
    if (!open_project(session, project, args.json)) return 1;
    const Reply checked = session.send("check");
    print_reply(checked, args.json);
    return checked.ok ? 0 : 1;
}

// The export is made also when a load case has no solution.
int run_project(ConsoleCommands& session, const CliArgs& args, const std::string& project,
                const std::optional<std::string>& out) {
    if (!open_project(session, project, args.json)) return 1;
    const Reply ran = session.send(args.force ? "run force=yes" : "run");
    print_reply(ran, args.json);
    if (!ran.ok) return 1;
    if (out) {
        const Reply exported = session.send("export " + *out);
        print_reply(exported, args.json);
        if (!exported.ok) return 1;
    }
    return run_left_a_case_unsolved(ran) ? 3 : 0;
}

// Sends the commands in order, each echoed unless the output is JSON; blank
// lines and comments are skipped unseen.
int send_commands(ConsoleCommands& session, const std::vector<std::string>& commands, const CliArgs& args) {
    int failures = 0;
    for (const std::string& command : commands) {
        const std::string_view stripped = core::strip(command);
        if (stripped.empty() || stripped.front() == '#') continue;
        if (!args.json) {
            std::cout << "> " << core::shown_text(stripped) << '\n';
            std::cout.flush();
        }
        const Reply reply = session.send(command);
        print_reply(reply, args.json);
        if (!reply.ok) {
            ++failures;
            if (!args.keep_going) return 1;
        }
    }
    return failures > 0 ? 1 : 0;
}

int run_script(ConsoleCommands& session, const CliArgs& args) {
    auto read = read_command_file(*args.file);
    if (const auto* unreadable = std::get_if<Unreadable>(&read)) {
        std::cerr << "Cannot read " << core::shown_text(*args.file) << ": " << core::shown_text(unreadable->reason) << '\n';
        return 2;
    }
    return send_commands(session, std::get<std::vector<std::string>>(read), args);
}

int usage_error(const std::string& subcommand, const std::string& message) {
    std::cerr << cli_usage_text(subcommand) << "kelvara " << subcommand << ": error: " << message << '\n';
    return 2;
}

}  // namespace

bool run_left_a_case_unsolved(const Reply& run_reply) {
    if (!run_reply.ok || !run_reply.data.is_map()) return false;
    const core::Value* summary = run_reply.data.as_map().get("summary");
    if (summary == nullptr || !summary->is_list()) return false;
    for (const core::Value& row : summary->as_list()) {
        if (!row.is_map()) continue;
        const core::Value* converged = row.as_map().get("converged");
        if (converged != nullptr && converged->is_bool() && !converged->as_bool()) return true;
    }
    return false;
}

int cli_main(const std::vector<std::string>& argv) {
    const CliParseOutcome parsed = parse_cli_args(argv);
    const CliArgs& args = parsed.args;
    if (parsed.error) return usage_error(args.subcommand, *parsed.error);
    if (args.help) {
        std::cout << cli_help_text(args.subcommand);
        return 0;
    }

    // The command language has no escape character: a path that holds
    // both kinds of quote cannot be written as one of its words, and is
    // refused before anything is opened, run or written.
    std::optional<std::string> project, out;
    for (auto [name, given, quoted] : {std::tuple{"project", &args.project, &project}, {"--out", &args.out, &out}}) {
        if (!*given) continue;
        *quoted = quote_path(**given);
        if (!*quoted)
            return usage_error(args.subcommand,
                               std::string("argument ") + name + ": the path holds both a single (') and a double (\") " +
                                   "quote, which the command language cannot pass as one word; rename the file or " +
                                   "its folder: " + **given);
    }

    core::log_setup::setup_logging(false, spdlog::level::warn);

    // The server keeps its own session; logging goes to standard error only.
    // Its session gets the report layer like every other, so that the
    // assistant's report exports and report commands work.
    if (args.subcommand == "mcp") {
        reports::attach_report_layer(api::mcp::tool_session());
        return api::mcp::run_stdio_server();
    }

    Session session;
    session.set_history_source("cli");
    reports::attach_report_layer(session);
    ConsoleProgress progress(std::cerr, ::isatty(STDERR_FILENO) != 0);
    ConsoleCommands console(session, progress);
    if (args.subcommand == "run") return run_project(console, args, *project, out);
    if (args.subcommand == "check") return check_project(console, args, *project);
    if (args.subcommand == "exec") return send_commands(console, args.commands, args);
    if (args.subcommand == "script") return run_script(console, args);
    return run_shell(console, project);
}

}  // namespace kelvara::app
