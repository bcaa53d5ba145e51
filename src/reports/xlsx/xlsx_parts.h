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

#include "reports/ooxml/ooxml_parts.h"
#include "reports/content/report_model.h"

namespace kelvara::reports::detail::xlsx {

// The cell formats, numbered as the workbook's style list numbers them
// (0 is the spreadsheet's default). They come into use in this order.
enum Style : int { DEFAULT = 0, TITLE = 1, HEADER = 2, BODY = 3, STRIPED = 4 };

struct SheetPlan {
    const Table* table = nullptr;  // none for the placeholder sheet
    std::string caption;
    std::string name;
    // The rows of the table this sheet holds: a table longer than a sheet
    // continues on the sheets after it.
    std::size_t first_row = 0;
    std::size_t rows = 0;
    // Per header column: the further columns, beside the table, that the
    // column's texts too long for one cell continue in (empty: none).
    std::vector<std::size_t> continued;
    // The shared-string number of each text cell, in the order of writing.
    std::vector<std::uint32_t> texts;
};

struct WorkbookPlan {
    std::vector<SheetPlan> sheets;
    std::vector<std::string_view> shared;  // the shared strings, by number
    std::deque<std::string> owned;         // texts made here that `shared` points into
    std::size_t text_cells = 0;            // cells that hold a shared string
    int last_style = DEFAULT;              // the highest format in use
    // What the reader of the export is told: the tables carried over to
    // further cells or sheets.
    std::vector<std::string> notes;
};

// A spreadsheet's limits: the characters of a cell, counted in UTF-16
// units as Excel counts them, and the rows of a sheet.
inline constexpr std::size_t CELL_UNITS = 32767;
inline constexpr std::size_t SHEET_ROWS = 1048576;
// The data rows of a sheet, below its caption and header rows.
inline constexpr std::size_t SHEET_DATA_ROWS = SHEET_ROWS - 2;

// The word of the cells that carry on a text or a table.
inline constexpr std::string_view CONTINUED = "(continued)";

// The pieces of a text, each within a cell, that give the text again when
// joined; a piece ends after a blank or a line break when one lies in its
// second half, so that words are kept whole. A text that fits is one piece.
std::vector<std::string_view> cell_pieces(std::string_view text);
inline bool fits_cell(std::string_view text) { return text.size() <= CELL_UNITS; }  // bytes bound the units

// The sheets of one table: its caption, the rows each sheet holds and the
// columns its long texts continue in. Names are given later.
std::vector<SheetPlan> table_sheets(const Table& table, const std::string& caption);

// The columns of a sheet: the header columns (at least one), then the
// columns the long texts continue in, then any further pieces of a caption
// too long for A1.
std::size_t table_columns(const SheetPlan& sheet);
std::size_t sheet_columns(const SheetPlan& sheet);
// Where column c's continuing columns begin, counted from the first column
// past the header columns.
std::size_t offset_of(const SheetPlan& sheet, std::size_t c);

// The declaration that opens every part.
inline constexpr std::string_view XML_HEAD = ooxml::XML_DECLARATION;

// How the writer's refusals name the package.
inline constexpr std::string_view PACKAGE_NAME = "workbook";

// The text of the placeholder sheet of a workbook without tables.
inline constexpr std::string_view NO_TABLES = "(no tables in the selected sections)";

// Where a text cell lies, for the note of a text carried over.
struct TextPlace {
    std::string_view column_name;  // what the column holds
    std::string_view field;        // in a table of items and values, the item
};

// Calls visit.row(r) as each sheet row begins and, for its cells in order,
// visit.blank(r, c, style), visit.number(r, c, style, value) or
// visit.text(r, c, style, text) (an empty text is a blank cell);
// visit.split(r, c, text, place) for a text too long for its cell, before
// its first piece; visit.measure(c, cell) for each table cell that counts
// for its header column's width. Rows and columns count from 0.
template <typename Visit>
void walk_table(const SheetPlan& sheet, Visit& visit);

std::string sheet_xml(const SheetPlan& sheet, bool first);
std::string placeholder_sheet_xml();
std::string shared_strings_xml(const WorkbookPlan& plan);
std::string styles_xml(int last_style);
std::string workbook_xml(const WorkbookPlan& plan);
std::string app_xml();
std::string core_xml(std::string_view title, std::string_view author, std::time_t when);
std::string content_types_xml(std::size_t sheets, bool shared_strings);
std::string workbook_rels_xml(std::size_t sheets, bool shared_strings);
extern const std::string_view THEME_XML;

using ooxml::append_escaped;
// A sheet's name as formulas write it: in apostrophes, inner ones doubled,
// unless it holds only letters, digits, "_" and ".".
std::string quoted_sheet_name(std::string_view name);
// A text as a workbook's strings, sheet names and defined names carry it:
// control characters other than tab and line feed as _xHHHH_ escapes, and
// the underscore that opens a text a reader would take for one escaped in
// turn, so that "_x000D_" reads back as typed.
std::string escape_xstring(std::string_view text);
std::string column_letters(std::size_t column);

// ---- Implementation of walk_table -------------------------------------------

template <typename Visit>
void walk_table(const SheetPlan& sheet, Visit& visit) {
    const Table& table = *sheet.table;
    const std::size_t n = table.headers.size();
    const std::size_t base = n == 0 ? 1 : n;
    const std::size_t width = sheet_columns(sheet);
    const auto continued = [&](std::size_t c) { return c < sheet.continued.size() ? sheet.continued[c] : 0; };
    // A text in its cell, a long one as its first piece; the rest of it is
    // written by the columns beside the table.
    const auto put = [&](std::size_t r, std::size_t c, int style, std::string_view text, const TextPlace& place) {
        if (text.empty()) return visit.blank(r, c, style);
        if (fits_cell(text)) return visit.text(r, c, style, text);
        const std::vector<std::string_view> pieces = cell_pieces(text);
        if (pieces.size() > 1) visit.split(r, c, text, place);
        visit.text(r, c, style, pieces.front());
    };
    // The columns beside the table: piece j of column c's long text.
    const auto beside = [&](std::size_t r, int style, const auto& text_of) {
        for (std::size_t c = 0; c < n; ++c) {
            if (continued(c) == 0) continue;
            const std::string_view text = text_of(c);
            const std::vector<std::string_view> pieces =
                fits_cell(text) ? std::vector<std::string_view>{} : cell_pieces(text);
            for (std::size_t j = 1; j <= continued(c); ++j) {
                if (j < pieces.size()) visit.text(r, base + j - 1 + offset_of(sheet, c), style, pieces[j]);
                else visit.blank(r, base + j - 1 + offset_of(sheet, c), style);
            }
        }
    };

    visit.row(0);
    if (fits_cell(sheet.caption)) {
        put(0, 0, TITLE, sheet.caption, {"the caption", ""});
        for (std::size_t c = 1; c < width; ++c) visit.blank(0, c, TITLE);
    } else {
        const std::vector<std::string_view> pieces = cell_pieces(sheet.caption);
        visit.split(0, 0, sheet.caption, TextPlace{"the caption", ""});
        for (std::size_t c = 0; c < width; ++c) {
            if (c < pieces.size()) visit.text(0, c, TITLE, pieces[c]);
            else visit.blank(0, c, TITLE);
        }
    }

    visit.row(1);
    for (std::size_t c = 0; c < base; ++c)
        put(1, c, HEADER, c < n ? std::string_view(table.headers[c]) : std::string_view(), {"the header", ""});
    for (std::size_t c = 0; c < n; ++c) {
        const std::string& header = table.headers[c];
        const std::vector<std::string_view> pieces =
            fits_cell(header) ? std::vector<std::string_view>{} : cell_pieces(header);
        for (std::size_t j = 1; j <= continued(c); ++j) {
            const std::size_t at = base + j - 1 + offset_of(sheet, c);
            if (j < pieces.size()) visit.text(1, at, HEADER, pieces[j]);
            else if (!pieces.empty() || header.empty()) visit.text(1, at, HEADER, CONTINUED);
            else visit.text(1, at, HEADER, header + " " + std::string(CONTINUED));
        }
    }

    std::string printed;
    for (std::size_t k = sheet.first_row; k < sheet.first_row + sheet.rows; ++k) {
        const Row& row = table.rows[k];
        const std::size_t r = 2 + (k - sheet.first_row);
        const int style = (k - sheet.first_row) % 2 == 1 ? STRIPED : BODY;
        visit.row(r);
        for (std::size_t c = 0; c < base; ++c) {
            if (c >= n || c >= row.size()) {
                visit.blank(r, c, style);
                continue;
            }
            const Cell& cell = row[c];
            // In a table of items and values the first cell names the item.
            const auto* item = n == 2 && c == 1 ? std::get_if<std::string>(&row[0]) : nullptr;
            const TextPlace place{table.headers[c], item ? std::string_view(*item) : std::string_view()};
            if (const auto* num = std::get_if<Num>(&cell)) {
                if (std::isfinite(num->raw)) visit.number(r, c, style, num->raw);
                else put(r, c, style, num->text, place);
            } else if (const auto* text = std::get_if<std::string>(&cell)) {
                put(r, c, style, *text, place);
            } else if (const auto* whole = std::get_if<std::int64_t>(&cell)) {
                visit.number(r, c, style, static_cast<double>(*whole));
            } else if (const auto* real = std::get_if<double>(&cell)) {
                if (std::isfinite(*real)) {
                    visit.number(r, c, style, *real);
                } else {
                    printed = cell_text(cell);
                    put(r, c, style, printed, place);
                }
            } else {
                visit.blank(r, c, style);
            }
            visit.measure(c, cell);
        }
        beside(r, style, [&](std::size_t c) -> std::string_view {
            const auto* text = c < row.size() ? std::get_if<std::string>(&row[c]) : nullptr;
            return text ? std::string_view(*text) : std::string_view();
        });
    }
}

}  // namespace kelvara::reports::detail::xlsx
