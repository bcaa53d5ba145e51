// Atomic writing: a new temporary file beside the target, forced to disk,
// renamed over the target inside the target's folder (target_file.h).
#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/base/numtext.h"
#include "core/base/platform.h"
#include "core/base/utf8.h"
#include "core/file_safety/file_safety.h"
#include "core/file_safety/fsync_seam.h"
#include "core/file_safety/target_file.h"

namespace kelvara::core::file_safety {

std::string random_tag() {
    std::uint64_t r = 0;
    if (::getrandom(&r, sizeof r, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof r)) {
        static std::atomic<std::uint64_t> counter{0};
        r = (static_cast<std::uint64_t>(::getpid()) << 32) ^
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
            (++counter * 0x9E3779B97F4A7C15ull);
    }
    char out[16];
    std::snprintf(out, sizeof out, "%012llx", static_cast<unsigned long long>(r & 0xFFFFFFFFFFFFull));
    return out;
}

namespace {

// The short name fits beside a target whose name alone fills the system's
// limit.
std::string temporary_name() { return ".kelvara-" + random_tag() + ".tmp"; }

constexpr std::string_view PLATFORM_LINE_END = core::TEXT_LINE_END;

// Buffered bytes are handed to the system in chunks of this size.
constexpr std::size_t BUFFER_LIMIT = 1 << 16;

bool is_utf8_name(std::string encoding) {
    for (char& c : encoding) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == '_') c = '-';
    }
    return encoding == "utf-8" || encoding == "utf8" || encoding == "u8";
}

// Checks that text is UTF-8 without encoded surrogates; throws
// UnicodeEncodeError naming the first character that cannot be stored.
void check_utf8(std::string_view s) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++chars) {
        // A byte that starts no UTF-8 sequence reads as U+DC80..U+DCFF, as the
        // readers keep it; like any surrogate it cannot be stored.
        const Utf8Char c = decode_utf8(s, i, TEXT_WITH_SURROGATES);
        if (c.value >= 0xD800 && c.value <= 0xDFFF) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%04x", static_cast<unsigned>(c.value));
            throw UnicodeEncodeError(std::string("'utf-8' codec can't encode character '\\u") + hex +
                                     "' in position " + std::to_string(chars) + ": surrogates not allowed");
        }
        i += c.size;
    }
}

}  // namespace

struct FileWriterAccess {
    // Takes over fd, which is closed also when taking it over fails.
    static std::unique_ptr<FileWriter> adopt(int fd, const std::string& shown, bool binary, std::string line_end) {
        try {
            return std::unique_ptr<FileWriter>(new FileWriter(fd, shown, binary, std::move(line_end)));
        } catch (...) {
            ::close(fd);
            throw;
        }
    }
    static void close(FileWriter& f) { f.close(); }
    static void abandon(FileWriter& f) noexcept { f.abandon(); }
};

FileWriter::FileWriter(int fd, std::string path, bool binary, std::string line_end)
    : fd_(fd), path_(std::move(path)), binary_(binary), line_end_(std::move(line_end)) {}

FileWriter::~FileWriter() { abandon(); }

void FileWriter::write(std::string_view data) {
    if (fd_ < 0) throw ValueError("I/O operation on closed file.");
    if (binary_ || line_end_.empty()) {
        if (!binary_) check_utf8(data);
        if (data.size() >= BUFFER_LIMIT) {
            // Written from where it lies: a copy of a large project's text
            // would take as much room again.
            flush_buffer();
            write_through(data);
            return;
        }
        buf_.append(data);
    } else {
        check_utf8(data);
        for (char c : data) {
            if (c == '\n') buf_.append(line_end_);
            else buf_.push_back(c);
        }
    }
    if (buf_.size() >= BUFFER_LIMIT) flush_buffer();
}

namespace {

// What one write of data whole came to: the bytes written, and the error
// that stopped it (0 when none did).
struct Written {
    std::size_t done = 0;
    int err = 0;
};

Written write_all(int fd, std::string_view data) {
    Written w;
    while (w.done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + w.done, data.size() - w.done);
        if (n < 0) {
            if (errno == EINTR) continue;
            w.err = errno;
            return w;
        }
        w.done += static_cast<std::size_t>(n);
    }
    return w;
}

}  // namespace

void FileWriter::write_through(std::string_view data) {
    const Written w = write_all(fd_, data);
    if (w.err == 0) return;
    // What was not written waits in the buffer, as a buffered write's would.
    buf_.assign(data.substr(w.done));
    raise_os_error(w.err, path_);
}

void FileWriter::flush_buffer() {
    const Written w = write_all(fd_, buf_);
    if (w.err != 0) {
        buf_.erase(0, w.done);
        raise_os_error(w.err, path_);
    }
    buf_.clear();
}

void FileWriter::close() {
    if (fd_ < 0) return;
    try {
        flush_buffer();
    } catch (...) {
        abandon();
        throw;
    }
    // The content must be on the disk before it takes the target's name, or
    // a power loss could leave an empty file in place of the old one.
    if (const int err = flush_to_disk(fd_); err != 0) {
        abandon();
        raise_os_error(err, path_);
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) raise_os_error(errno, path_);
}

void FileWriter::abandon() noexcept {
    buf_.clear();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

void sync_to_disk(const std::string& path) noexcept {
    // Never waits on a pipe that stands where the file should be.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) detail::call_fsync(fd);
    ::close(fd);
}

void replace_file(const std::string& temp_path, const std::string& path) {
    if (temp_path.find('\0') != std::string::npos) throw ValueError("embedded null byte");
    const TargetFile target = TargetFile::open(path, path);
    // The finished file is looked up in its own folder once, like the
    // target, and shown to the guard by where it lies.
    const TargetFile source = TargetFile::locate(temp_path, path);
    // Unlike sync_to_disk, a refused flush stops here: the old file is
    // better than a new one that may never have reached the disk.
    const int fd = ::openat(source.folder_fd(), source.name().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        const int err = flush_to_disk(fd);
        ::close(fd);
        if (err != 0) raise_os_error(err, path);
    }
    if (::renameat(source.folder_fd(), source.name().c_str(), target.folder_fd(), target.name().c_str()) != 0) {
        const int err = errno;
        try {
            raise_os_error(err, path);
        } catch (const PermissionError&) {
            std::throw_with_nested(FileLocked(locked_sentence(path)));
        }
    }
    target.flush_folder();
}

void write_atomically(const std::string& path, const std::function<void(FileWriter&)>& write_contents, std::string_view mode,
                  const std::optional<std::string>& encoding, const std::optional<std::string>& newline) {
    if (mode.find('w') == std::string_view::npos)
        throw ValueError("tulis_atomik needs a writing mode, not " + repr_text(mode));
    const bool binary = mode.find('b') != std::string_view::npos;
    std::string line_end;
    if (!binary) {
        if (encoding && !is_utf8_name(*encoding)) throw LookupError("unknown encoding: " + *encoding);
        if (!newline) line_end = std::string(PLATFORM_LINE_END);
        else if (*newline == "\r" || *newline == "\r\n") line_end = *newline;
        else if (!newline->empty() && *newline != "\n") throw ValueError("illegal newline value: " + *newline);
        if (line_end == "\n") line_end.clear();
    }

    replace_through_temporary(path, [](const TargetFile&) { return temporary_name(); }, [&](Temporary& tmp) {
        std::unique_ptr<FileWriter> writer = FileWriterAccess::adopt(tmp.release_fd(), path, binary, line_end);
        try {
            write_contents(*writer);
        } catch (...) {
            // The content is discarded with the temporary file, so nothing
            // buffered needs to reach the disk.
            FileWriterAccess::abandon(*writer);
            throw;
        }
        FileWriterAccess::close(*writer);
    });
}

}  // namespace kelvara::core::file_safety
