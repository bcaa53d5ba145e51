// The command layer's face: the dispatcher's lookups and what the handlers
// of the text commands share (the handler's shape is the session's,
// api/session/handler_entry.h). Session::command, dispatch and script,
// members of the session, are defined here too (command_dispatch.cpp), and
// only the layers above call them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "api/session/handler_entry.h"
#include "api/text/reply.h"

namespace kelvara::api {

// Whether a command line lists the items of a collection ("list <name>")
// or reads a value ("get <path>"), their aliases too: a read whose reply
// grows with the project, which a front end may make off its own thread on
// a copy of the project.
bool is_read_command(std::string_view text);
// Whether the line runs a command that reads the project and the last
// run's results and nothing else, at a cost that grows with them: the
// model check, the results table, a profile, a p-y curve, a section's
// moment-curvature curve or interaction diagram.
bool is_results_read_command(std::string_view text);

// The handler of a command of the command table; nullptr for a command
// whose handler this build does not have.
Handler find_handler(std::string_view command);

// One command run as Session::dispatch runs it: the runner the equivalent
// commands of the history replay theirs with (api/history/equivalent_commands.h).
Reply dispatch_command(Session& session, std::string_view text);

// The value text of a name among the named values; nullptr when absent.
const std::string* named_value(const NamedValues& named, std::string_view name);

// A value as get writes it: JSON with its non-ASCII characters as they are,
// on one line unless `indent` is given.
std::string json_text(const core::Value& v, std::optional<int> indent = std::nullopt);

// A text view as the reply, or, given a file word, written atomically to
// that file (made absolute against the current folder, further words
// ignored) with the reply "<label> written to <path>" and the path as data
// under "file". A file that exists already is replaced only when the named
// values say force=yes; otherwise CommandError "<path> already exists. Add
// force=yes to replace it.".
Reply text_or_file(const Session& s, const std::string& text, const Words& positional, const NamedValues& named,
                   std::string_view label);

}  // namespace kelvara::api
