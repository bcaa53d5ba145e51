/*
 * Connects to the compositor's socket, sends two requests in one write and reads events until one
 * settles the answer. Received bytes gather in pending, since a receive may end in the middle of a
 * message, and are cut into whole messages there. An empty seat means undecided; the first verdict
 * ends both loops.
 */
#include "app/wayland_seat.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace kelvara::app {

namespace {

int wayland_connection(const std::string& path) {
    sockaddr_un address{};
    // The path needs room for its closing zero, so one that exactly fills sun_path is refused too.
    if (path.size() >= sizeof(address.sun_path)) return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) return fd;
    ::close(fd);
    return -1;
}

// The interface a wl_registry.global event announces, from its arguments
// (name, interface as a length-prefixed string, version).
std::string_view announced_interface(const std::vector<std::uint32_t>& message) {
    if (message.size() < 4) return {};
    const std::size_t length = message[3];
    // The length counts the closing zero but not the padding: "wl_seat" has length 8 and fills two
    // words. A length beyond the words received would read past the message.
    if (length == 0 || length > (message.size() - 4) * 4) return {};
    const char* text = reinterpret_cast<const char*>(message.data() + 4);
    return std::string_view(text, length - 1);
}

}  // namespace

bool wayland_offers_seat(const std::string& path) {
    const int fd = wayland_connection(path);
    if (fd < 0) return true;
    constexpr std::uint32_t display = 1, registry = 2, callback = 3;
    // A message is the object's id, a word with the size in bytes above the opcode, then the
    // arguments; 12 bytes are three words. The registry is asked for before the sync, so its
    // globals arrive before the callback.
    const std::uint32_t request[] = {display, (12u << 16) | 1u, registry, display, (12u << 16) | 0u, callback};
    std::optional<bool> seat;
    if (::send(fd, request, sizeof(request), MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof(request))) {
        std::string pending;
        std::vector<std::uint32_t> message;
        pollfd wait{fd, POLLIN, 0};
        char chunk[4096];
        // The two seconds start anew with each wait.
        while (!seat && ::poll(&wait, 1, 2000) > 0) {
            const ssize_t got = ::recv(fd, chunk, sizeof(chunk), 0);
            if (got <= 0) break;
            pending.append(chunk, static_cast<std::size_t>(got));
            while (!seat && pending.size() >= 8) {
                std::uint32_t head[2];
                std::memcpy(head, pending.data(), sizeof(head));
                const std::size_t size = head[1] >> 16;
                // A size of 0 would erase nothing and repeat the same message forever.
                if (size < 8 || size % 4 != 0) seat = true;
                if (seat || pending.size() < size) break;
                message.assign(size / 4, 0);
                std::memcpy(message.data(), pending.data(), size);
                pending.erase(0, size);
                const std::uint32_t opcode = head[1] & 0xffffu;
                if (head[0] == registry && opcode == 0 && announced_interface(message) == "wl_seat") seat = true;
                // The sync's answer: every global has been listed.
                if (head[0] == callback && opcode == 0) seat = false;
                // wl_display.error: the listing proves nothing.
                if (head[0] == display && opcode == 0) seat = true;
            }
        }
    }
    ::close(fd);
    return seat.value_or(true);
}

}  // namespace kelvara::app
