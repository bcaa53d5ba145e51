// The writing of the window pipe's replies, on a thread of its own: a long
// reply (tens of megabytes) goes out as fast as its client reads it, and
// the window's thread only hands it over. Each connection writes through a
// descriptor of its own, a duplicate of its socket's, so that the socket
// going on the window's thread (its client left) never closes what the
// writer still writes to; the bytes handed over for one connection go out
// whole and in the order they came. A client that leaves mid-reply ends
// its connection's writes: the rest is dropped, the window goes on.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace kelvara::ui::live {

class ReplyWriter {
public:
    // Starts the writing thread.
    ReplyWriter();
    // Stops it; what was not written yet is dropped and every descriptor
    // closed.
    ~ReplyWriter();
    ReplyWriter(const ReplyWriter&) = delete;
    ReplyWriter& operator=(const ReplyWriter&) = delete;

    // Whether the thread and its wake-up could be made; a writer that is not
    // ready opens no connection.
    bool ready() const { return wake_ >= 0 && thread_.joinable(); }

    // A connection writing to a duplicate of the connected socket `fd`: its
    // number, or -1 when none could be made (the caller writes itself).
    int open(int fd);
    // Hands over the bytes to write to connection `id` after those before.
    void write(int id, std::shared_ptr<const std::string> bytes);
    // The connection's socket is gone: its descriptor is closed once what
    // was handed over is written, or at once when its client left.
    void release(int id);

    // The bytes handed over and neither written nor dropped yet.
    std::size_t unwritten() const;

private:
    struct Piece {
        std::shared_ptr<const std::string> bytes;
        std::size_t done = 0;
    };
    struct Connection {
        int fd = -1;
        std::deque<Piece> pieces;
        bool released = false;
        // The client left: nothing more is written.
        bool broken = false;
    };

    void run();
    void wake() const;
    // Writes what connection `c` takes without waiting; marks it broken
    // when its client left. True when it stopped with more to write that
    // the socket may take at once.
    // The bytes written whole, or dropped, go to `gone`, to be let go of
    // outside the lock: freeing a large reply there would hold the lock,
    // and the window's thread waiting for it, as long as that takes.
    static bool write_some(Connection& c, std::vector<std::shared_ptr<const std::string>>& gone);
    // Closes and forgets the connections released that have nothing left.
    void close_finished();

    mutable std::mutex mutex_;
    std::unordered_map<int, Connection> connections_;
    int next_id_ = 1;
    bool stopping_ = false;
    int wake_ = -1;
    std::thread thread_;
};

}  // namespace kelvara::ui::live
