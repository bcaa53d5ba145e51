// An assistant's tool call run inside the window: the same guarded tool
// the MCP server runs, against a window-bound command session, with the
// window's message boxes answered automatically, paths kept inside the
// folder the MCP server would allow, and the call echoed in the command log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include <variant>

#include <QStringList>

#include "api/mcp/mcp_tools.h"
#include "core/base/value.h"

namespace kelvara::ui::command_line {
class WindowLink;
}

namespace kelvara::ui::live {

// Runs one call and returns its reply map ("window_messages" added when
// boxes were answered). An unknown tool gets a failed reply and leaves no
// trace; arguments the tool does not take throw core::TypeError before
// anything runs. The paths the call reads and writes must lie in `roots`,
// the folders the assistant's own server may use, which it hands over with
// each call: an assistant attached to the window keeps exactly those, and
// none without them; each, when `root_ids` says so, only as the folder that
// server holds as it (api::PathConfinement::set_roots).
core::Value run_window_tool(command_line::WindowLink& window, const std::string& tool, const core::Map& args,
                            std::int64_t pid, const std::vector<std::string>& roots = {},
                            const std::vector<std::string>& root_ids = {});

// The same, except that a reply which grows with the project (a read: a
// whole collection's list, a get, the model check, a text command's list
// or get) is left to be
// made off the window's thread: the call is checked and echoed now, and
// the reply made later from the project as it stood now. A list is
// recorded now; any other read once made, by the finish of the reply,
// which then also shows it in the log under its echo. The reply of a call
// that changed the project while the history still works out the edits
// before it is left to be made too: it waits, off the window's thread, until
// the history holds them and the call.
using WindowReply = std::variant<core::Value, api::mcp::LaterReply>;
WindowReply run_window_tool_later(command_line::WindowLink& window, const std::string& tool, const core::Map& args,
                                  std::int64_t pid, const std::vector<std::string>& roots = {},
                                  const std::vector<std::string>& root_ids = {});

namespace detail {

// The command-log entries of one call: the echo (the number in four
// digits, "> " and the equivalent command), then "! " and the failure with
// its further lines indented by two blanks, or the reply's text.
QStringList log_entries(int number, const std::string& command, const core::Value& reply);

}  // namespace detail

}  // namespace kelvara::ui::live
