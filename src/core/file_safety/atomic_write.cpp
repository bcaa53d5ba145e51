// Atomic writing: temporary file, forced to disk, renamed over the target.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "core/base/numtext.h"
#include "core/file_safety/file_safety.h"

namespace kelvara::core {

namespace {

#ifdef _WIN32
constexpr std::string_view PLATFORM_LINE_END = "\r\n";
#else
constexpr std::string_view PLATFORM_LINE_END = "\n";
#endif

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

void remove_if_present(const std::string& path) noexcept {
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0) ::unlink(path.c_str());
}

}  // namespace

struct BerkasTulisAkses {
    static std::unique_ptr<BerkasTulis> open(const std::string& path, bool binary, std::string line_end) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) raise_os_error(errno, path);
        return std::unique_ptr<BerkasTulis>(new BerkasTulis(fd, path, binary, std::move(line_end)));
    }
    static void close(BerkasTulis& f) { f.close(); }
    static void abandon(BerkasTulis& f) noexcept { f.abandon(); }
};

BerkasTulis::BerkasTulis(int fd, std::string path, bool binary, std::string line_end)
    : fd_(fd), path_(std::move(path)), binary_(binary), line_end_(std::move(line_end)) {}

BerkasTulis::~BerkasTulis() { abandon(); }

void BerkasTulis::write(std::string_view data) {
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

void BerkasTulis::flush_buffer() {
    std::size_t done = 0;
    while (done < buf_.size()) {
        const ssize_t n = ::write(fd_, buf_.data() + done, buf_.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            buf_.erase(0, done);
            raise_os_error(err);
        }
        done += static_cast<std::size_t>(n);
    }
    buf_.clear();
}

void BerkasTulis::close() {
    if (fd_ < 0) return;
    try {
        flush_buffer();
    } catch (...) {
        abandon();
        throw;
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) raise_os_error(errno);
}

void BerkasTulis::abandon() noexcept {
    buf_.clear();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

void paksa_ke_disk(const std::string& path) noexcept {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void ganti_berkas(const std::string& sementara, const std::string& path) {
    paksa_ke_disk(sementara);
    if (::rename(sementara.c_str(), path.c_str()) == 0) return;
    const int err = errno;
    try {
        raise_os_error(err, sementara);
    } catch (const PermissionError&) {
        std::throw_with_nested(BerkasTerkunci(
            _nama_berkas(path) +
            " could not be replaced: it is open in another program or read-only. Close it and try again."));
    }
}

void tulis_atomik(const std::string& path, const std::function<void(BerkasTulis&)>& tulis, std::string_view mode,
                  const std::optional<std::string>& encoding, const std::optional<std::string>& newline) {
    const std::string sementara = path + ".tmp";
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

    std::unique_ptr<BerkasTulis> berkas;
    try {
        berkas = BerkasTulisAkses::open(sementara, binary, line_end);
    } catch (const std::exception& e) {
        if (!is_os_error(e)) throw;
        if (std::optional<GalatBerkas> g = galat_folder(path, e)) g->raise_from_current();
        throw;
    }

    try {
        try {
            tulis(*berkas);
        } catch (...) {
            // The content is discarded with the temporary file, so nothing
            // buffered needs to reach the disk.
            BerkasTulisAkses::abandon(*berkas);
            throw;
        }
        BerkasTulisAkses::close(*berkas);
        ganti_berkas(sementara, path);
    } catch (const std::exception& e) {
        std::optional<GalatBerkas> g = galat_tulis(path, e);
        remove_if_present(sementara);
        if (g) g->raise_from_current();
        throw;
    } catch (...) {
        remove_if_present(sementara);
        throw;
    }
    remove_if_present(sementara);
}

}  // namespace kelvara::core
