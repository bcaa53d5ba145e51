#include "ui/live/reply_writer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>
#include <utility>
#include <vector>

namespace kelvara::ui::live {

namespace {

// The most one send hands the system, so that the window's thread, which
// waits for the lock to hand over a reply, never waits long.
constexpr std::size_t MAX_SEND = std::size_t{1} << 20;

}  // namespace

ReplyWriter::ReplyWriter() : wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (wake_ < 0) return;
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // The system would start no thread (at its limit, or no room for a
        // stack under an address-space cap): the writer is not ready, and
        // the window writes its replies itself.
    }
}

ReplyWriter::~ReplyWriter() {
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        stopping_ = true;
    }
    if (thread_.joinable()) {
        wake();
        thread_.join();
    }
    for (auto& entry : connections_) ::close(entry.second.fd);
    if (wake_ >= 0) ::close(wake_);
}

int ReplyWriter::open(int fd) {
    if (!ready() || fd < 0) return -1;
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) return -1;
    const std::lock_guard<std::mutex> hold(mutex_);
    const int id = next_id_++;
    connections_[id].fd = own;
    return id;
}

void ReplyWriter::write(int id, std::shared_ptr<const std::string> bytes) {
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        const auto at = connections_.find(id);
        if (at == connections_.end() || at->second.broken || !bytes || bytes->empty()) return;
        at->second.pieces.push_back({std::move(bytes), 0});
    }
    wake();
}

void ReplyWriter::release(int id) {
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        const auto at = connections_.find(id);
        if (at == connections_.end()) return;
        at->second.released = true;
    }
    wake();
}

std::size_t ReplyWriter::unwritten() const {
    const std::lock_guard<std::mutex> hold(mutex_);
    std::size_t bytes = 0;
    for (const auto& entry : connections_)
        for (const Piece& piece : entry.second.pieces) bytes += piece.bytes->size() - piece.done;
    return bytes;
}

void ReplyWriter::wake() const {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
}

bool ReplyWriter::write_some(Connection& c, std::vector<std::shared_ptr<const std::string>>& gone) {
    while (!c.pieces.empty()) {
        Piece& piece = c.pieces.front();
        const std::size_t left = piece.bytes->size() - piece.done;
        const ssize_t sent = ::send(c.fd, piece.bytes->data() + piece.done, std::min(left, MAX_SEND),
                                    MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return false;
            // The client left (or the connection failed): the rest is dropped.
            c.broken = true;
            for (Piece& left_over : c.pieces) gone.push_back(std::move(left_over.bytes));
            c.pieces.clear();
            return false;
        }
        piece.done += static_cast<std::size_t>(sent);
        if (piece.done == piece.bytes->size()) {
            gone.push_back(std::move(piece.bytes));
            c.pieces.pop_front();
        }
        // Another turn of the loop lets the window's thread hand over.
        if (static_cast<std::size_t>(sent) == MAX_SEND) return true;
    }
    return false;
}

void ReplyWriter::close_finished() {
    for (auto at = connections_.begin(); at != connections_.end();) {
        if (at->second.released && at->second.pieces.empty()) {
            ::close(at->second.fd);
            at = connections_.erase(at);
        } else {
            ++at;
        }
    }
}

void ReplyWriter::run() {
    std::vector<pollfd> polled;
    std::vector<std::shared_ptr<const std::string>> gone;
    for (;;) {
        polled.assign(1, pollfd{wake_, POLLIN, 0});
        bool more = false;
        {
            const std::lock_guard<std::mutex> hold(mutex_);
            if (stopping_) return;
            for (auto& entry : connections_) {
                Connection& c = entry.second;
                if (c.pieces.empty()) continue;
                // After a full MAX_SEND the socket may take more at once.
                more = write_some(c, gone) || more;
                if (!c.pieces.empty()) polled.push_back(pollfd{c.fd, POLLOUT, 0});
            }
            close_finished();
        }
        // The last holder of a reply written whole frees it here, unlocked.
        gone.clear();
        ::poll(polled.data(), polled.size(), more ? 0 : -1);
        if ((polled[0].revents & POLLIN) != 0) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t read = ::read(wake_, &count, sizeof count);
        }
    }
}

}  // namespace kelvara::ui::live
