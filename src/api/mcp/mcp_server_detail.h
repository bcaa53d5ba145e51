// Internals of the MCP server shared by its source files and its tests.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "api/mcp/mcp_tools.h"
#include "core/base/value.h"

namespace kelvara::api::mcp::detail {

// JSON-RPC error codes.
inline constexpr int kParseError = -32700;
inline constexpr int kInvalidRequest = -32600;
inline constexpr int kMethodNotFound = -32601;
inline constexpr int kInvalidParams = -32602;
inline constexpr int kInternalError = -32603;

// The protocol version to answer: the client's when the server speaks it,
// else the newest.
std::string negotiate_version(const core::Value* requested);

// A tool's input schema: an object with its parameters' types and defaults
// and the names of those without a default.
core::Value input_schema(const ToolInfo& tool);

// The result of tools/list.
core::Value tool_listing(const std::vector<ToolInfo>& tools);

// Checks the arguments of a call against the tool's parameters. Returns one
// sentence for every fault (unknown name, missing required argument, wrong
// type), empty when there is none; `checked` then holds the arguments in the
// form the tool expects (a whole real given for an integer becomes the
// integer, an integer given for a number becomes a real).
std::vector<std::string> check_arguments(const ToolInfo& tool, const core::Map& given, core::Map& checked);

// One protocol message as one line of compact JSON, non-ASCII kept.
std::string message_line(const core::Value& message);

// Whether a JSON text holds more than `limit` values (objects, arrays,
// strings, keys among them, numbers and literals), by a scan that builds
// nothing: a value read takes a hundred times the bytes of its text, and
// "[{},{},...]" of a few megabytes would take gigabytes.
bool holds_more_values_than(std::string_view json, std::size_t limit);

// The id of a request as it stands among the top-level members of the
// object a line begins, read without building the rest: a message refused
// for its size or depth before it is read is still answered to its
// request. None when the line starts no object, the id is given twice,
// is no string or integer, or the text ends before it is read whole.
core::Value id_at_line_start(std::string_view line);

// Reads lines from a file descriptor. A line longer than the limit is not
// kept: its bytes are skipped up to its end, so memory stays bounded; its
// first kTooLongKept bytes stay for its id to be read.
class LineReader {
public:
    enum class Status { Line, TooLong, End };
    static constexpr std::size_t kTooLongKept = 64 * 1024;
    LineReader(int fd, std::size_t max_line_bytes);
    // The next line, without its line feed (and a carriage return before it);
    // for a line too long, its first kTooLongKept bytes.
    Status next(std::string& line);

private:
    bool fill();  // reads more input; false at the end
    int fd_;
    std::size_t max_;
    std::string buffer_;
    std::size_t scanned_ = 0;  // bytes of buffer_ known to hold no line feed
    bool ended_ = false;
};

// Writes whole lines to a file descriptor from any thread. A reader that
// has gone away makes the write fail quietly (no SIGPIPE) and every later
// line is dropped.
class LineWriter {
public:
    explicit LineWriter(int fd) : fd_(fd) {}
    void write(const std::string& line);

private:
    std::mutex mutex_;
    int fd_;
    bool broken_ = false;
};

}  // namespace kelvara::api::mcp::detail
