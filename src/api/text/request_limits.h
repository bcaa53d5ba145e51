// The longest request a front end reads from a peer process: a message to
// the MCP server, and a request to the window's pipe, which serves the same
// calls forwarded by that server. A request past it is refused unread, so
// that a peer cannot fill the memory of the process it talks to.
#pragma once

#include <cstddef>

namespace kelvara::api {

// Bytes of one request line, its line feed not counted.
inline constexpr std::size_t MAX_REQUEST_BYTES = std::size_t{32} << 20;

}  // namespace kelvara::api
