// The PDF module's one entry, found by name. The report library links no
// Qt; it loads this module (libkelvara_report_pdf.so, beside it) the first
// time a PDF is written and asks it for its writer.
#pragma once

#include <string>

#include "api/session/session_types.h"
#include "reports/content/report_model.h"

namespace kelvara::reports::pdf {

// Lays the report out on A4 pages and prints it to `path`; the process must
// have a Qt GUI application. Each layout and the printing are told to
// `steps` when it is given. Errors propagate as the engine's error kinds
// (ExportCancelled, OSError, ...), which both sides share through the
// engine library. Answers the characters of the report that no font of
// this machine has, each once in the order of first appearance (the PDF
// shows them as empty boxes); empty when every one is shown.
using WritePdf = std::u32string (*)(const Report& report, const std::string& path, const std::string& title,
                                    const api::ProgressSteps& steps);

}  // namespace kelvara::reports::pdf

extern "C" kelvara::reports::pdf::WritePdf kelvara_report_pdf_writer();
