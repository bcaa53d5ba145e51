#include "core/file_safety/read_whole.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/base/errors.h"
#include "core/base/os_error.h"

namespace kelvara::core::file_safety {

namespace {

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::string read_whole_file(const std::string& path) {
    // The system would read only the part before a NUL: another file.
    if (path.find('\0') != std::string::npos) throw ValueError("embedded null byte");
    const Descriptor d{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (d.fd < 0) raise_os_error(errno, path);
    std::string bytes;
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(d.fd, buf, sizeof buf);
        if (n == 0) return bytes;
        if (n < 0) {
            if (errno == EINTR) continue;
            raise_os_error(errno, path);
        }
        bytes.append(buf, static_cast<std::size_t>(n));
    }
}

}  // namespace kelvara::core::file_safety
