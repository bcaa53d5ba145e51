// A window stand-in for the tests of the window pipe's client side: it
// listens on the computed socket path, takes one request line and answers
// it as the test says.
#pragma once

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "api/pipe/window_pipe.h"

namespace kelvara::api::testing_support {

class FakeWindow {
public:
    explicit FakeWindow(std::function<void(int)> answer) {
        path_ = socket_path();
        const std::string& path = path_;
        listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(listener_, 4) != 0)
            throw std::runtime_error("cannot listen on " + path);
        thread_ = std::thread([this, answer = std::move(answer)] {
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) return;
            char c;
            while (::read(fd, &c, 1) == 1 && c != '\n') request_ += c;
            answer(fd);
            ::close(fd);
        });
    }
    ~FakeWindow() {
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
        ::unlink(path_.c_str());
    }
    std::string request() {
        thread_.join();
        thread_ = std::thread([] {});
        return request_;
    }

private:
    std::string path_;
    int listener_ = -1;
    std::thread thread_;
    std::string request_;
};

inline void write_text(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// Another user's process (uid and gid 4242, a user the system need not
// know) listening at path as a window would, for tests run as root: the
// socket is bound by root, so that it looks like the user's own, and the
// process becomes the other user before it listens; or, with make_folder,
// it makes the socket's folder (0777) and the socket as that user. It takes
// one connection and answers a request as a window would.
class ForeignListener {
public:
    ForeignListener(std::string path, bool make_folder) : path_(std::move(path)), made_folder_(make_folder) {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(got_) != 0) throw std::runtime_error("no pipe");
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("no fork");
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(got_[0]);
            const auto become_other = [] { return ::setgid(4242) == 0 && ::setuid(4242) == 0; };
            if (make_folder && !become_other()) ::_exit(2);
            const std::string folder = path_.substr(0, path_.rfind('/'));
            if (make_folder && (::mkdir(folder.c_str(), 0777) != 0 || ::chmod(folder.c_str(), 0777) != 0)) ::_exit(3);
            const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            std::strncpy(addr.sun_path, path_.c_str(), sizeof(addr.sun_path) - 1);
            if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) ::_exit(4);
            if (!make_folder && !become_other()) ::_exit(5);
            if (::listen(listener, 4) != 0 || ::write(ready[1], "r", 1) != 1) ::_exit(6);
            const int fd = ::accept(listener, nullptr, nullptr);
            std::string request;
            char c;
            while (fd >= 0 && ::read(fd, &c, 1) == 1 && c != '\n') request += c;
            if (!request.empty()) write_text(fd, "{\"ok\": true, \"from\": \"another user\"}\n");
            if (!request.empty() && ::write(got_[1], request.data(), request.size()) < 0) ::_exit(7);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(got_[1]);
        char r = 0;
        const bool listening = ::read(ready[0], &r, 1) == 1;
        ::close(ready[0]);
        if (!listening) {
            finish();
            throw std::runtime_error("the other user's process could not listen at " + path_);
        }
    }
    ~ForeignListener() {
        received();
        ::unlink(path_.c_str());
        if (made_folder_) ::rmdir(path_.substr(0, path_.rfind('/')).c_str());
    }
    ForeignListener(const ForeignListener&) = delete;
    ForeignListener& operator=(const ForeignListener&) = delete;

    // What the process received of the one connection it took. A knock of
    // this process's own, which sends nothing, ends its wait when nobody
    // else connected.
    std::string received() {
        if (pid_ <= 0) return request_;
        const int knock = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path_.c_str(), sizeof(addr.sun_path) - 1);
        ::connect(knock, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        ::close(knock);
        char buf[4096];
        for (ssize_t n; (n = ::read(got_[0], buf, sizeof buf)) > 0;) request_.append(buf, static_cast<std::size_t>(n));
        finish();
        return request_;
    }

private:
    void finish() {
        ::close(got_[0]);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
    }

    std::string path_;
    bool made_folder_;
    pid_t pid_ = 0;
    int got_[2] = {-1, -1};
    std::string request_;
};

// A window that answers every request with one fixed line.
inline std::function<void(int)> answer_with(std::string line) {
    return [line = std::move(line)](int fd) { write_text(fd, line); };
}

}  // namespace kelvara::api::testing_support
