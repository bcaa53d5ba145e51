// How a table is laid out on sheets within a spreadsheet's limits: a text
// too long for a cell continues in cells beside it, a table longer than a
// sheet on the sheets after it. Nothing is refused and nothing is lost.
#include <algorithm>

#include "reports/xlsx/xlsx_parts.h"

namespace kelvara::reports::detail::xlsx {

namespace {

// UTF-16 units of the character a byte begins: two for a four-byte form,
// none for a continuation byte.
std::size_t units_of(unsigned char byte) {
    if ((byte & 0xC0) == 0x80) return 0;
    return byte >= 0xF0 ? 2 : 1;
}

bool breaks_after(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

std::size_t extra_columns(std::string_view text) { return fits_cell(text) ? 0 : cell_pieces(text).size() - 1; }

}  // namespace

std::vector<std::string_view> cell_pieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        // The longest start within a cell that cuts no character.
        std::size_t end = 0, units = 0;
        while (end < text.size()) {
            const std::size_t u = units_of(static_cast<unsigned char>(text[end]));
            if (u > 0 && units + u > CELL_UNITS) break;
            units += u;
            ++end;
        }
        if (end < text.size()) {
            std::size_t at = end;
            while (at > end / 2 && !breaks_after(text[at - 1])) --at;
            if (at > end / 2) end = at;
        }
        pieces.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    if (pieces.empty()) pieces.push_back(text);
    return pieces;
}

std::vector<SheetPlan> table_sheets(const Table& table, const std::string& caption) {
    const std::size_t n = table.headers.size();
    const std::size_t count = std::max<std::size_t>(1, (table.rows.size() + SHEET_DATA_ROWS - 1) / SHEET_DATA_ROWS);
    std::vector<SheetPlan> sheets(count);
    for (std::size_t i = 0; i < count; ++i) {
        SheetPlan& sheet = sheets[i];
        sheet.table = &table;
        sheet.caption = i == 0 ? caption : caption + " " + std::string(CONTINUED);
        sheet.first_row = i * SHEET_DATA_ROWS;
        sheet.rows = std::min(SHEET_DATA_ROWS, table.rows.size() - std::min(table.rows.size(), sheet.first_row));
        std::vector<std::size_t> continued(n, 0);
        bool any = false;
        for (std::size_t c = 0; c < n; ++c) {
            continued[c] = extra_columns(table.headers[c]);
            any = any || continued[c] > 0;
        }
        for (std::size_t k = sheet.first_row; k < sheet.first_row + sheet.rows; ++k) {
            const Row& row = table.rows[k];
            for (std::size_t c = 0; c < n && c < row.size(); ++c) {
                const auto* text = std::get_if<std::string>(&row[c]);
                if (text == nullptr || fits_cell(*text)) continue;
                continued[c] = std::max(continued[c], extra_columns(*text));
                any = true;
            }
        }
        if (any) sheet.continued = std::move(continued);
    }
    return sheets;
}

std::size_t offset_of(const SheetPlan& sheet, std::size_t c) {
    std::size_t at = 0;
    for (std::size_t k = 0; k < c && k < sheet.continued.size(); ++k) at += sheet.continued[k];
    return at;
}

std::size_t table_columns(const SheetPlan& sheet) {
    const std::size_t n = sheet.table->headers.size();
    return (n == 0 ? 1 : n) + offset_of(sheet, sheet.continued.size());
}

std::size_t sheet_columns(const SheetPlan& sheet) {
    const std::size_t columns = table_columns(sheet);
    return fits_cell(sheet.caption) ? columns : std::max(columns, cell_pieces(sheet.caption).size());
}

}  // namespace kelvara::reports::detail::xlsx
