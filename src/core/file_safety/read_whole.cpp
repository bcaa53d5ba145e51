#include "core/file_safety/read_whole.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/base/os_error.h"
#include "core/base/platform.h"
#include "core/file_safety/path_guard.h"
#include "core/file_safety/private_files.h"
#include "core/file_safety/target_file.h"

namespace kelvara::core::file_safety {

namespace {

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

void refuse_null(const std::string& path) {
    // The system would read only the part before a NUL: another file.
    if (path.find('\0') != std::string::npos) throw ValueError("embedded null byte");
}

[[noreturn]] void raise_too_large(const std::string& path, const ReadLimit& limit) {
    const std::string why = "it is larger than " + std::to_string(limit.bytes / MEGABYTE) + " MB, the most " +
                            std::string(limit.kind) + " may hold";
    throw OsErrorWith<OSError>(why + ": " + repr_text(path), OsErrorInfo{std::nullopt, why, path});
}

// Reads fd to its end; more than `most` bytes (when given) stops the read.
// Returns false for a file that held more.
bool read_to_end(int fd, const std::string& path, std::string& bytes, std::size_t most) {
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            raise_os_error(errno, path);
        }
        bytes.append(buf, static_cast<std::size_t>(n));
        if (bytes.size() > most) return false;
    }
}

void refuse_unless_regular(const struct stat& st, const std::string& path) {
    if (S_ISDIR(st.st_mode)) raise_os_error(EISDIR, path);
    if (!S_ISREG(st.st_mode)) raise_not_a_file(path);
}

}  // namespace

std::size_t stored_size(std::string_view text) {
    if constexpr (ON_WINDOWS)
        return stored_size(text.size(), static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
    return text.size();
}

std::size_t stored_size(std::size_t bytes, std::size_t line_feeds) {
    if constexpr (ON_WINDOWS) return bytes + line_feeds;
    return bytes;
}

std::string read_user_file(const std::string& path, const ReadLimit& limit) {
    refuse_null(path);
    // Reached as a write reaches its target: the folder held, links at the
    // name followed by the rules of a write, the guard shown where the file
    // lies, and a level another user may change refused when it is a link
    // or was swapped meanwhile.
    const TargetFile place = TargetFile::find(path, path);
    // Found without opening it for reading, which has effects of its own
    // for a device and waits for a writer on a pipe; then judged, by what
    // was found, before anything is read.
    const Descriptor found{::openat(place.folder_fd(), place.name().c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC)};
    if (found.fd < 0) raise_os_error(errno, path);
    struct stat st;
    if (::fstat(found.fd, &st) != 0) raise_os_error(errno, path);
    // What the name holds now must be what was judged there.
    if (place.identity() != std::pair{st.st_dev, st.st_ino}) raise_os_error(ENOENT, path);
    refuse_unless_regular(st, path);
    if (static_cast<unsigned long long>(st.st_size) > limit.bytes) raise_too_large(path, limit);

    // Opened again through what was found, so that it is the same file.
    const std::string again = "/proc/self/fd/" + std::to_string(found.fd);
    Descriptor d{::open(again.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (d.fd < 0 && errno == ENOENT)
        d.fd = ::openat(place.folder_fd(), place.name().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (d.fd < 0) raise_os_error(errno, path);
    struct stat opened;
    if (::fstat(d.fd, &opened) != 0) raise_os_error(errno, path);
    refuse_unless_regular(opened, path);
    if (opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) raise_os_error(ENOENT, path);

    std::string bytes;
    if (!read_to_end(d.fd, path, bytes, limit.bytes)) raise_too_large(path, limit);
    return bytes;
}

std::string read_private_file(const std::string& path, const ReadLimit& limit) {
    refuse_null(path);
    std::string refusal;
    const Descriptor d{open_private_file(path, O_RDONLY | O_NOCTTY, &refusal)};
    if (d.fd < 0 && !refusal.empty())
        throw OsErrorWith<OSError>(refusal, OsErrorInfo{std::nullopt, refusal, path});
    if (d.fd < 0) raise_os_error(errno, path);
    std::string bytes;
    if (!read_to_end(d.fd, path, bytes, limit.bytes)) raise_too_large(path, limit);
    return bytes;
}

std::string read_whole_file(const std::string& path) {
    refuse_null(path);
    const Descriptor d{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (d.fd < 0) raise_os_error(errno, path);
    std::string bytes;
    read_to_end(d.fd, path, bytes, std::string::npos);
    return bytes;
}

std::optional<std::string> beyond_read_limit(std::string_view text, const ReadLimit& limit, bool as_text) {
    std::size_t size = text.size();
    if (ON_WINDOWS && as_text) size += static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    if (size <= limit.bytes) return std::nullopt;
    char mb[32];
    std::snprintf(mb, sizeof mb, "%.1f", static_cast<double>(size) / static_cast<double>(MEGABYTE));
    return "would take " + std::string(mb) + " MB, more than the " + std::to_string(limit.bytes / MEGABYTE) +
           " MB that " + std::string(limit.kind) + " may hold";
}

}  // namespace kelvara::core::file_safety
