// The PDF module's one entry, found by name. The report library links no
// Qt; it loads this module (libkelvara_report_pdf.so, beside it) the first
// time a PDF is written and asks it for its writer.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "api/session/session_types.h"
#include "reports/content/report_model.h"

namespace kelvara::reports::pdf {

// Where a written PDF's text layer says less than its pages show, which
// the export tells its user: a search or a copy would miss it.
struct PdfShortfalls {
    // The characters no font of this machine has, each once in the order
    // of first appearance: the PDF shows them as boxes (their text kept).
    std::u32string missing;
    // Likewise those that only a colour font of this machine has (an emoji
    // font): the PDF draws no colour glyphs, so they are boxes too.
    std::u32string colour_only;
    // Right-to-left runs left in the order they are drawn, which a reader
    // may find reversed.
    std::size_t unmarked_runs = 0;
    // Fonts' character maps left as the engine wrote them, from which a
    // reader may take tabs for spaces and ligatures for letters.
    std::size_t unmended_maps = 0;
    // Pieces of the report's text that a reader of the text layer finds
    // otherwise than typed, each once in the order of first appearance,
    // with why.
    struct Unsearchable {
        enum class Why {
            number_among_right_to_left,  // or punctuation: read where it is drawn
            mark_ends_right_to_left,     // read before its letters
            right_to_left_not_known,     // a script readers take for left to right
            format_characters,           // joiners, variation selectors left out
            removed_characters,          // NUL, U+FFFE, U+FFFF: in no document
            unnamed_glyphs,              // glyphs the fonts' maps cannot name
            split_by_box,                // a right-to-left word with a box inside
            split_by_fonts,              // a right-to-left word two fonts draw
            letters_overreach,           // letters wider than the syllable they make
            unnamed_without_actual_text, // glyphs no map names, in a run without its text
            blank_drawn_apart,           // right-to-left words whose blank is a run of its own
        };
        Why why;
        std::string text;  // UTF-8
        bool operator==(const Unsearchable&) const = default;
    };
    std::vector<Unsearchable> unsearchable;

    bool operator==(const PdfShortfalls&) const = default;
};

// Lays the report out on A4 pages and prints it to `path`; the process must
// have a Qt GUI application. Each layout and the printing are told to
// `steps` when it is given. Errors propagate as the engine's error kinds
// (ExportCancelled, OSError, ...), which both sides share through the
// engine library. Answers what the PDF shows that its text layer reads
// back as less (see PdfShortfalls).
using WritePdf = PdfShortfalls (*)(const Report& report, const std::string& path, const std::string& title,
                                    const api::ProgressSteps& steps);

}  // namespace kelvara::reports::pdf

extern "C" kelvara::reports::pdf::WritePdf kelvara_report_pdf_writer();

// Has what the module logs of the file at `path` name it `shown`: the
// user's name for a file the writer reaches through a descriptor
// (/proc/self/fd/N). An empty `shown` forgets `path`.
extern "C" void kelvara_report_pdf_name_in_log(const char* path, const char* shown);
