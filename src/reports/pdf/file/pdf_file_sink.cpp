/*
 * Collects the engine's output in memory, and writes a finished file through a descriptor whose
 * errors are held until the end. PdfOutputFile is used as open, write, then finish, the one call
 * that raises an error.
 */
#include "reports/pdf/file/pdf_file_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/base/os_error.h"
#include "core/file_safety/target_file.h"

namespace kelvara::reports::pdf::file {

PdfFileSink::PdfFileSink() { QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

qint64 PdfFileSink::readData(char*, qint64) { return -1; }

qint64 PdfFileSink::writeData(const char* data, qint64 len) {
    file_.bytes.append(data, static_cast<std::size_t>(len));
    return len;
}

EngineFile PdfFileSink::take() {
    QIODevice::close();
    // Leaves an empty file behind, its layer emptied too.
    return std::exchange(file_, EngineFile{});
}

PdfOutputFile::~PdfOutputFile() {
    if (fd_ >= 0) ::close(fd_);
}

int PdfOutputFile::open() {
    fd_ = core::file_safety::open_for_writer(path_, O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY);
    return fd_ < 0 ? errno : 0;
}

void PdfOutputFile::write(std::string_view bytes) {
    // After a refusal the rest is dropped: the file is lost anyway.
    std::size_t done = 0;
    while (fd_ >= 0 && error_ == 0 && done < bytes.size()) {
        // The system may take fewer bytes than asked, so the next turn goes on from done.
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes sets no errno; counting it as a full disk also ends the loop.
        if (n <= 0) error_ = n < 0 ? errno : ENOSPC;
        else done += static_cast<std::size_t>(n);
    }
}

void PdfOutputFile::finish() {
    const int fd = fd_;
    // Cleared before anything can throw, so the destructor does not close the descriptor again.
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR && error_ == 0) error_ = errno;
    if (error_ != 0) core::raise_os_error(error_, path_);
}

}  // namespace kelvara::reports::pdf::file
