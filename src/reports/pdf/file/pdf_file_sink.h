// What the PDF writer prints into: the engine's file, kept in memory whole
// with what the drawing of its pages tells of its text layer (the runs
// drawn whose glyphs do not spell their text, the box font's stand-ins,
// the glyphs of characters above U+FFFF), to be mended in one pass once
// the engine has written it (see pdf_mended.h); and the file the user gets,
// written through a device that sees the system's answers (see
// PdfOutputFile).
#pragma once

#include <QIODevice>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "reports/pdf/file/pdf_mended.h"

namespace kelvara::reports::pdf::file {

// The engine's file and what its mending needs.
struct EngineFile {
    std::string bytes;
    TextLayer layer;
};

class PdfFileSink : public QIODevice {
public:
    // Open for writing from the start.
    PdfFileSink();
    bool isSequential() const override { return true; }

    // The box font's stand-in codes that the maps turn into characters.
    void set_stand_ins(fonts::StandIns stand_ins) { file_.layer.stand_ins = std::move(stand_ins); }
    // The glyphs of characters above U+FFFF that the machine's fonts draw
    // in the report, which a font's map gains where its file has them.
    void set_drawn_outlines(fonts::DrawnOutlines drawn) { file_.layer.drawn = std::move(drawn); }
    const fonts::DrawnOutlines& drawn_outlines() const { return file_.layer.drawn; }

    // A run with its text as typed, drawn on a page of the file.
    void add_typed_run(TypedRun run) { file_.layer.runs.push_back(std::move(run)); }

    // What was written, once the engine is done with it (its writer gone).
    EngineFile take();

protected:
    qint64 readData(char* data, qint64 max) override;
    qint64 writeData(const char* data, qint64 len) override;

private:
    EngineFile file_;
};

// The file the user gets. Every byte is handed to the system, and the first
// refusal kept (a full disk), which finish() raises: the PDF engine, which
// ignores the answers of its writes, would leave a cut-off file that looks
// written.
class PdfOutputFile {
public:
    // The file at path, not opened yet: a layout that is cancelled or
    // fails leaves no file behind.
    explicit PdfOutputFile(std::string path) : path_(std::move(path)) {}
    ~PdfOutputFile();
    PdfOutputFile(const PdfOutputFile&) = delete;
    PdfOutputFile& operator=(const PdfOutputFile&) = delete;

    // Opens the file for writing, cutting an existing one to nothing: 0, or
    // the error number of the system's refusal.
    int open();
    void write(std::string_view bytes);
    // Closes the file; raises the operating-system error of the first
    // refused write, or of the close, naming the path.
    void finish();

private:
    std::string path_;
    int fd_ = -1;
    int error_ = 0;
};

}  // namespace kelvara::reports::pdf::file
