// The window's end of the pipe from the MCP server: a local socket in this
// user's private runtime folder on which the first open window serves one
// tool call per connection, on the GUI thread, while it keeps the marker
// file that tells the server a window listens.
//
// A reply that grows with the project (a read: a list, a get, the model check) is made
// on a thread of its own from a copy of the project taken when the call
// ran, while the window goes on serving its user; the calls that reach the
// pipe meanwhile wait for it and then run in the order they came, so that
// each sees the effects of those before it as if every call had been
// answered at once.
//
// The replies are written by a ReplyWriter of the server's own, off the
// window's thread, each connection's in the order they were made.
//
// Only a peer of the same user is served. Only one window listens: the
// first takes a lock beside the socket for as long as it listens, so a
// second window does not listen, and a socket left by a window that
// crashed (the lock went with its process) is replaced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <variant>
#include <vector>

#include <QObject>
#include <QPointer>

#include "api/mcp/mcp_tools.h"
#include "core/base/value.h"
#include "core/file_safety/private_files.h"
#include "ui/live/reply_writer.h"

class QByteArray;
class QLocalServer;
class QLocalSocket;

namespace kelvara::ui::command_line {
class WindowLink;
}

namespace kelvara::ui::live {

class LiveServer : public QObject {
    Q_OBJECT

public:
    // Runs one tool call and returns its reply map, or what makes it later;
    // may throw.
    using Reply = std::variant<core::Value, api::mcp::LaterReply>;
    using Handler = std::function<Reply(const std::string& tool, const core::Map& args, std::int64_t pid)>;
    // The same, told the folders the caller's server may use (the request's
    // "roots"), to which the call's paths are confined, and what that server
    // holds as each ("root_ids", "" where it holds none yet).
    using ConfinedHandler =
        std::function<Reply(const std::string& tool, const core::Map& args, std::int64_t pid,
                            const std::vector<std::string>& roots, const std::vector<std::string>& root_ids)>;

    // Listens where allowed (see listening_allowed) and writes the marker.
    LiveServer(QObject* parent, ConfinedHandler handler);
    // For a handler that reads and writes no file of the caller's.
    LiveServer(QObject* parent, Handler handler);
    ~LiveServer() override;

    bool listening() const { return listening_; }
    // Why an assistant cannot reach this window, in a sentence for the
    // person at it; empty when the server listens, or was not to.
    const std::string& notice() const { return notice_; }
    bool busy() const { return busy_; }
    // While held, every call is answered busy at once, as if another ran:
    // the window does not yet show the project a call would act on.
    void hold_calls(bool held) { held_ = held; }
    // Whether a reply is being made off the window's thread.
    bool making_reply() const { return making_reply_; }
    // How many calls wait for it.
    std::size_t waiting_calls() const { return waiting_.size(); }
    // The reply bytes handed to the writer and not yet written or dropped.
    std::size_t unwritten_bytes() const;

    // Stops listening and removes the marker, when this server listens; a
    // server that never listened leaves the other window's marker alone.
    Q_INVOKABLE void close();

    // The server does not listen on the offscreen or minimal platform
    // (QT_QPA_PLATFORM, any case, blanks around it) unless KELVARA_MCP_PIPE
    // names the pipe.
    static bool listening_allowed();

    // One request line (with its line feed) answered as the reply line,
    // line feed included: what the server writes back on a connection. A
    // reply made later is made here, on the calling thread.
    std::string answer(const std::string& request);

private:
    // The reply line of a call, or what makes its reply and what is left to
    // do on the window's thread once it is made.
    struct Answer {
        std::string line;
        std::function<core::Value()> make;
        std::function<std::function<void()>(const core::Value&)> finish;
    };
    Answer run_call(const std::string& request);

    void accept_connections();
    // Gathers the request line of a socket; a whole line is answered by
    // serve on a later turn of the event loop.
    void take_request(QLocalSocket* socket);
    void serve(const QPointer<QLocalSocket>& socket, const std::string& request);
    // Starts the thread that makes a call's reply; std::system_error when
    // the system starts none (the thread before it stays to be joined).
    void start_making(const std::shared_ptr<std::function<core::Value()>>& make,
                      const std::shared_ptr<std::function<std::function<void()>(const core::Value&)>>& finish);
    // Writes a call's reply line to its socket, unless the client went.
    void deliver(const QPointer<QLocalSocket>& socket, const std::shared_ptr<const std::string>& line);
    // Hands bytes to the writer for the socket (writes them itself when
    // the writer has no connection for it).
    void send(QLocalSocket* socket, std::shared_ptr<const std::string> bytes);
    // The reply being made off the window's thread is ready: what is left
    // of its call is done, it is sent and the calls that waited for it are
    // served.
    void reply_made(const std::shared_ptr<const std::string>& line, const std::function<void()>& done);
    bool start_listening();
    // Listens in the folder of one place, or says why it cannot: a second
    // window's (the lock is taken), or a failure there (failure says it),
    // after which the lock is kept and the next place is tried.
    enum class Listened { serving, second_window, failed };
    Listened listen_in(const std::string& place, std::string& failure);

    // The request line a socket has sent so far. Past the limit of a request
    // the socket is answered at once and what it sends after is dropped, so
    // that neither memory nor the time to gather a line grows without end.
    struct PendingRequest {
        std::string bytes;
        bool refused = false;
    };

    // A whole request line waiting for the reply being made.
    struct WaitingCall {
        QPointer<QLocalSocket> socket;
        std::string request;
    };

    ConfinedHandler handler_;
    std::unique_ptr<ReplyWriter> writer_;
    std::unordered_map<const QLocalSocket*, PendingRequest> pending_;
    // Each socket's connection of the writer.
    std::unordered_map<const QLocalSocket*, int> written_by_;
    // The thread making a reply (or the last one that made one), the socket
    // it goes to and the calls that came meanwhile, oldest first.
    std::thread making_;
    bool making_reply_ = false;
    QPointer<QLocalSocket> making_for_;
    std::deque<WaitingCall> waiting_;
    QLocalServer* server_ = nullptr;
    bool listening_ = false;
    bool busy_ = false;
    bool held_ = false;
    int lock_fd_ = -1;
    // The locks of the places passed over, held as long as this one's.
    std::vector<int> passed_locks_;
    // The folder of the lock and the marker, held while the window serves:
    // both are made and removed in the folder that was judged.
    std::optional<core::file_safety::HeldFolder> folder_;
    std::string marker_;
    std::string socket_;
    std::string notice_;
};

// The window's pipe server, a child of the window, serving the window's
// tool runner.
LiveServer* start_live_server(command_line::WindowLink& window);

}  // namespace kelvara::ui::live
