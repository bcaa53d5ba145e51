#include "reports/pdf/pdf_file_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>

#include "core/base/log.h"
#include "core/base/os_error.h"
#include "reports/pdf/pdf_text_map.h"

namespace kelvara::reports::pdf::detail {
namespace {

// How a font names its map in its dictionary.
constexpr std::string_view MAP_REFERENCE = "/ToUnicode";
// A map larger than this is not one of the engine's (a font's map takes a
// few dozen bytes a glyph): it is handed on as it is.
constexpr std::size_t MAP_LIMIT = std::size_t{16} << 20;

}  // namespace

int PdfFileSink::open_file() {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd_ < 0) return errno;
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered) ? 0 : EIO;
}

PdfFileSink::~PdfFileSink() {
    if (fd_ >= 0) ::close(fd_);
}

qint64 PdfFileSink::readData(char*, qint64) { return -1; }

void PdfFileSink::write_out(const char* data, std::size_t len) {
    // After a refusal the rest is dropped: the file is lost anyway, and the
    // engine, which ignores answers, runs on to its end quietly.
    std::size_t done = 0;
    while (error_ == 0 && done < len) {
        const ssize_t n = ::write(fd_, data + done, len - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) error_ = n < 0 ? errno : ENOSPC;
        else done += static_cast<std::size_t>(n);
    }
}

void PdfFileSink::count_references(std::string_view bytes, std::size_t before) {
    for (std::size_t at = bytes.find(MAP_REFERENCE); at != std::string_view::npos && at < before;
         at = bytes.find(MAP_REFERENCE, at + 1))
        ++references_;
}

void PdfFileSink::pass_on() {
    for (;;) {
        if (in_map_) {
            const std::size_t end = held_.find(UNICODE_MAP_END);
            if (end == std::string::npos) {
                if (held_.size() <= MAP_LIMIT) return;
                // Not a map after all: handed on, and counted as unmended
                // if it needed mending.
                in_map_ = false;
                ++maps_;
                if (unicode_map_needs_mending(held_)) ++unmended_;
                write_out(held_.data(), held_.size());
                held_.clear();
                continue;
            }
            std::string map = held_.substr(0, end + UNICODE_MAP_END.size());
            ++maps_;
            mend_unicode_map(map);
            if (unicode_map_needs_mending(map)) ++unmended_;
            write_out(map.data(), map.size());
            held_.erase(0, end + UNICODE_MAP_END.size());
            in_map_ = false;
            continue;
        }
        const std::size_t start = held_.find(UNICODE_MAP_START);
        // What may begin a map or a reference stays held.
        const std::size_t keep = std::max(UNICODE_MAP_START.size(), MAP_REFERENCE.size()) - 1;
        const std::size_t cut =
            start != std::string::npos ? start : (held_.size() > keep ? held_.size() - keep : std::size_t{0});
        if (cut > 0) {
            // A reference that begins before the cut lies whole in what is
            // held; one that begins after it is counted with a later piece.
            count_references(held_, cut);
            write_out(held_.data(), cut);
            held_.erase(0, cut);
        }
        if (start == std::string::npos) return;
        in_map_ = true;
    }
}

qint64 PdfFileSink::writeData(const char* data, qint64 len) {
    if (fd_ < 0) return -1;
    held_.append(data, static_cast<std::size_t>(len));
    pass_on();
    return len;
}

void PdfFileSink::finish() {
    if (in_map_) {
        // A map without its end: handed on as it is.
        ++maps_;
        if (unicode_map_needs_mending(held_)) ++unmended_;
    }
    if (fd_ >= 0) {
        count_references(held_, held_.size());
        write_out(held_.data(), held_.size());
    }
    held_.clear();
    in_map_ = false;
    // A font whose map never came by as one: written compressed or in a
    // shape of its own, so not mended.
    if (references_ > maps_) unmended_ += references_ - maps_;
    if (unmended_ > 0)
        core::log::get("kelvara.reports.pdf")
            ->warn("{} of the PDF's font character maps left unmended: a reader may find tabs for spaces and "
                   "ligatures for letters in {}",
                   unmended_, path_);
    QIODevice::close();
    const int fd = fd_;
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR && error_ == 0) error_ = errno;
    if (error_ != 0) core::raise_os_error(error_, path_);
}

}  // namespace kelvara::reports::pdf::detail
