#include "ui/live/live_server.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <cmath>
#include <system_error>
#include <exception>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QVariant>
#include <QWidget>

#include "api/pipe/window_pipe.h"
#include "api/text/request_limits.h"
#include "core/base/errors.h"
#include "core/base/log.h"
#include "core/file_safety/private_files.h"
#include "core/base/json.h"
#include "core/base/numtext.h"
#include "ui/command_line/window_link.h"
#include "ui/threads/thread_handoff.h"
#include "ui/threads/thread_heap.h"
#include "ui/live/window_tools.h"

namespace kelvara::ui::live {

namespace {

// The requests of a socket taken up and not yet answered.
constexpr const char* CALLS_PROPERTY = "calls";
constexpr std::string_view BUSY_TEXT = "The window is busy with another request; try again shortly.";

// The peer of a connected local socket runs as this process's user.
bool same_user_peer(qintptr fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred)
        return false;
    return cred.uid == ::geteuid();
}

// True for the values a request may give instead of leaving a member out:
// null, false, zero, an empty text, list or map.
bool is_empty_value(const core::Value& v) {
    if (v.is_none()) return true;
    if (v.is_bool()) return !v.as_bool();
    if (v.is_text()) return v.as_text().empty();
    if (v.is_list()) return v.as_list().empty();
    if (v.is_map()) return v.as_map().empty();
    if (v.is_number()) return v.to_double() == 0.0;
    return false;
}

core::Map request_args(const core::Map& request) {
    const core::Value* v = request.get("args");
    if (v == nullptr || is_empty_value(*v)) return {};
    if (v->is_map()) return v->as_map();
    throw core::TypeError("the request's args must be an object");
}

// The texts of the request's list `key`; none when the request names none.
std::vector<std::string> request_texts(const core::Map& request, const char* key, const char* refusal) {
    const core::Value* v = request.get(key);
    if (v == nullptr || v->is_none()) return {};
    if (!v->is_list()) throw core::TypeError(refusal);
    std::vector<std::string> texts;
    for (const core::Value& text : v->as_list()) {
        if (!text.is_text()) throw core::TypeError(refusal);
        texts.push_back(text.as_text());
    }
    return texts;
}

// The folders the caller may use; none when the request names none, so a
// caller that says nothing reaches no file.
std::vector<std::string> request_roots(const core::Map& request) {
    return request_texts(request, "roots", "the request's roots must be a list of folders");
}

// What the caller's server holds as each root; none when the request says
// nothing (the window then holds each as it finds it).
std::vector<std::string> request_root_ids(const core::Map& request) {
    return request_texts(request, "root_ids", "the request's root_ids must be a list of texts");
}

std::int64_t request_pid(const core::Map& request) {
    const core::Value* v = request.get("pid");
    if (v == nullptr || v->is_none()) return 0;
    if (v->is_bool()) return v->as_bool() ? 1 : 0;
    if (v->is_small_int()) return v->as_int();
    if (v->is_text()) {
        const std::string text = std::string(core::strip(v->as_text()));
        std::int64_t n = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
        if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) return n;
        throw core::ValueError("The request's pid is not a whole number: " + core::repr_text(v->as_text()) + ".");
    }
    if (v->is_number()) {
        const double d = v->to_double();
        if (!std::isfinite(d)) throw core::OverflowError("The request's pid is not a finite number.");
        if (std::fabs(d) >= 9.2e18) throw core::OverflowError("the process number is out of range");
        return static_cast<std::int64_t>(std::trunc(d));
    }
    throw core::TypeError("The request's pid must be a whole number.");
}

core::Value error_reply(std::string text) {
    return core::Value(core::Map{{"ok", core::Value(false)}, {"error", core::Value(std::move(text))}});
}

// The reply `make` makes, a failure of any kind turned into a failed reply
// naming it; a cancelled or refused call says only what it says.
template <class Make>
core::Value guarded_reply(const Make& make) {
    try {
        return make();
    } catch (const core::Error& e) {
        // Work cancelled, or refused beside work under way, says so in its
        // own words: the kind is no news to the assistant's user.
        if (e.is_kind("Dibatalkan") || e.is_kind("SedangBerjalan")) return error_reply(e.message());
        return error_reply(std::string(e.kind_name()) + ": " + e.message());
    } catch (const std::exception& e) {
        return error_reply(std::string("Exception: ") + e.what());
    } catch (...) {
        return error_reply("Exception: unknown error");
    }
}

// What is left to do of a call once its reply is made; none when nothing
// is, or when working it out failed (a record is never worth a reply).
std::function<void()> finished(const std::function<std::function<void()>(const core::Value&)>& finish,
                               const core::Value& reply) {
    if (!finish) return {};
    try {
        return finish(reply);
    } catch (...) {
        return {};
    }
}

std::string reply_line(const core::Value& reply) {
    core::JsonWriteOptions raw;
    raw.ensure_ascii = false;
    try {
        return core::to_json(reply, raw) + "\n";
    } catch (const std::exception& e) {
        return core::to_json(error_reply(std::string("Result could not be sent: ") + e.what())) + "\n";
    }
}

// The refusal of a request line longer than a request may be.
std::string too_large_text() {
    return "The request is larger than " + std::to_string(api::MAX_REQUEST_BYTES >> 20) +
           " MB, the most the window reads; it was not run.";
}

std::string env_text(const char* name) { return qEnvironmentVariable(name).toStdString(); }

constexpr const char* LOGGER = "kelvara.ui.live";

}  // namespace

LiveServer::LiveServer(QObject* parent, Handler handler)
    : LiveServer(parent, [handler = std::move(handler)](const std::string& tool, const core::Map& args,
                                                         std::int64_t pid, const std::vector<std::string>&,
                                                         const std::vector<std::string>&) {
          return handler(tool, args, pid);
      }) {}

LiveServer::LiveServer(QObject* parent, ConfinedHandler handler)
    : QObject(parent), handler_(std::move(handler)), writer_(std::make_unique<ReplyWriter>()) {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    listening_ = listening_allowed() && start_listening();
    connect(server_, &QLocalServer::newConnection, this, &LiveServer::accept_connections);
}

LiveServer::~LiveServer() {
    // A reply still being made is waited for: its thread posts to this
    // server when it is done (and waits for the threads before it).
    if (making_.joinable()) making_.join();
    // A window destroyed without closing (a test, an exception during
    // construction) still gives up the pipe for the next window.
    close();
    if (lock_fd_ >= 0) ::close(lock_fd_);
    // Its sockets go with it while the requests they gathered and the
    // writer still exist.
    delete server_;
    writer_.reset();
}

std::size_t LiveServer::unwritten_bytes() const { return writer_->unwritten(); }

bool LiveServer::listening_allowed() {
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM").trimmed().toLower();
    if (platform != QStringLiteral("offscreen") && platform != QStringLiteral("minimal")) return true;
    return !env_text("KELVARA_MCP_PIPE").empty();
}

namespace {

// The last part of a path in the runtime folder.
std::string name_in_folder(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

namespace {

// A socket listening at path, made here rather than by Qt so that a refusal
// (a full disk) is told in the system's words: its descriptor, or -1 with
// errno set.
int listening_socket(const std::string& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof(addr.sun_path)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

}  // namespace

bool LiveServer::start_listening() {
    // Told once, in the log and by the window's status bar.
    const auto cannot_serve = [this](std::string text) {
        notice_ = std::move(text);
        core::log::get(LOGGER)->warn("{}", notice_);
        return false;
    };
    const std::string cannot = "Assistants cannot reach this window: ";
    // The places where the pipe could not be opened, each said; the window
    // goes on to the next, holding the lock of each, so that a window
    // opened later does not listen where a client would look first.
    std::string failed;
    for (std::size_t from = 0;;) {
        const api::RuntimeFolder place = api::ensure_runtime_folder(from);
        if (!place.folder) {
            std::string why;
            for (const std::string& r : place.refusals) why += (why.empty() ? "" : "; ") + r;
            if (!failed.empty())
                return cannot_serve(cannot + failed + (why.empty() ? "" : "; and no other folder of yours alone could hold it (" + why + ")") + ".");
            return cannot_serve(cannot + "no folder of yours alone could hold its pipe (" + why + ").");
        }
        std::string failure;
        const Listened listened = listen_in(*place.folder, failure);
        if (listened == Listened::serving) return true;
        if (listened == Listened::second_window) {
            // Not a fault: the first window serves them.
            notice_ = "Assistants reach the Kelvara window that was opened before this one, not this one.";
            core::log::get(LOGGER)->info("{}", notice_);
            return false;
        }
        // Clang's address sanitizer took the logger's temporary of a case
        // that breaks out of a switch inside this loop as out of scope; in
        // plain statements its lifetime is the statement's, as written.
        const std::string next = cannot + failure + "; trying the next place.";
        core::log::get(LOGGER)->info("{}", next);
        failed += (failed.empty() ? "" : "; ") + failure;
        from = place.next;
    }
}

LiveServer::Listened LiveServer::listen_in(const std::string& place, std::string& failure) {
    core::file_safety::HeldFolder folder(place);
    if (folder.fd() < 0) {
        failure = folder.refusal().empty() ? place + " could not be opened: " + std::strerror(ENOENT) : folder.refusal();
        return Listened::failed;
    }
    const std::string socket = api::socket_path_in(place);
    const std::string marker = api::marker_path_in(place);
    const std::string lock_path = api::lock_path_in(place);
    std::string refusal;
    const int fd = core::file_safety::open_private_file_at(folder.fd(), name_in_folder(lock_path), lock_path,
                                                           O_RDWR | O_CREAT, &refusal);
    if (fd < 0) {
        failure = refusal.empty() ? lock_path + " could not be opened: " + std::strerror(errno) : refusal;
        return Listened::failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return Listened::second_window;
    }
    // The lock is ours, so any socket of that name was left by a window
    // that is gone.
    ::unlinkat(folder.fd(), name_in_folder(socket).c_str(), 0);
    const int listening = listening_socket(socket);
    const int refused = listening < 0 ? errno : 0;
    if (listening < 0 || !server_->listen(static_cast<qintptr>(listening))) {
        failure = "its pipe " + socket + " could not be opened: " +
                  (listening < 0 ? std::string(std::strerror(refused)) : server_->errorString().toStdString());
        if (listening >= 0) {
            ::close(listening);
            ::unlinkat(folder.fd(), name_in_folder(socket).c_str(), 0);
        }
        passed_locks_.push_back(fd);
        return Listened::failed;
    }
    lock_fd_ = fd;
    socket_ = socket;
    marker_ = marker;
    // A socket gets the bits the process's mask leaves; read and write are
    // all a socket's bits mean, 0600 as its marker and lock.
    ::fchmodat(folder.fd(), name_in_folder(socket_).c_str(), 0600, 0);
    // Replaced whole, so that a client never reads a marker half written;
    // a client that finds none waits for the pipe as it did before.
    core::file_safety::replace_private_file_at(folder.fd(), name_in_folder(marker_), marker_,
                                               std::to_string(::getpid()));
    folder_.emplace(std::move(folder));
    return Listened::serving;
}

void LiveServer::close() {
    for (const int fd : passed_locks_) ::close(fd);
    passed_locks_.clear();
    if (server_ == nullptr || !server_->isListening()) return;
    server_->close();
    if (folder_) {
        ::unlinkat(folder_->fd(), name_in_folder(marker_).c_str(), 0);
        ::unlinkat(folder_->fd(), name_in_folder(socket_).c_str(), 0);
    }
    folder_.reset();
    if (lock_fd_ >= 0) {
        ::close(lock_fd_);
        lock_fd_ = -1;
    }
}

void LiveServer::accept_connections() {
    while (server_->hasPendingConnections()) {
        QLocalSocket* socket = server_->nextPendingConnection();
        if (socket == nullptr) break;
        if (!same_user_peer(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        pending_[socket] = PendingRequest{};
        socket->setProperty(CALLS_PROPERTY, 0);
        if (const int id = writer_->open(static_cast<int>(socket->socketDescriptor())); id >= 0)
            written_by_[socket] = id;
        connect(socket, &QObject::destroyed, this, [this, socket] {
            pending_.erase(socket);
            if (const auto at = written_by_.find(socket); at != written_by_.end()) {
                writer_->release(at->second);
                written_by_.erase(at);
            }
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { take_request(socket); });
        // A socket whose call still runs is deleted once it has answered.
        connect(socket, &QLocalSocket::disconnected, socket, [socket] {
            if (socket->property(CALLS_PROPERTY).toInt() == 0) socket->deleteLater();
        });
    }
}

void LiveServer::take_request(QLocalSocket* socket) {
    PendingRequest& pending = pending_[socket];
    const QByteArray chunk = socket->readAll();
    // The rest of a refused request is read only to be dropped: the client
    // finishes its write and then reads the refusal.
    if (pending.refused) return;
    const bool whole = chunk.endsWith('\n');
    const std::size_t line_bytes = pending.bytes.size() + static_cast<std::size_t>(chunk.size()) - (whole ? 1 : 0);
    if (line_bytes > api::MAX_REQUEST_BYTES) {
        pending.refused = true;
        std::string().swap(pending.bytes);
        send(socket, std::make_shared<const std::string>(reply_line(error_reply(too_large_text()))));
        return;
    }
    // Appended in place: the bytes gathered are never copied again, so a
    // line arriving in many pieces takes time in proportion to its length.
    pending.bytes.append(chunk.constData(), static_cast<std::size_t>(chunk.size()));
    if (!whole) return;
    std::string request = std::move(pending.bytes);
    pending.bytes = std::string();
    socket->setProperty(CALLS_PROPERTY, socket->property(CALLS_PROPERTY).toInt() + 1);
    // The call runs from the event loop, not inside the socket's signal: a
    // tool may turn the event loop (a question to the user, a run's
    // progress), and Qt must not return into a socket that went meanwhile.
    threads::queue_call(this, [this, socket = QPointer<QLocalSocket>(socket), request = std::move(request)] {
        serve(socket, request);
    });
}

void LiveServer::serve(const QPointer<QLocalSocket>& socket, const std::string& request) {
    // A call that comes while a reply is being made waits for it, so that
    // the calls take effect in the order they came.
    if (making_reply_) {
        waiting_.push_back({socket, request});
        return;
    }
    Answer answer = run_call(request);
    if (!answer.make) {
        deliver(socket, std::make_shared<const std::string>(std::move(answer.line)));
        return;
    }
    making_reply_ = true;
    making_for_ = socket;
    // The thread that made the last reply has posted it, but its exit may
    // still take long: the C library gives back there what it kept of the
    // freed reply (hundreds of milliseconds after a large list). The new
    // thread waits for it, never the window's.
    auto make = std::make_shared<std::function<core::Value()>>(std::move(answer.make));
    auto finish = std::make_shared<std::function<std::function<void()>(const core::Value&)>>(std::move(answer.finish));
    try {
        start_making(make, finish);
    } catch (const std::system_error&) {
        // The system would start no thread (at its limit of them, or with no
        // room for a stack under an address-space cap): the reply is made
        // here, and the window waits for it rather than never answering.
        const core::Value reply = guarded_reply(*make);
        const std::function<void()> done = finished(*finish, reply);
        reply_made(std::make_shared<const std::string>(reply_line(reply)), done);
    }
}

void LiveServer::start_making(const std::shared_ptr<std::function<core::Value()>>& make_it,
                              const std::shared_ptr<std::function<std::function<void()>(const core::Value&)>>& finish_it) {
    // Shared, so that a thread the system refuses leaves the one before
    // where it was: it is joined here then, and the new one is not made.
    const auto previous = std::make_shared<std::thread>(std::move(making_));
    try {
        making_ = std::thread([this, previous, make = *make_it, finish = *finish_it]() mutable {
            if (previous->joinable()) previous->join();
            std::shared_ptr<const std::string> line;
            std::function<void()> done;
            {
                // The reply is made, encoded and let go here, never on the
                // window's thread.
                const core::Value reply = guarded_reply(make);
                done = finished(finish, reply);
                line = std::make_shared<const std::string>(reply_line(reply));
            }
            // Here, not on the window's thread (see thread_heap.h).
            threads::settle_freed_memory();
            threads::queue_call(this, [this, line, done] { reply_made(line, done); });
        });
    } catch (const std::system_error&) {
        if (previous->joinable()) previous->join();
        throw;
    }
}

void LiveServer::reply_made(const std::shared_ptr<const std::string>& line, const std::function<void()>& done) {
    making_reply_ = false;
    if (done) {
        try {
            done();
        } catch (...) {
            // What is left of a read (its record) never keeps its reply back.
        }
    }
    deliver(std::exchange(making_for_, nullptr), line);
    while (!making_reply_ && !waiting_.empty()) {
        const WaitingCall next = std::move(waiting_.front());
        waiting_.pop_front();
        serve(next.socket, next.request);
    }
}

void LiveServer::deliver(const QPointer<QLocalSocket>& socket, const std::shared_ptr<const std::string>& line) {
    if (!socket) return;
    socket->setProperty(CALLS_PROPERTY, socket->property(CALLS_PROPERTY).toInt() - 1);
    if (socket->state() != QLocalSocket::ConnectedState) {
        // A client that shut its sending side after its request reads on:
        // the socket ended at its end of input, but the writer's own
        // descriptor still reaches it. One that went for good fails that
        // write, and the reply is dropped there.
        if (const auto at = written_by_.find(socket.data()); at != written_by_.end())
            writer_->write(at->second, line);
        if (socket->property(CALLS_PROPERTY).toInt() == 0) socket->deleteLater();
        return;
    }
    send(socket, line);
}

void LiveServer::send(QLocalSocket* socket, std::shared_ptr<const std::string> bytes) {
    if (const auto at = written_by_.find(socket); at != written_by_.end()) {
        writer_->write(at->second, std::move(bytes));
        return;
    }
    socket->write(bytes->data(), static_cast<qint64>(bytes->size()));
    socket->flush();
}

std::string LiveServer::answer(const std::string& request) {
    const Answer answer = run_call(request);
    if (!answer.make) return answer.line;
    const core::Value reply = guarded_reply(answer.make);
    if (const std::function<void()> done = finished(answer.finish, reply)) done();
    return reply_line(reply);
}

LiveServer::Answer LiveServer::run_call(const std::string& request) {
    if (busy_ || held_) return {reply_line(error_reply(std::string(BUSY_TEXT))), {}, {}};
    busy_ = true;
    std::function<core::Value()> later;
    std::function<std::function<void()>(const core::Value&)> finish;
    const core::Value reply = guarded_reply([&]() -> core::Value {
        // A key given twice ("tool", say) is refused as the MCP server
        // refuses it: which of the two the assistant meant cannot be told.
        const core::Value parsed = core::from_json(request, core::JsonKeys::Unique);
        if (!parsed.is_map()) throw core::TypeError("the request must be a JSON object");
        const core::Map& fields = parsed.as_map();
        const core::Value* tool_value = fields.get("tool");
        const std::string tool = tool_value == nullptr ? std::string() : core::str(*tool_value);
        const core::Map args = request_args(fields);
        const std::int64_t pid = request_pid(fields);
        Reply answered = handler_(tool, args, pid, request_roots(fields), request_root_ids(fields));
        if (auto* made_later = std::get_if<api::mcp::LaterReply>(&answered)) {
            later = std::move(made_later->make);
            finish = std::move(made_later->finish);
            return core::Value();
        }
        return std::get<core::Value>(std::move(answered));
    });
    busy_ = false;
    if (later) return {std::string(), std::move(later), std::move(finish)};
    return {reply_line(reply), {}, {}};
}

LiveServer* start_live_server(command_line::WindowLink& window) {
    command_line::WindowLink* link = &window;
    return new LiveServer(window.window(), [link](const std::string& tool, const core::Map& args, std::int64_t pid,
                                                  const std::vector<std::string>& roots,
                                                  const std::vector<std::string>& root_ids) {
        return run_window_tool_later(*link, tool, args, pid, roots, root_ids);
    });
}

}  // namespace kelvara::ui::live
