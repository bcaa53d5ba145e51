// The Word report: an Office Open XML word-processing package with a page
// header and footer, a cover, a contents field that Word fills on opening,
// and the numbered body of headings, paragraphs, tables and figures. The
// WordprocessingML is our own, packed in the zip container the workbook
// shares.
#pragma once

#include <string>

#include "reports/content/report_model.h"

namespace kelvara::reports {

// Writes the report to `path` (replacing a file there only once the new one
// is whole). ExportCancelled at a table block when the cancel request is
// set; file errors reach the caller.
void export_docx(const Report& report, const std::string& path, const std::string& title = "Kelvara Report");

// Writes the report into `file` as it stands, with no temporary file of its
// own, and forces it to disk: for a caller that writes through a temporary
// file already (the session's export).
void write_docx_file(const Report& report, const std::string& file, const std::string& title = "Kelvara Report");

}  // namespace kelvara::reports
