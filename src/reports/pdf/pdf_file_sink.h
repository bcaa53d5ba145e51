// The file the PDF writer prints into. Qt's PDF engine does not look at the
// answers of its writes, so a full disk would leave a cut-off PDF that
// looks written; this device hands every byte to the system itself and
// keeps the first refusal, which finish() raises.
#pragma once

#include <QIODevice>

#include <string>

namespace kelvara::reports::pdf::detail {

class PdfFileSink : public QIODevice {
public:
    // The file at path, not opened yet: a layout that is cancelled or
    // fails leaves no file behind.
    explicit PdfFileSink(const std::string& path) : path_(path) {}
    // Opens the file for writing, cutting an existing one to nothing: 0, or
    // the error number of the system's refusal.
    int open_file();
    ~PdfFileSink() override;
    PdfFileSink(const PdfFileSink&) = delete;
    PdfFileSink& operator=(const PdfFileSink&) = delete;

    bool isSequential() const override { return true; }

    // Closes the file; raises the operating-system error of the first
    // refused write, or of the close, naming the path.
    void finish();

protected:
    qint64 readData(char* data, qint64 max) override;
    qint64 writeData(const char* data, qint64 len) override;

private:
    std::string path_;
    int fd_ = -1;
    int error_ = 0;
};

}  // namespace kelvara::reports::pdf::detail
