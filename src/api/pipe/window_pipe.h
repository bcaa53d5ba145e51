// The client end of the per-user pipe to an open window: the pipe's name,
// the marker file a listening window keeps, the request line, and the call
// that hands one tool call to the window and returns its reply.
//
// On Linux the pipe is a local stream socket and the marker a file, both in
// a folder that only the current user can enter: $XDG_RUNTIME_DIR when it is
// such a folder, else "<temporary folder>/kelvara-<uid>". A folder, socket or
// marker that another user could have placed there is never trusted: the
// client then behaves as if no window were open.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/value.h"

namespace kelvara::api {

// The pipe's name: $KELVARA_MCP_PIPE when set and not empty, else
// "kelvara-live-" and the login name with every character outside
// [A-Za-z0-9_.-] replaced by one "_". Computed afresh on every call.
std::string pipe_name();

// The Windows named-pipe path of the pipe name, "\\.\pipe\<name>".
std::string pipe_path();

// The folder holding this user's socket and marker (see above); it may not
// exist yet.
std::string runtime_folder();

// runtime_folder() made ready for a window to listen in: created with mode
// 0700 when absent; nullopt when it is not private to this user (a link,
// another owner, open to group or others) or cannot be made.
std::optional<std::string> ensure_runtime_folder();

// The local socket a listening window serves: "<runtime folder>/<name>".
std::string socket_path();

// The marker a listening window keeps: "<runtime folder>/<name>.jendela".
// It holds the window's process id in decimal digits.
std::string marker_path();

// The file a listening window holds locked (flock) from before it listens
// until it has stopped: "<socket path>.lock". The lock ends with the window's
// process, however it ended.
std::string lock_path();

// One parameter of a tool, in declaration order, with its default if any.
struct ToolParam {
    std::string name;
    std::optional<core::Value> default_value;
};

// The given arguments completed with the defaults, in declaration order; a
// parameter neither given nor defaulted stays absent. core::TypeError
// "got an unexpected keyword argument 'x'" for a name the tool lacks.
core::Map bound_args(const std::vector<ToolParam>& params, const core::Map& args);

// The action word of a call: the lowered "action" of a *_project tool, "run"
// for a *_run tool, the lowered first word of "command" for a *_command
// tool, else empty.
std::string command_word(std::string_view tool, const core::Map& args);

// The request line: {"tool", "args", "pid"} as ASCII-only JSON and "\n".
std::string pipe_request(std::string_view tool, const core::Map& args, long pid);

// Bounds of one call. The defaults wait long, since the window may be
// running a long analysis; tests pass short ones.
struct ClientLimits {
    // How long to keep trying while a marker says a window listens.
    std::chrono::duration<double> marker_wait{10.0};
    // Pause between two attempts to connect.
    std::chrono::duration<double> retry_pause{0.05};
    // Longest silence of the window before the call gives up.
    std::chrono::duration<double> idle_timeout{24.0 * 3600.0};
    // Largest reply accepted.
    std::size_t max_reply_bytes = std::size_t{64} << 20;
};

// The reply given when the window ends the exchange without an answer.
inline constexpr std::string_view kWindowClosedText = "The window closed before it answered.";

// The error of a call whose answer grew past limit bytes: the limit and how
// to ask for less of the collection named by target (a whole collection's
// list is what grows with the project).
std::string too_large_reply_text(std::size_t limit, std::string_view target);

// Hands one tool call to the listening window and returns its reply, or
// nullopt when no window listens (the caller then works headless). A reply
// that is not valid UTF-8 JSON fails with core::JsonError.
std::optional<core::Value> client_call(std::string_view tool, const core::Map& args,
                                       const ClientLimits& limits = {});

namespace detail {

// A real folder (not a link), owned by this user and closed to everyone else.
bool is_private_folder(const std::string& path);

// The pipe name a login name gives when $KELVARA_MCP_PIPE is not set.
std::string pipe_name_for_login(std::string_view login);

// An open connection to the window's socket, or -1 when none was reached.
// Tests the marker once; keeps trying for limits.marker_wait while it
// exists and deletes it when no window answered in that time, or at once
// when marker_window_gone says so.
int connect_window(const ClientLimits& limits);

// The process id a marker holds: decimal digits alone; nullopt for anything
// else (a marker being written, a file of another program).
std::optional<long> marker_pid(const std::string& marker);

// Whether the window that wrote the marker is known to be gone: its process
// has ended, belongs to another user, or is a process that does not hold the
// window's lock (its id was given to another program). False when that
// cannot be told (no process id in the marker, no lock table to read).
bool marker_window_gone(const std::string& marker);

}  // namespace detail

}  // namespace kelvara::api
