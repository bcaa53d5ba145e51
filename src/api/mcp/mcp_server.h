// The Model Context Protocol server: newline-delimited JSON-RPC 2.0 over two
// file descriptors (standard input and output for the program, pipes in the
// tests), driving a table of tools.
//
// One reader thread takes the client's lines and answers everything but tool
// calls at once (so that a ping is answered while a long run goes on); one
// worker thread runs the tool calls in the order they came. Nothing but
// protocol messages is written to the output.
//
// Requests that arrive before "initialize" are answered all the same: the
// tools need no negotiated state, and a client that pings early is served.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/mcp/mcp_tools.h"
#include "api/text/request_limits.h"
#include "core/base/value.h"

namespace kelvara::api::mcp {

// What the server knows of its tools. The program's table is the one of
// mcp_tools.h; tests give their own.
class ToolTable {
public:
    virtual ~ToolTable() = default;
    // The tools in the order the client lists them.
    virtual const std::vector<ToolInfo>& tools() const = 0;
    virtual const std::string& instructions() const = 0;
    // Runs one call whose arguments fit the tool's input schema and returns
    // the reply map; errors propagate and the call is reported as failed.
    virtual core::Value call(const ToolInfo& tool, const core::Map& arguments) = 0;
};

// The table of mcp_tools.h.
ToolTable& program_tools();

// The protocol versions the server speaks, newest first.
inline constexpr std::string_view kProtocolVersions[] = {"2025-06-18", "2025-03-26", "2024-11-05"};

struct ServerOptions {
    std::string name = std::string(SERVER_NAME);
    std::string version;  // empty: the program's version
    // A line longer than this is refused and skipped without being kept.
    std::size_t max_line_bytes = MAX_REQUEST_BYTES;
    // A message holding more JSON values than this is refused unread: read,
    // each value takes some 300 bytes, so a line of "[{},{},...]" would
    // otherwise take a hundred times its size.
    std::size_t max_message_values = 250'000;
    // The calls that wait behind the one that runs: at most this many, whose
    // arguments (kept as their JSON text while they wait) hold at most this
    // many bytes together. A call beyond either is answered at once as a
    // failed call that says the server is busy.
    std::size_t max_waiting_calls = 32;
    std::size_t max_waiting_bytes = std::size_t{64} << 20;
    // The folder paths may always lie in (mcp_working_folder(), path_confinement.h).
    std::string working_folder;
    // Told the folders that paths from the client may lie in: the working
    // folder first, then the client's file roots. Called once before the
    // server reads anything, then on the worker thread between calls,
    // never during one.
    std::function<void(const std::vector<std::string>& folders)> on_allowed_folders;
    // How long a tool call waits for the client to answer the server's
    // roots request, so that it runs with the folders the client declared.
    std::chrono::milliseconds roots_wait{10000};
};

// Serves one client: reads requests from in_fd until it ends, answers on
// out_fd, and returns once every call received has finished. A client that
// has gone away does not stop a call in progress; its answer is dropped.
void serve(ToolTable& table, int in_fd, int out_fd, const ServerOptions& options);

// The local folder a "file://" URI names, percent-decoded and lexically
// normal, without a trailing slash; nullopt for any other URI, a remote
// host, a bad escape or a path that is not absolute.
std::optional<std::string> folder_of_file_uri(std::string_view uri);

// `kelvara-cli mcp`: turns window forwarding on unless KELVARA_MCP_HEADLESS
// is exactly "1", confines the tools' paths to the allowed folders and
// serves standard input and output. Returns the exit status.
int run_stdio_server();

}  // namespace kelvara::api::mcp
