// The window's end of the pipe from the MCP server: a local socket in this
// user's private runtime folder on which the first open window serves one
// tool call per connection, on the GUI thread, while it keeps the marker
// file that tells the server a window listens.
//
// Only a peer of the same user is served. Only one window listens: the
// first takes a lock beside the socket for as long as it listens, so a
// second window does not listen, and a socket left by a window that
// crashed (the lock went with its process) is replaced.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include <QObject>
#include <QPointer>

#include "core/base/value.h"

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
    // Runs one tool call and returns its reply map; may throw.
    using Handler = std::function<core::Value(const std::string& tool, const core::Map& args, std::int64_t pid)>;

    // Listens where allowed (see listening_allowed) and writes the marker.
    LiveServer(QObject* parent, Handler handler);
    ~LiveServer() override;

    bool listening() const { return listening_; }
    bool busy() const { return busy_; }

    // Stops listening and removes the marker, when this server listens; a
    // server that never listened leaves the other window's marker alone.
    Q_INVOKABLE void close();

    // The server does not listen on the offscreen or minimal platform
    // (QT_QPA_PLATFORM, any case, blanks around it) unless KELVARA_MCP_PIPE
    // names the pipe.
    static bool listening_allowed();

    // One request line (with its line feed) answered as the reply line,
    // line feed included: what the server writes back on a connection.
    std::string answer(const std::string& request);

private:
    void accept_connections();
    // Gathers the request line of a socket; a whole line is answered by
    // serve on a later turn of the event loop.
    void take_request(QLocalSocket* socket);
    void serve(const QPointer<QLocalSocket>& socket, const std::string& request);
    bool start_listening();

    // The request line a socket has sent so far. Past the limit of a request
    // the socket is answered at once and what it sends after is dropped, so
    // that neither memory nor the time to gather a line grows without end.
    struct PendingRequest {
        std::string bytes;
        bool refused = false;
    };

    Handler handler_;
    std::unordered_map<const QLocalSocket*, PendingRequest> pending_;
    QLocalServer* server_ = nullptr;
    bool listening_ = false;
    bool busy_ = false;
    int lock_fd_ = -1;
    std::string marker_;
    std::string socket_;
};

// The window's pipe server, a child of the window, serving the window's
// tool runner.
LiveServer* start_live_server(command_line::WindowLink& window);

}  // namespace kelvara::ui::live
