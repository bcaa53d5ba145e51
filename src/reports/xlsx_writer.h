// The Excel report: every table of the report as a worksheet of its own,
// numbers as numeric cells, written with libxlsxwriter. Texts are always
// written as texts, never read as formulas.
#pragma once

#include <string>

#include "reports/report_model.h"

namespace kelvara::reports {

// Writes the workbook to `path` (replacing a file there only once the new
// one is whole) and returns the number of table sheets (0 when the report
// has no table and the workbook holds its placeholder sheet).
// ExportCancelled at a table when the cancel request is set.
int export_xlsx(const Report& report, const std::string& path, const std::string& title = "Kelvara Report");

}  // namespace kelvara::reports
