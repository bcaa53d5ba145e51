// The parts of an Excel workbook as SpreadsheetML text: the sheets, the
// shared-string table, the cell formats, the workbook with its defined
// names and the package's lists. What the workbook holds is planned first
// (sheet names, shared strings, formats in use); each sheet's text can then
// be made on any thread, from the plan alone.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <deque>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "reports/report_model.h"

namespace kelvara::reports::detail::xlsx {

// The cell formats, numbered as the workbook's style list numbers them
// (0 is the spreadsheet's default). They come into use in this order.
enum Style : int { DEFAULT = 0, TITLE = 1, HEADER = 2, BODY = 3, STRIPED = 4 };

struct SheetPlan {
    const Table* table = nullptr;  // none for the placeholder sheet
    std::string caption;
    std::string name;
    // The shared-string number of each text cell, in the order of writing.
    std::vector<std::uint32_t> texts;
};

struct WorkbookPlan {
    std::vector<SheetPlan> sheets;
    std::vector<std::string_view> shared;  // the shared strings, by number
    std::deque<std::string> owned;         // texts made here that `shared` points into
    std::size_t text_cells = 0;            // cells that hold a shared string
    int last_style = DEFAULT;              // the highest format in use
};

// The declaration that opens every part.
inline constexpr std::string_view XML_HEAD = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// The text of the placeholder sheet of a workbook without tables.
inline constexpr std::string_view NO_TABLES = "(no tables in the selected sections)";

// Where a text cell lies, for the message of a text too long for a cell.
struct TextPlace {
    std::string_view column_name;  // what the column holds
    std::string_view field;        // in a table of items and values, the item
};

// Calls visit.row(r) as each sheet row begins and, for its cells in order,
// visit.blank(r, c, style), visit.number(r, c, style, value) or
// visit.text(r, c, style, text, place) (an empty text is a blank cell);
// visit.check(r, c, text, place) for every text before it is written, empty
// or not; visit.measure(c, cell) for each table cell that counts for its
// column's width. Rows and columns count from 0.
template <typename Visit>
void walk_table(const Table& table, const std::string& caption, Visit& visit);

std::string sheet_xml(const SheetPlan& sheet, bool first);
std::string placeholder_sheet_xml();
std::string shared_strings_xml(const WorkbookPlan& plan);
std::string styles_xml(int last_style);
std::string workbook_xml(const WorkbookPlan& plan);
std::string app_xml();
std::string core_xml(std::string_view title, std::string_view author, std::time_t when);
std::string content_types_xml(std::size_t sheets, bool shared_strings);
std::string package_rels_xml();
std::string workbook_rels_xml(std::size_t sheets, bool shared_strings);
extern const std::string_view THEME_XML;

// Text in element content (attribute: also the double quote).
void append_escaped(std::string& out, std::string_view text, bool attribute = false);
// A sheet's name as formulas write it: in apostrophes, inner ones doubled,
// unless it holds only letters, digits, "_" and ".".
std::string quoted_sheet_name(std::string_view name);
std::string column_letters(std::size_t column);

// ---- Implementation of walk_table -------------------------------------------

template <typename Visit>
void walk_table(const Table& table, const std::string& caption, Visit& visit) {
    const std::size_t n = table.headers.size();
    const std::size_t last_col = (n == 0 ? 1 : n) - 1;
    const auto text_or_blank = [&](std::size_t r, std::size_t c, int style, std::string_view text,
                                   const TextPlace& place) {
        if (text.empty()) visit.blank(r, c, style);
        else visit.text(r, c, style, text, place);
    };

    visit.row(0);
    visit.check(0, 0, caption, TextPlace{"the caption", ""});
    text_or_blank(0, 0, TITLE, caption, {"the caption", ""});
    if (n > 1)
        for (std::size_t c = 1; c <= last_col; ++c) visit.blank(0, c, TITLE);

    visit.row(1);
    for (std::size_t c = 0; c <= last_col; ++c) {
        const std::string_view text = c < n ? std::string_view(table.headers[c]) : std::string_view();
        visit.check(1, c, text, TextPlace{"the header", ""});
        text_or_blank(1, c, HEADER, text, {"the header", ""});
    }

    std::string printed;
    for (std::size_t k = 0; k < table.rows.size(); ++k) {
        const Row& row = table.rows[k];
        const std::size_t r = 2 + k;
        const int style = k % 2 == 1 ? STRIPED : BODY;
        visit.row(r);
        for (std::size_t c = 0; c <= last_col; ++c) {
            if (c >= n || c >= row.size()) {
                visit.blank(r, c, style);
                continue;
            }
            const Cell& cell = row[c];
            // In a table of items and values the first cell names the item.
            const auto* item = n == 2 && c == 1 ? std::get_if<std::string>(&row[0]) : nullptr;
            const TextPlace place{table.headers[c], item ? std::string_view(*item) : std::string_view()};
            if (const auto* num = std::get_if<Num>(&cell)) {
                if (std::isfinite(num->raw)) {
                    visit.number(r, c, style, num->raw);
                } else {
                    visit.check(r, c, num->text, place);
                    text_or_blank(r, c, style, num->text, place);
                }
            } else if (const auto* text = std::get_if<std::string>(&cell)) {
                visit.check(r, c, *text, place);
                text_or_blank(r, c, style, *text, place);
            } else if (const auto* whole = std::get_if<std::int64_t>(&cell)) {
                visit.number(r, c, style, static_cast<double>(*whole));
            } else if (const auto* real = std::get_if<double>(&cell)) {
                if (std::isfinite(*real)) {
                    visit.number(r, c, style, *real);
                } else {
                    printed = cell_text(cell);
                    visit.check(r, c, printed, place);
                    text_or_blank(r, c, style, printed, place);
                }
            } else {
                visit.blank(r, c, style);
            }
            visit.measure(c, cell);
        }
    }
}

}  // namespace kelvara::reports::detail::xlsx
