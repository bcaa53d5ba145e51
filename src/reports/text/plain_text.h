// The report as plain, column-aligned text for a monospaced view, and the
// input echo: the input-data sections of a project's report in that form.
// Widths and lengths are counted in characters (code points), never in
// bytes or display columns.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/project/records.h"
#include "reports/content/build_report.h"
#include "reports/content/report_model.h"

namespace kelvara::reports {

// Wide cells would make a table unreadable: no column grows beyond this.
inline constexpr std::size_t TEXT_COLUMN_CAP = 44;

// One table: the header line, the rule line and one line per row, joined by
// line feeds with none after the last. The headers fix the columns; a row's
// cells beyond them are dropped and missing ones are empty. A column is as
// wide as its widest header or cell, at most `cap`; longer texts are cut.
// Every column is left-aligned; the header and row lines lose their
// trailing blanks, the rule line keeps them.
std::string format_table(const std::vector<std::string>& headers, const std::vector<Row>& rows,
                         std::size_t cap = TEXT_COLUMN_CAP);

// The whole report: each section's title in upper case over a line of "="
// (as long as the title before upper-casing, at least three), its
// paragraphs and tables each followed by a blank line (a titled table after
// a "[ title ]" line), sub-headings and images left out, a blank line after
// each section. Trailing white space is trimmed and exactly one line feed
// ends the text.
std::string report_to_text(const Report& report);

// The input echo of a project: its report of the sections project, options,
// sections, soils and loads, without results, as text. Any failure of the
// report build reaches the caller unchanged.
std::string input_text(const core::Project& project, const ReportSeams& seams = {});

}  // namespace kelvara::reports
