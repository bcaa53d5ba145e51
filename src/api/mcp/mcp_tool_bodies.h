// The bodies of the MCP tools and the reply records they share, behind the
// guarded table of mcp_tools.h. A body gets every parameter of its tool
// (the call's arguments completed with the defaults) and works on the
// session it is given; it raises its own argument errors as CommandError
// before it calls the session, and lets the session's errors pass.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/value.h"

namespace kelvara::api {
class CommandError;
class Session;
}  // namespace kelvara::api

namespace kelvara::api::mcp::detail {

using ToolBody = core::Value (*)(Session& session, const core::Map& arguments);

core::Value status_tool(Session& s, const core::Map& a);
core::Value project_tool(Session& s, const core::Map& a);
core::Value model_tool(Session& s, const core::Map& a);
core::Value check_tool(Session& s, const core::Map& a);
core::Value run_tool(Session& s, const core::Map& a);
core::Value results_tool(Session& s, const core::Map& a);
core::Value export_tool(Session& s, const core::Map& a);
core::Value command_tool(Session& s, const core::Map& a);

// The collection a model_tool call lists whole, its target as given; none
// for any other call.
std::optional<std::string> listed_collection(const core::Map& a);
// Whether a model_tool call is a get; whether a command_tool call runs a
// command that lists a collection or reads a value (see is_read_command).
bool is_get(const core::Map& a);
bool is_text_read(const core::Map& a);
// Whether a command_tool call runs a command that reads the results as well
// (see is_results_read_command).
bool is_text_results_read(const core::Map& a);
// The reply of model_tool's list of the collection `target` names, given
// (some of) its rows.
core::Value list_reply(const std::string& target, core::List rows);

// The success reply: "ok" true, then each named value made JSON-safe.
core::Value ok_reply(std::vector<std::pair<std::string, core::Value>> values);

// The failed reply of a user error: "ok" false, "error" its message and,
// when it carries data (anything but none, an empty list too), "details".
core::Value failed_reply(const CommandError& error);
// The failed reply of a ready message.
core::Value failed_reply(std::string message);

// Resolves and checks every path of `values` before anything changes,
// applies them as one undo step and returns each path with the value read
// back after the change, in the given order.
core::Map set_paths(Session& s, const core::Map& values);

// The profile with every list cut to the elements 1, 1+n, 1+2n, ... (from
// 1), n the larger of 1 and `every`; other entries unchanged.
core::Map thin_profile(core::Map profile, std::int64_t every);

}  // namespace kelvara::api::mcp::detail
