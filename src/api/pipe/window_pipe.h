// The client end of the per-user pipe to an open window: the pipe's name,
// the marker file a listening window keeps, the request line, and the call
// that hands one tool call to the window and returns its reply.
//
// On Linux the pipe is a local stream socket and the marker a file, both in
// a folder that only the current user can enter (runtime_folders()). A
// folder, socket or marker that another user could have placed there is
// never trusted: the window then listens in the next folder, and the client
// looks there. Nor is a folder that someone else may rename, or one on the
// way to it (his own folder, or one open to him without the sticky bit):
// he could swap it for his own between any check and its use.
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

// The folders a window's pipe may lie in, in the order a window tries them
// and a client looks: $XDG_RUNTIME_DIR, used only when it is this user's
// private folder; "<temporary folder>/kelvara-<uid>"; "Dravent/Kelvara/run"
// in the data folder's base. None of them may exist yet.
std::vector<std::string> runtime_folders();

// The folder a client finds a window's socket and marker in: the first of
// runtime_folders() that is this user's private folder and holds this
// user's marker or socket; else the first private one; else the first.
// A folder is judged by the rule the window judges it by once made
// (core::file_safety::private_folder_refusal).
std::string runtime_folder();

// The same, with whether the folder may be used and, when a place passed
// over holds something at the pipe's or marker's name, or anything at the
// name of a folder the window makes, and no later place holds the window,
// the sentence a call answers with (the folder is then not usable). A
// place whose socket path the system does not take is passed over, as the
// window passes it over; when that leaves no place, a call is told so.
// A place where a window holds the lock but has no pipe (it could not open
// one there, and listens in no later place) answers with a refusal saying
// so, `window_without_pipe` set: a window that is starting holds it a
// moment too, so a caller waits a little before it answers.
struct RuntimeLookup {
    std::string folder;
    bool usable = false;
    std::string refusal;
    bool window_without_pipe = false;
};
RuntimeLookup runtime_lookup();

// The folder a window listens in, or why it cannot: the first of
// runtime_folders(), from the place numbered `from` on, that is, or is
// made (mode 0700), this user's private folder and holds a socket path the
// system takes. A folder another user owns, or a link, or one that someone
// else may rename, is passed over for the next (nothing is made in it);
// each passed over says why. `next` numbers the place after the folder
// given: a window that cannot listen there (a full disk) asks again from it.
struct RuntimeFolder {
    std::optional<std::string> folder;
    std::vector<std::string> refusals;
    std::size_t next = 0;
};
RuntimeFolder ensure_runtime_folder(std::size_t from = 0);

// The local socket a listening window serves: "<folder>/<name>".
std::string socket_path();
std::string socket_path_in(const std::string& folder);

// The marker a listening window keeps: "<folder>/<name>.jendela".
// It holds the window's process id in decimal digits.
std::string marker_path();
std::string marker_path_in(const std::string& folder);

// The file a listening window holds locked (flock) from before it listens
// until it has stopped: "<socket path>.lock". The lock ends with the window's
// process, however it ended.
std::string lock_path();
std::string lock_path_in(const std::string& folder);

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

// The request line: {"tool", "args", "pid", "roots"} as ASCII-only JSON and
// "\n"; roots are the folders the calling server may use, which the window
// confines the call's paths to. With root_ids (the folder the server holds
// as each root, "" for none yet), "root_ids" too: the window then takes as
// a root only that folder, whatever stands at its name by then.
std::string pipe_request(std::string_view tool, const core::Map& args, long pid,
                         const std::vector<std::string>& roots = {}, const std::vector<std::string>& root_ids = {});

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
// nullopt when no window listens (the caller then works headless). A pipe
// that is there but cannot be reached safely answers {"ok": false,
// "error": <why>} on every call, never nullopt. A reply
// that is not valid UTF-8 JSON fails with core::JsonError.
std::optional<core::Value> client_call(std::string_view tool, const core::Map& args,
                                       const ClientLimits& limits = {}, const std::vector<std::string>& roots = {},
                                       const std::vector<std::string>& root_ids = {});

namespace detail {

// The pipe name a login name gives when $KELVARA_MCP_PIPE is not set.
std::string pipe_name_for_login(std::string_view login);

// An open connection to the window's socket, or -1 when none was reached.
// Tests the marker once; keeps trying for limits.marker_wait while it
// exists and deletes it when no window answered in that time, or at once
// when marker_window_gone says so. A pipe that is there but cannot be
// reached safely (a folder not the user's alone holds it, the socket or
// the process listening on it is another user's) gives -1 with *refusal
// set to the sentence that says so; nothing has been sent.
int connect_window(const ClientLimits& limits, std::string* refusal = nullptr);

// The process id a marker holds: decimal digits alone; nullopt for anything
// else (a marker being written, a file of another program).
std::optional<long> marker_pid(const std::string& marker);

// Whether a process holds the lock file at path (a window's, lock_path_in)
// locked; nullopt when that cannot be told (no lock table to read, no file
// of this user's there).
std::optional<bool> lock_held(const std::string& path);

// Whether the window that wrote the marker is known to be gone: its process
// has ended, belongs to another user, or is a process that does not hold the
// window's lock (its id was given to another program). False when that
// cannot be told (no process id in the marker, no lock table to read).
bool marker_window_gone(const std::string& marker);

}  // namespace detail

}  // namespace kelvara::api
