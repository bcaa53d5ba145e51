// Atomic writing: a new temporary file beside the target, forced to disk,
// renamed over the target.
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
#include "core/file_safety/file_safety.h"
#include "core/file_safety/fsync_seam.h"

namespace kelvara::core::file_safety {

namespace {

std::atomic<FsyncFunction> fsync_hook{nullptr};

int call_fsync(int fd) {
    const FsyncFunction f = fsync_hook.load();
    return f != nullptr ? f(fd) : ::fsync(fd);
}

// Forces fd's content to the disk: 0, or the error number of a refusal. A
// file system that cannot flush at all (EINVAL, EROFS: some virtual and
// network drives) is no refusal; saving goes on as it would without it.
int flush_to_disk(int fd) {
    if (call_fsync(fd) == 0) return 0;
    const int err = errno;
    return err == EINVAL || err == EROFS ? 0 : err;
}

// name inside folder, where folder is a folder part as folder_of gives it.
std::string in_folder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Makes the rename itself durable. The new file already holds the target's
// name by then, so a refusal here is not reported: the save has happened.
void flush_folder_of(const std::string& path) noexcept {
    const std::string folder = detail::folder_of(path);
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    call_fsync(fd);
    ::close(fd);
}

// The file a save replaces: path itself, or the file a symbolic link at path
// finally points to, so that the link survives the save as it does with
// editors. A loop of links is refused as the system refuses one.
std::string resolve_target(const std::string& path) {
    std::string p = path;
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat st;
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        std::vector<char> buf(PATH_MAX);
        const ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size());
        if (n <= 0) return p;
        const std::string link(buf.data(), static_cast<std::size_t>(n));
        p = link[0] == '/' ? link : in_folder(detail::folder_of(p), link);
    }
    raise_os_error(ELOOP, path);
}

// Twelve hex digits that make a temporary name unlikely to be taken.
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

struct Temporary {
    int fd = -1;
    std::string path;
};

// Creates a new temporary file beside target under a name of its own.
// Exclusive creation never follows or reuses what already sits at a name (a
// stray link, a user's own file), and the short name fits beside a target
// whose name alone fills the system's limit. Errors name shown, the user's
// path, never the temporary name.
Temporary create_temporary(const std::string& target, const std::string& shown) {
    struct stat st;
    const bool existing = ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    // Created no more open than the target, then given its exact bits (the
    // mask may have stripped some); a new target gets the usual bits less
    // the mask.
    const mode_t create_mode = existing ? (st.st_mode & 0777) : 0666;
    const std::string folder = detail::folder_of(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        Temporary t{-1, in_folder(folder, ".kelvara-" + random_tag() + ".tmp")};
        t.fd = ::open(t.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, create_mode);
        if (t.fd >= 0) {
            // A file system without permission bits refuses; the file then
            // keeps bits no more open than the target's.
            if (existing) (void)::fchmod(t.fd, st.st_mode & 07777);
            return t;
        }
        if (errno != EEXIST) raise_os_error(errno, shown);
    }
    raise_os_error(EEXIST, shown);
}

// Renames temp_path over target; a permission refusal means the target is
// held. Errors name shown, the user's path.
void replace(const std::string& temp_path, const std::string& target, const std::string& shown) {
    if (::rename(temp_path.c_str(), target.c_str()) == 0) return;
    const int err = errno;
    try {
        raise_os_error(err, shown);
    } catch (const PermissionError&) {
        std::throw_with_nested(FileLocked(
            detail::file_name_of(shown) +
            " could not be replaced: it is open in another program or read-only. Close it and try again."));
    }
}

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
        const unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        unsigned cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF) n = 2, cp = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF) n = 3, cp = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF4) n = 4, cp = c & 0x07;
        bool ok = n > 0 && i + n <= s.size();
        for (std::size_t k = 1; ok && k < n; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        ok = ok && !(n == 3 && cp < 0x800) && !(n == 4 && (cp < 0x10000 || cp > 0x10FFFF));
        // An unpaired surrogate, or a byte that starts no UTF-8 sequence
        // (which the readers keep as U+DC80..U+DCFF), cannot be stored.
        if (!ok) cp = 0xDC00u + c;
        if (!ok || (cp >= 0xD800 && cp <= 0xDFFF)) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%04x", cp);
            throw UnicodeEncodeError(std::string("'utf-8' codec can't encode character '\\u") + hex +
                                     "' in position " + std::to_string(chars) + ": surrogates not allowed");
        }
        i += n;
    }
}

// The temporary name is ours alone, so whatever is there is our file.
void remove_temporary(const std::string& path) noexcept { ::unlink(path.c_str()); }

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

void FileWriter::flush_buffer() {
    std::size_t done = 0;
    while (done < buf_.size()) {
        const ssize_t n = ::write(fd_, buf_.data() + done, buf_.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            buf_.erase(0, done);
            raise_os_error(err, path_);
        }
        done += static_cast<std::size_t>(n);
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

void set_fsync_for_tests(FsyncFunction f) noexcept { fsync_hook.store(f); }

void sync_to_disk(const std::string& path) noexcept {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return;
    call_fsync(fd);
    ::close(fd);
}

void replace_file(const std::string& temp_path, const std::string& path) {
    // Unlike sync_to_disk, a refused flush stops here: the old file is
    // better than a new one that may never have reached the disk.
    const int fd = ::open(temp_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        const int err = flush_to_disk(fd);
        ::close(fd);
        if (err != 0) raise_os_error(err, path);
    }
    replace(temp_path, path, path);
    flush_folder_of(path);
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

    std::string target = path;
    Temporary tmp;
    try {
        target = resolve_target(path);
        tmp = create_temporary(target, path);
    } catch (const std::exception& e) {
        if (!is_os_error(e)) throw;
        // The folder's own faults read as such (of the real folder when the
        // target is a link); any other refusal is told as the file's.
        if (std::optional<FileError> g = folder_error(target, e)) g->raise_from_current();
        if (std::optional<FileError> g = write_error(path, e)) g->raise_from_current();
        throw;
    }

    try {
        std::unique_ptr<FileWriter> writer = FileWriterAccess::adopt(tmp.fd, path, binary, line_end);
        try {
            write_contents(*writer);
        } catch (...) {
            // The content is discarded with the temporary file, so nothing
            // buffered needs to reach the disk.
            FileWriterAccess::abandon(*writer);
            throw;
        }
        FileWriterAccess::close(*writer);
        replace(tmp.path, target, path);
    } catch (const std::exception& e) {
        std::optional<FileError> g = write_error(path, e);
        remove_temporary(tmp.path);
        if (g) g->raise_from_current();
        throw;
    } catch (...) {
        remove_temporary(tmp.path);
        throw;
    }
    flush_folder_of(target);
}

}  // namespace kelvara::core::file_safety
