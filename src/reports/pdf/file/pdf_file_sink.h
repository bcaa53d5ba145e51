// The file the PDF writer prints into. Qt's PDF engine does not look at the
// answers of its writes, so a full disk would leave a cut-off PDF that
// looks written; this device hands every byte to the system itself and
// keeps the first refusal, which finish() raises.
//
// On their way it mends the fonts' glyph-to-character maps (see
// pdf_text_map.h), in whatever pieces the engine writes them: a map is held
// from its first line to its end. A map mended longer than it came (one
// with stand-ins for characters above U+FFFF, say) moves everything after
// it: from the first such map on, the rest of the file is held, and at the
// end its stream lengths and the offsets of its cross-reference table are
// moved to match, the table read by pdf_xref.h; a file whose table is not
// read, or that has more than the one section the engine writes, is
// written as it came but for the maps mended at their own lengths, those
// that need more room counted unmended. Every map is written a glyph a
// line (see single_code_unicode_map), which Ghostscript reads too. A map it cannot mend, or a font whose map
// it never saw whole (written compressed, or in a form it does not know),
// is counted and logged as a warning, so that a Qt that writes its maps
// otherwise cannot bring back tabs for spaces unnoticed.
//
// Once the writer hands it a run drawn whose glyphs do not spell its text
// (a right-to-left run, a run of shaped clusters: see pdf_actual_text.h),
// the rest of the file is held too: at the end each page that drew such
// runs has them wrapped in spans of their text as typed, and the offsets after it are moved. A run not found in its page,
// or a page not in the engine's form, is left as it came, counted and
// logged.
//
// The fonts, which the engine writes last, are held too from their first
// descriptor on: at the end each font's /BaseFont takes its subset's tag
// (see pdf_subset_tags.h).
#pragma once

#include <QIODevice>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reports/pdf/file/pdf_actual_text.h"
#include "reports/pdf/fonts/pdf_font_files.h"
#include "reports/pdf/file/pdf_byte_edits.h"
#include "reports/pdf/fonts/pdf_text_map.h"

namespace kelvara::reports::pdf::file {

class PdfFileSink : public QIODevice {
public:
    // The file at path, not opened yet: a layout that is cancelled or
    // fails leaves no file behind.
    explicit PdfFileSink(const std::string& path) : path_(path) {}
    // Opens the file for writing, cutting an existing one to nothing: 0, or
    // the error number of the system's refusal.
    int open_file();
    // Opens the sink for writing into memory instead: a part of a file
    // drawn apart from the rest, named by the file's path in what is
    // logged. Its bytes are take_bytes()'s after finish().
    void open_memory();
    std::string take_bytes() { return std::move(bytes_); }
    // Writes `bytes` to the opened file as they are, past any mending: the
    // file that parts, each mended in its own sink, make together.
    void write_whole(std::string_view bytes) { write_out(bytes.data(), bytes.size()); }
    ~PdfFileSink() override;
    PdfFileSink(const PdfFileSink&) = delete;
    PdfFileSink& operator=(const PdfFileSink&) = delete;

    bool isSequential() const override { return true; }

    // The file's name in what is logged (its path unless set): the user's
    // name for a file reached through a descriptor.
    void set_logged_name(std::string name) { logged_name_ = std::move(name); }

    // The box font's stand-in codes that the maps turn into characters.
    void set_stand_ins(fonts::StandIns stand_ins) { stand_ins_ = std::move(stand_ins); }
    // The glyphs of characters above U+FFFF that the machine's fonts draw
    // in the report, which a font's map gains where its file has them.
    void set_drawn_outlines(fonts::DrawnOutlines drawn) { drawn_ = std::move(drawn); }
    const fonts::DrawnOutlines& drawn_outlines() const { return drawn_; }

    // A run with its text as typed, drawn on a page not written yet.
    void add_typed_run(TypedRun run);

    // Closes the file; raises the operating-system error of the first
    // refused write, or of the close, naming the path.
    void finish();

    // The fonts' maps left unmended, known once finish() has run: those
    // that still map a glyph to a tab or a ligature, and those of the
    // fonts' references to a map that never came by whole.
    std::size_t unmended_maps() const { return unmended_; }
    // The runs left as they were drawn, known likewise, and their texts as
    // typed: a reader finds no actual text for them.
    std::size_t unmarked_runs() const { return unmarked_; }
    const std::vector<std::u16string>& unmarked_texts() const { return unmarked_texts_; }

protected:
    qint64 readData(char* data, qint64 max) override;
    qint64 writeData(const char* data, qint64 len) override;

private:
    // Hands the held bytes on as far as no map or reference can begin in
    // what stays held.
    void pass_on();
    // Hands on the first `n` held bytes: to the file, or to the held rest.
    void hand_on(std::size_t n);
    // Mends the held map from map_at_ to `stop`.
    void take_map(std::size_t stop);
    // Plans the map from map_at_ to `stop` as `grown`: whether it can be.
    bool grow_map(std::size_t stop, const std::string& grown);
    // Writes the held rest, its edits made and its offsets moved.
    void settle_rest();
    void write_out(const char* data, std::size_t len);
    // Counts the map references that begin in `bytes` before `before`.
    void count_references(std::string_view bytes, std::size_t before);

    std::string path_;
    std::string logged_name_;
    fonts::StandIns stand_ins_;
    fonts::DrawnOutlines drawn_;
    fonts::FontFileWatch font_files_;
    std::string held_;         // bytes not handed on yet
    std::size_t held_at_ = 0;  // where they begin in the file as the engine counts it
    bool in_map_ = false;      // held_ holds a map not ended yet, from map_at_
    std::size_t map_at_ = 0;
    bool growing_ = false;     // a map grew: the rest is held
    std::string rest_;
    std::size_t rest_at_ = 0;
    std::vector<ByteEdit> edits_;  // the changes the end of the file makes, at offsets as the engine counts them
    // What the file keeps of the maps planned longer should the rest not be
    // settled: those mended at their own lengths, and how many of them
    // stay unmended.
    std::vector<ByteEdit> fallback_edits_;
    std::size_t fallback_unmended_ = 0;
    std::size_t maps_ = 0;   // maps seen whole
    std::size_t references_ = 0;
    std::size_t unmended_ = 0;
    std::vector<TypedRun> runs_;
    std::size_t unmarked_ = 0;
    std::vector<std::u16string> unmarked_texts_;
    int fd_ = -1;
    bool in_memory_ = false;
    std::string bytes_;  // what was written, in memory
    int error_ = 0;
};

}  // namespace kelvara::reports::pdf::file
