// The text of one table sheet. A sheet is made from its plan alone, so the
// sheets of a workbook can be made side by side.
#include <charconv>
#include <cmath>

#include "core/base/utf8.h"
#include "reports/common/export_common.h"
#include "reports/xlsx/xlsx_parts.h"
#include "reports/xlsx/xlsx_writer.h"

namespace kelvara::reports::detail::xlsx {

namespace {

constexpr std::string_view SHEET_OPEN =
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
constexpr std::string_view PAGE_MARGINS =
    "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>";
// A long table looks at the cancel request every so many rows.
constexpr std::size_t CANCEL_ROWS = 4096;

// The largest 64-bit value has 20 digits, so the buffer is enough; to_chars writes no terminator,
// hence the end pointer.
void append_uint(std::string& out, std::uint64_t v) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
}

// A number as the shortest text that reads back to the same double, "E"
// for the exponent as spreadsheets write it. A negative zero keeps a point
// ("-0.0"): readers that take a text without one as an integer would lose
// its sign.
void append_real(std::string& out, double v) {
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    // 1e+300 becomes 1E+300. walk_table sends only finite numbers here, so no inf or nan reaches a
    // cell.
    for (const char* p = buf; p < res.ptr; ++p) out += *p == 'e' ? 'E' : *p;
    if (v == 0.0 && std::signbit(v)) out += ".0";
}

// The visitor that walk_table drives for one sheet. Rows and cells go into data_ as they come,
// while longest_ gathers the longest text of each table column. The column widths must stand
// before the rows in the part, so finish() joins the pieces only after the walk.
class SheetText {
public:
    SheetText(const SheetPlan& plan, std::size_t columns)
        : plan_(plan), headers_(plan.table->headers.size()), longest_(table_columns(plan)) {
        for (std::size_t c = 0; c < columns; ++c) letters_.push_back(column_letters(c));
        // Begins with the quote that ends the row number's attribute, so row() can append it
        // straight after the digits.
        spans_ = "\" spans=\"1:" + std::to_string(columns) + "\"";
        for (std::size_t c = 0; c < headers_; ++c) longest_[c] = core::utf8_length(plan.table->headers[c]);
        data_.reserve(256 + plan.rows * columns * 32);
    }

    void row(std::size_t r) {
        // Each row closes the one before it; finish() closes the last.
        if (r > 0) data_ += "</row>";
        if (r % CANCEL_ROWS == CANCEL_ROWS - 1) check_cancel();
        data_ += "<row r=\"";
        append_uint(data_, r + 1);
        data_ += spans_;
        if (r == 0) data_ += " ht=\"24\" customHeight=\"1\"";
        else if (r == 1) data_ += " ht=\"28\" customHeight=\"1\"";
        data_ += '>';
        row_ = r + 1;
    }
    void blank(std::size_t, std::size_t c, int style) {
        open_cell(c, style);
        data_ += "/>";
    }
    void number(std::size_t, std::size_t c, int style, double v) {
        open_cell(c, style);
        data_ += "><v>";
        append_real(data_, v);
        data_ += "</v></c>";
    }
    void text(std::size_t r, std::size_t c, int style, std::string_view text) {
        // The columns beside the table measure their pieces.
        if (r > 0 && c >= headers_ && c < longest_.size())
            longest_[c] = std::max(longest_[c], core::utf8_length(text));
        open_cell(c, style);
        data_ += " t=\"s\"><v>";
        // Only the string's number is written. Planner::text stored one number per visit, so this
        // walk must visit the same texts in the same order as the planning walk, or cells would
        // show each other's strings.
        append_uint(data_, plan_.texts[next_text_++]);
        data_ += "</v></c>";
    }
    void split(std::size_t, std::size_t, std::string_view, const TextPlace&) {}  // told when planned
    // Counts the whole text even when the cell holds just its first piece; column_width later
    // keeps the width between 11 and 36.
    void measure(std::size_t c, const Cell& cell) {
        longest_[c] = std::max(longest_[c], core::utf8_length(cell_text(cell)));
    }

    // To be called once, after the walk. The schema fixes the order of a worksheet's elements
    // (cols, sheetData, autoFilter, mergeCells, margins, page setup), so a new element must go in
    // at its own place.
    std::string finish(bool first) {
        const std::size_t n = headers_;
        const std::size_t columns = longest_.size();
        const std::string& last_letters = letters_.back();
        // A caption in pieces can reach past the table: the dimension runs to the sheet's last
        // column, the filter only to the table's.
        const std::string& table_letters = letters_[columns - 1];
        // Caption and header rows come first, so 10 data rows end at row 12.
        const std::string last_row = std::to_string(2 + plan_.rows);
        std::string out;
        out.reserve(data_.size() + 1024 + 64 * columns);
        out += XML_HEAD;
        out += SHEET_OPEN;
        out += "<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr><dimension ref=\"A1:" + last_letters + last_row +
               "\"/><sheetViews><sheetView showGridLines=\"0\" ";
        if (first) out += "tabSelected=\"1\" ";
        out += "workbookViewId=\"0\"><pane ySplit=\"2\" topLeftCell=\"A3\" activePane=\"bottomLeft\" "
               "state=\"frozen\"/><selection pane=\"bottomLeft\"/></sheetView></sheetViews>"
               "<sheetFormatPr defaultRowHeight=\"15\"/>";
        if (n > 0) {
            out += "<cols>";
            for (std::size_t c = 0; c < columns; ++c) {
                const std::string at = std::to_string(c + 1);
                out += "<col min=\"" + at + "\" max=\"" + at + "\" width=\"" +
                       std::to_string(reports::detail::column_width(longest_[c])) + "\" customWidth=\"1\"/>";
            }
            out += "</cols>";
        }
        out += "<sheetData>";
        out += data_;
        out += "</row></sheetData>";
        if (plan_.rows > 0) out += "<autoFilter ref=\"A2:" + table_letters + last_row + "\"/>";
        // A caption in pieces is not merged over them.
        if (letters_.size() > 1 && fits_cell(plan_.caption))
            out += "<mergeCells count=\"1\"><mergeCell ref=\"A1:" + last_letters + "1\"/></mergeCells>";
        out += PAGE_MARGINS;
        // A height of 0 leaves the number of pages down open, so only the width is fitted to the
        // page.
        out += n > 5 ? "<pageSetup fitToHeight=\"0\" orientation=\"landscape\"/>"
                     : "<pageSetup fitToHeight=\"0\" orientation=\"portrait\"/>";
        out += "</worksheet>";
        return out;
    }

private:
    // Leaves the start tag open, so that the caller can end it at once or add a type and a value.
    // Column 1 in the third row is addressed as B3.
    void open_cell(std::size_t c, int style) {
        data_ += "<c r=\"";
        data_ += letters_[c];
        append_uint(data_, row_);
        data_ += "\" s=\"";
        append_uint(data_, static_cast<std::uint64_t>(style));
        data_ += '"';
    }

    const SheetPlan& plan_;
    std::size_t headers_;
    std::vector<std::string> letters_;
    std::vector<std::size_t> longest_;
    std::string spans_;
    std::string data_;
    std::size_t row_ = 0;
    std::size_t next_text_ = 0;
};

}  // namespace

std::string column_letters(std::size_t column) {
    std::string letters;
    // The letters have no zero digit, hence the n - 1 at each step: column 25 gives Z, 26 gives AA
    // and 27 gives AB.
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

std::string sheet_xml(const SheetPlan& sheet, bool first) {
    SheetText text(sheet, sheet_columns(sheet));
    walk_table(sheet, text);
    return text.finish(first);
}

std::string placeholder_sheet_xml() {
    std::string out(XML_HEAD);
    out += SHEET_OPEN;
    // The cell points at shared string 0, which plan_workbook sets to the placeholder text when no
    // table gave a sheet.
    out += "<dimension ref=\"A1\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
           "<sheetFormatPr defaultRowHeight=\"15\"/><sheetData><row r=\"1\" spans=\"1:1\"><c r=\"A1\" t=\"s\">"
           "<v>0</v></c></row></sheetData>";
    out += PAGE_MARGINS;
    out += "</worksheet>";
    return out;
}

}  // namespace kelvara::reports::detail::xlsx
