// The client's exchange with the window over the local socket.
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "api/pipe/window_pipe.h"
#include "core/base/json.h"

namespace kelvara::api {

namespace {

using Clock = std::chrono::steady_clock;

// Only a marker of this user's own counts: another user's file must neither
// make the client wait nor be deleted by it.
bool own_marker_exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

// One attempt: the connection, or -1 when nothing answers at path. A
// socket there of another user's, or a process of another user listening
// on it, is refused with *refusal set: the system names who listens, so a
// socket swapped in after any check of its folder is still caught, before a
// byte of the request (which names the user's folders) is sent.
int try_connect(const std::string& path, std::string& refusal) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return -1;
    if (st.st_uid != ::geteuid()) {
        refusal = "The window's pipe " + path + " belongs to another user, so nothing was sent to it.";
        return -1;
    }
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof(addr.sun_path)) return -1;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return -1;
    }
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer) {
        refusal = "The window's pipe " + path + " could not tell who listens on it (" + std::strerror(errno) +
                  "), so nothing was sent to it.";
        ::close(fd);
        return -1;
    }
    if (peer.uid != ::geteuid()) {
        refusal = "The window's pipe " + path + " is served by a process of another user (uid " +
                  std::to_string(peer.uid) + "), so nothing was sent to it.";
        ::close(fd);
        return -1;
    }
    return fd;
}

bool send_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL: a window that has gone must not end this process.
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

enum class Received { Whole, Silent, TooLarge };

// Reads until the buffer ends with a line feed or the window closes its end.
// The call ends when the window stays silent too long or the reply grows
// too large, rather than hang or exhaust memory.
Received receive_reply(int fd, std::string& buffer, const ClientLimits& limits) {
    constexpr std::size_t kChunk = 65536;
    char chunk[kChunk];
    const auto idle_ms = std::chrono::duration_cast<std::chrono::milliseconds>(limits.idle_timeout).count();
    while (buffer.empty() || buffer.back() != '\n') {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(idle_ms, 1LL << 30)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) return Received::Silent;
        if (ready < 0) return Received::Whole;
        const ssize_t n = ::recv(fd, chunk, kChunk, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Received::Whole;
        if (buffer.size() + static_cast<std::size_t>(n) > limits.max_reply_bytes) return Received::TooLarge;
        buffer.append(chunk, static_cast<std::size_t>(n));
    }
    return Received::Whole;
}

bool only_whitespace(std::string_view bytes) {
    return bytes.find_first_not_of(" \t\n\r\v\f") == std::string_view::npos;
}

core::Value failed_reply(std::string error) {
    core::Map reply;
    reply.set("ok", false);
    reply.set("error", core::Value(std::move(error)));
    return core::Value(std::move(reply));
}

}  // namespace

std::string too_large_reply_text(std::size_t limit, std::string_view target) {
    std::string collection = "loadtest";
    if (!target.empty() && target.find_first_of("[.") == std::string_view::npos) collection = std::string(target);
    return "The window's answer is larger than the " + std::to_string(limit >> 20) +
           " MB that a reply through its pipe may take, so none of it is shown. Ask for less: one row with "
           "action \"get\" and a target such as \"" + collection + "[1]\", or one field of a row such as \"" +
           collection + "[1].x\".";
}

namespace detail {

// The lookup, waited on while a window holds its lock without a pipe: one
// that is starting has its pipe a moment later (or in a later place); one
// that could not open any is told after limits.marker_wait.
namespace {

RuntimeLookup settled_lookup(const ClientLimits& limits) {
    RuntimeLookup place = runtime_lookup();
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(limits.marker_wait);
    while (place.window_without_pipe && Clock::now() < deadline) {
        std::this_thread::sleep_for(limits.retry_pause);
        place = runtime_lookup();
    }
    return place;
}

}  // namespace

int connect_window(const ClientLimits& limits, std::string* refusal) {
    const RuntimeLookup place = settled_lookup(limits);
    std::string refused;
    // A refusal of the socket itself, else that of a place passed over.
    const auto refuse = [&] {
        if (refusal != nullptr) *refusal = refused.empty() ? place.refusal : refused;
        return -1;
    };
    if (!place.usable) return refuse();
    const std::string& folder = place.folder;
    const std::string marker = marker_path_in(folder);
    bool had_marker = own_marker_exists(marker);
    if (had_marker) {
        // A marker whose window is known to be gone costs no wait. It is
        // deleted while it still names that window, not one started since.
        const std::optional<long> pid = marker_pid(marker);
        if (marker_window_gone(marker)) {
            if (marker_pid(marker) == pid) ::unlink(marker.c_str());
            had_marker = false;
        }
    }
    const auto wait = had_marker ? limits.marker_wait : std::chrono::duration<double>(0.0);
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(wait);
    const std::string path = socket_path_in(folder);
    for (;;) {
        if (const int fd = try_connect(path, refused); fd >= 0) return fd;
        if (!refused.empty()) return refuse();
        if (Clock::now() >= deadline) {
            // A marker no window answered for so long was left by a window
            // that ended without removing it; gone, it costs no later wait.
            if (had_marker) ::unlink(marker.c_str());
            return refuse();
        }
        std::this_thread::sleep_for(limits.retry_pause);
    }
}

}  // namespace detail

std::optional<core::Value> client_call(std::string_view tool, const core::Map& args, const ClientLimits& limits,
                                       const std::vector<std::string>& roots,
                                       const std::vector<std::string>& root_ids) {
    const std::string request = pipe_request(tool, args, static_cast<long>(::getpid()), roots, root_ids);
    std::string refusal;
    const int fd = detail::connect_window(limits, &refusal);
    if (fd < 0 && !refusal.empty()) return failed_reply(std::move(refusal));
    if (fd < 0) return std::nullopt;
    std::string buffer;
    // A failed write leaves the buffer empty, which answers as a closed window.
    const Received received = send_all(fd, request) ? receive_reply(fd, buffer, limits) : Received::Whole;
    ::close(fd);
    if (received == Received::TooLarge) {
        const core::Value* target = args.get("target");
        return failed_reply(too_large_reply_text(limits.max_reply_bytes,
                                                 target && target->is_text() ? target->as_text() : std::string()));
    }
    if (received == Received::Silent || only_whitespace(buffer)) return failed_reply(std::string(kWindowClosedText));
    return core::from_json(buffer);
}

}  // namespace kelvara::api
