// The eight tools an AI assistant calls through the MCP server, and the
// guard every call passes: one session per server process, one lock that
// serialises the calls, the hand-over to an open window, user errors turned
// into failed replies, and the call recorded in the shared command history
// as its equivalent text command.
//
// The protocol side (JSON-RPC on standard input and output) lives in
// mcp_server.h and knows the tools only through this table.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/base/value.h"

namespace kelvara::api {
class Session;
}

namespace kelvara::api::mcp {

// The JSON types of tool parameters as the input schema states them.
enum class ParamType {
    String,
    Integer,
    Number,
    Boolean,
    ObjectOrNull,      // a JSON object, or null
    StringListOrNull,  // an array of strings, or null
};

struct ToolParameter {
    std::string name;
    ParamType type = ParamType::String;
    // None of a value means the parameter is required.
    std::optional<core::Value> default_value;
};

struct ToolInfo {
    std::string name;
    std::string description;  // lines joined by "\n", no final line feed
    std::vector<ToolParameter> parameters;
};

// The server's name and instructions, sent to the client at initialisation.
inline constexpr std::string_view SERVER_NAME = "Kelvara";
const std::string& instructions();

// The tools in registration order (the order the client lists them).
const std::vector<ToolInfo>& tools();

// Looks a tool up by its exact name; nullptr when there is none.
const ToolInfo* find_tool(std::string_view name);

// Runs one guarded call with arguments already checked against the tool's
// input schema (names known, types right, required ones present) and
// returns the reply map. Errors the guard does not turn into replies
// propagate; the server reports those calls as failed.
core::Value call_tool(std::string_view name, const core::Map& arguments);

// The reply of a call that is made after the call: a read whose reply
// grows with the project (a whole collection's list, a get, the model
// check, a read of the results, a text command's list or get). The call
// was checked where it ran, and `head` is the reply as far as that went: a
// whole collection's list is recorded in the history there and then, and
// its head holds its first rows; any other read is recorded once it is
// made, and its head is none. `make` makes the whole reply, as call_tool
// would have returned it, from a copy of the project (and of the results,
// for a read of them) taken then. It holds all it reads, so it
// may run on any thread, and any number of times.
//
// `finish`, given the reply made, works out where make ran what the
// caller's thread does once that reply is made (the history record of a
// read recorded then) and returns it; none when nothing is left to do.
struct LaterReply {
    core::Value head;
    std::function<core::Value()> make;
    std::function<std::function<void()>(const core::Value& reply)> finish;
};

// call_tool, except that a read whose reply grows with the project is left
// to the LaterReply returned, so that the caller's thread need not build it.
std::variant<core::Value, LaterReply> call_tool_later(std::string_view name, const core::Map& arguments);

// Window forwarding: off until the server's start turns it on (unless
// KELVARA_MCP_HEADLESS is exactly "1"). A process that only runs the tools
// (the window) leaves it off and so never forwards a call again.
void set_window_forwarding(bool on);
bool window_forwarding();

// The folders this server may use, handed to the window with each call it
// forwards: the window confines the call to them as this server would,
// each the folder this server holds as it (`ids`, PathConfinement::root_ids).
void set_forwarded_roots(std::vector<std::string> folders, std::vector<std::string> ids = {});

// The session the tools work on: the server's own, or the one a window
// puts in its place for the length of one call.
Session& tool_session();

// Puts `session` in the place of the tools' session for the life of the
// object, holding the call lock all the while, so that no other thread's
// call can reach either session meanwhile. Swaps nest.
// roots: the folders the session confines the calls to, which their
// history records keep so that a replay confines them alike.
class SessionSwap {
public:
    explicit SessionSwap(Session& session, std::vector<std::string> roots = {});
    ~SessionSwap();
    SessionSwap(const SessionSwap&) = delete;
    SessionSwap& operator=(const SessionSwap&) = delete;

private:
    Session* previous_;
    std::vector<std::string> previous_roots_;
};

// The note added to the first reply a server process makes without a window.
inline constexpr std::string_view NO_WINDOW_NOTE =
    "No Kelvara window is open: working on a project in memory, not shown in a window. "
    "Open Kelvara to work in its window (save this project to keep it).";

namespace detail {
// Forgets that a call already found no window, so that the next one carries
// the note again (for tests: in a server it is sent once per process).
void reset_window_note();
}  // namespace detail

}  // namespace kelvara::api::mcp
