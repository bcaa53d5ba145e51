#include "reports/pdf/pdf_file_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "core/base/os_error.h"
#include "reports/pdf/pdf_text_map.h"

namespace kelvara::reports::pdf::detail {

int PdfFileSink::open_file() {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd_ < 0) return errno;
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered) ? 0 : EIO;
}

PdfFileSink::~PdfFileSink() {
    if (fd_ >= 0) ::close(fd_);
}

qint64 PdfFileSink::readData(char*, qint64) { return -1; }

qint64 PdfFileSink::writeData(const char* data, qint64 len) {
    if (fd_ < 0) return -1;
    // The engine writes each font's glyph-to-character map in one piece.
    std::string mended;
    if (is_unicode_map(std::string_view(data, static_cast<std::size_t>(len)))) {
        mended.assign(data, static_cast<std::size_t>(len));
        if (mend_unicode_map(mended)) data = mended.data();
    }
    // After a refusal the rest is dropped: the file is lost anyway, and the
    // engine, which ignores answers, runs on to its end quietly.
    qint64 done = 0;
    while (error_ == 0 && done < len) {
        const ssize_t n = ::write(fd_, data + done, static_cast<std::size_t>(len - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) error_ = n < 0 ? errno : ENOSPC;
        else done += n;
    }
    return len;
}

void PdfFileSink::finish() {
    QIODevice::close();
    const int fd = fd_;
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR && error_ == 0) error_ = errno;
    if (error_ != 0) core::raise_os_error(error_, path_);
}

}  // namespace kelvara::reports::pdf::detail
