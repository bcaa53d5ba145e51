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
    // Opens path for writing, cutting an existing file to nothing; the
    // operating-system error of a refused open names path.
    explicit PdfFileSink(const std::string& path);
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
