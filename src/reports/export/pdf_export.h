// PDF reports, from the side of the program that links no Qt: in this
// process through the PDF module (the command language), or in a child
// process of the same executable that the window waits for and can kill
// (the report dialog), and the child's own entry.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "api/session/session_types.h"
#include "reports/content/report_model.h"
#include "reports/pdf/pdf_module.h"

namespace kelvara::reports {

inline constexpr const char* DEFAULT_REPORT_TITLE = "Kelvara Report";

// Each writer answers where the PDF's text layer says less than its pages
// show (see pdf::PdfShortfalls), which pdf_warnings words for its user.

// Writes the PDF in this process. Makes the off-screen Qt application when
// the process has none, loads the PDF module, and lays the report out
// there; the file reaches `path` only whole (write_replacing). Errors of
// the writer propagate, ExportCancelled among them.
pdf::PdfShortfalls export_pdf(const Report& report, const std::string& path,
                          const std::string& title = DEFAULT_REPORT_TITLE);

// The same into `file` as it stands, with no temporary file of its own, for
// a caller that writes through one already (the session's export).
// Each layout and the printing are told to `steps` when it is given.
// What it logs of the file names it `shown` when that is given: the user's
// name for a file written through a descriptor (/proc/self/fd/N).
pdf::PdfShortfalls write_pdf_file(const Report& report, const std::string& file,
                              const std::string& title = DEFAULT_REPORT_TITLE, const api::ProgressSteps& steps = {},
                              const std::string& shown = {});

// Writes the PDF through a child process of this executable, polled every
// 0.1 s and killed when the cancel request is set (ExportCancelled). A
// failed child raises an OSError with its message.
pdf::PdfShortfalls export_pdf_process(const Report& report, const std::string& path,
                                  const std::string& title = DEFAULT_REPORT_TITLE);

// The same into `file` as it stands (a caller's temporary file), with no
// temporary file of its own, for a front end that goes on serving while
// the PDF is written (the window's command session).
pdf::PdfShortfalls write_pdf_file_apart(const Report& report, const std::string& file,
                                        const std::string& title = DEFAULT_REPORT_TITLE);

// The child's entry: the arguments after "--export-worker" (snapshot path,
// PDF path). 0 when the PDF was written, 1 on an error, whose message
// ("<Kind>: <text>") goes to the snapshot path with ".err" appended. The
// characters no font has go, as UTF-8, to the snapshot path with ".chars"
// appended, and after a line feed those only a colour font has; the runs
// unmarked and the maps unmended, as two numbers, to it with ".layer"
// appended; the pieces a search finds otherwise than typed,
// a line each (the reason's number, a blank, the piece), with ".search".
int run_export_worker(std::span<const std::string> args);

// The warning line of an export whose PDF shows empty boxes for
// `missing`: "Warning: ..." naming each character and its code.
std::string missing_characters_warning(const std::u32string& missing);

// The warning line of a picture that shows empty boxes for `missing`.
std::string picture_boxes_warning(const std::u32string& missing);

// The warning line of an export whose PDF shows empty boxes for
// `colour_only`, which only a colour font of the machine has: the PDF
// draws no colour glyphs; installing fonts would not help.
std::string colour_characters_warning(const std::u32string& colour_only);

// The warning line of an export whose PDF's text layer has runs it could
// not mark or maps it could not mend; empty when it has none.
std::string text_layer_warning(const pdf::PdfShortfalls& shortfalls);

// The warning line that names the pieces of text a search of the PDF finds
// otherwise than typed, each with why (its first 40 characters, direction
// controls by their codes); empty when there are none.
std::string unsearchable_warning(const std::vector<pdf::PdfShortfalls::Unsearchable>& pieces);

// The warning line of a Word or Excel export (`document` names its file:
// "the Word report", "the workbook") whose report holds `words` with
// characters no document may hold, which it leaves out (see
// words_with_removed_characters); empty when there are none.
std::string removed_characters_warning(const std::vector<std::string>& words,
                                       std::string_view document = "the Word report");
// The warning line of a picture whose texts hold `words` with characters
// no document may hold, which it does not draw as typed (a control
// character draws nothing, U+FFFE and U+FFFF a box); empty for none.
std::string picture_removed_warning(const std::vector<std::string>& words);

// Each warning an export of a PDF with these shortfalls gives, in order:
// the characters drawn as boxes (those no font has, then those only a
// colour font has), the text layer's shortfalls, then the pieces a search
// finds otherwise than typed.
std::vector<std::string> pdf_warnings(const pdf::PdfShortfalls& shortfalls);

}  // namespace kelvara::reports
