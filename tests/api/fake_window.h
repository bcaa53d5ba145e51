// A window stand-in for the tests of the window pipe's client side: it
// listens on the computed socket path, takes one request line and answers
// it as the test says.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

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

// A window that answers every request with one fixed line.
inline std::function<void(int)> answer_with(std::string line) {
    return [line = std::move(line)](int fd) { write_text(fd, line); };
}

}  // namespace kelvara::api::testing_support
