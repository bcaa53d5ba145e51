// The Excel report: every table of the report as a worksheet of its own,
// numbers as numeric cells. Texts are always written as texts, never read
// as formulas. The sheets are made on several threads and packed in order,
// in time proportional to the cells.
#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "reports/content/report_model.h"

namespace kelvara::reports {

// How far the writing of a workbook has come: `written` of its `total`
// sheets are packed. Called on the writer's thread, often enough for a
// progress bar (about 200 times for a large workbook) and at the last sheet.
using SheetProgress = std::function<void(std::size_t written, std::size_t total)>;

// A line for the reader of the export, told once the workbook is written:
// a text too long for a cell that continues in the cells beside it, a
// table longer than a sheet that continues on the sheets after it.
using ExportNote = std::function<void(const std::string& line)>;

// Writes the workbook to `path` (replacing a file there only once the new
// one is whole) and returns the number of table sheets (0 when the report
// has no table and the workbook holds its placeholder sheet).
// ExportCancelled when the cancel request is set: it is looked at before
// each table and each sheet packed, so a workbook of any size stops within
// a sheet of the request.
int export_xlsx(const Report& report, const std::string& path, const std::string& title = "Kelvara Report",
                const SheetProgress& progress = {}, const ExportNote& note = {});

// Writes the workbook into `file` as it stands, with no temporary file of
// its own, for a caller that writes through one already (the session's
// export); `shown` is the file's name in messages. Returns as export_xlsx.
int write_xlsx_file(const Report& report, const std::string& file, const std::string& shown,
                    const std::string& title = "Kelvara Report", const SheetProgress& progress = {},
                    const ExportNote& note = {});

namespace detail {

// The sheet names given out in one workbook. Each name is valid for a
// spreadsheet (at most 31 characters, none of []:*?/\, no apostrophe at
// either end, never empty) and differs, ignoring letter case, from every
// earlier one and from "History", which spreadsheets keep for themselves.
class SheetNames {
public:
    std::string take(std::string_view base);

private:
    std::set<std::string> used_;  // lower case
};

// The Unicode lower case of UTF-8 text, code point by code point; bytes
// that are no UTF-8 stay as they are.
std::string unicode_lower(std::string_view text);

// The width, in characters, of a column whose longest text has `length`
// characters: two more, never under 11 nor over 36.
int column_width(std::size_t length);

}  // namespace detail
}  // namespace kelvara::reports
