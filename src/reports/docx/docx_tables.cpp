// Tables of the Word report. The header row is written cell by cell; the
// data rows, which in a large report number tens of thousands of cells, are
// built as one run of markup per table with everything that repeats (run
// properties, size, alignment words, widths) made once per table.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "reports/docx/docx_parts.h"
#include "reports/common/export_common.h"

namespace kelvara::reports::detail::docx {

namespace {

constexpr std::string_view HEADER_INK = "1F3648";
constexpr double COVER_SIZE_PT = 9.5;

std::string width_element(long long twips) {
    return "<w:tcW w:type=\"dxa\" w:w=\"" + std::to_string(twips) + "\"/>";
}

std::string grid(const std::vector<long long>& column_twips) {
    std::string s = "<w:tblGrid>";
    for (long long twips : column_twips) s += "<w:gridCol w:w=\"" + std::to_string(twips) + "\"/>";
    return s + "</w:tblGrid>";
}

constexpr std::string_view TABLE_LOOK =
    "<w:tblLook w:firstColumn=\"1\" w:firstRow=\"1\" w:lastColumn=\"0\" w:lastRow=\"0\" w:noHBand=\"0\" "
    "w:noVBand=\"1\" w:val=\"04A0\"/>";

// A cell's printed text as run content; the texts a cell holds are read in
// place, since a large report has hundreds of thousands of them.
void append_cell_text(std::string& out, const Cell& cell) {
    if (const auto* num = std::get_if<Num>(&cell)) return append_run_text(out, num->text);
    if (const auto* text = std::get_if<std::string>(&cell)) return append_run_text(out, *text);
    append_run_text(out, cell_text(cell));
}

// The height of a page's writing area less an inch, room for the repeated
// header row and for the estimate below to be short.
constexpr long long ROW_ROOM_TWIPS =
    PAGE_HEIGHT_TWIPS - 1440 - (static_cast<long long>(MARGIN_TOP_CM * 1440 / 2.54) + 1) -
    (static_cast<long long>(MARGIN_BOTTOM_CM * 1440 / 2.54) + 1);

// The lines a paragraph takes in a column `room` twips wide, its words
// put on a line while they fit, as Word and LibreOffice do; a word wider
// than the column is broken wherever it reaches the edge.
long long wrapped_lines(std::string_view paragraph, long long room, double size_pt, bool bold) {
    constexpr long long margins = 2 * 108 + 20;
    const long long blank = text_width_twips(" ", size_pt, bold) - margins;
    long long lines = 1, used = 0;
    while (true) {
        const std::size_t end = paragraph.find(' ');
        const std::string_view text = paragraph.substr(0, end);
        // Characters beyond ASCII as wide as an ideograph, the widest of them.
        const auto beyond = std::count_if(text.begin(), text.end(), [](char ch) {
            return static_cast<unsigned char>(ch) >= 0xC0;
        });
        const long long word = text_width_twips(text, size_pt, bold) - margins +
                               static_cast<long long>(std::ceil(static_cast<double>(beyond) * 0.16 * size_pt * 20.0));
        if (used > 0 && used + blank + word > room) {
            ++lines;
            used = 0;
        }
        if (used > 0) used += blank;
        used += word;
        // A word that runs over the edge goes on over the lines below.
        if (used > room) {
            lines += (used - 1) / room;
            used -= (used - 1) / room * room;
        }
        if (end == std::string_view::npos) break;
        paragraph.remove_prefix(end + 1);
    }
    return lines;
}

// Whether a row surely fits on a page: its tallest cell by lines of the
// widest stand-in font, each line taller than the report font's. Only
// such a row is kept whole (a row kept whole that is taller than a page
// is cut off by Word); short texts and numbers, which never wrap, fit.
// The columns marked in `bold` are measured in the bold face.
bool row_fits_page(const Row& row, std::size_t columns, double size_pt, const std::vector<long long>& column_twips,
                   const std::vector<bool>& bold = {}) {
    const double line_twips = size_pt * 20.0 * 1.4;
    constexpr long long margins = 2 * 108 + 20;
    long long tallest = 0;
    for (std::size_t c = 0; c < columns && c < row.size() && c < column_twips.size(); ++c) {
        const auto* text = std::get_if<std::string>(&row[c]);
        if (text == nullptr || (text->size() <= 64 && text->find_first_of("\r\n") == std::string::npos)) continue;
        const long long room = std::max<long long>(1, column_twips[c] - margins);
        long long lines = 0;
        std::string_view rest(*text);
        for (;;) {
            const std::size_t end = rest.find_first_of("\r\n");
            lines += wrapped_lines(rest.substr(0, end), room, size_pt, c < bold.size() && bold[c]);
            if (end == std::string_view::npos) break;
            rest.remove_prefix(end + 1);
        }
        tallest = std::max(tallest, static_cast<long long>(static_cast<double>(lines) * line_twips));
    }
    return tallest <= ROW_ROOM_TWIPS;
}

}  // namespace

double header_font_size(std::size_t columns) { return columns > 6 ? 7.5 : 8.5; }

double data_font_size(std::size_t columns, std::size_t rows) {
    if (columns >= 8) return 6.8;
    return rows > 30 ? 7.6 : 8.2;
}

std::string header_row(const std::vector<std::string>& headers, long long column_twips) {
    return header_row(headers, std::vector<long long>(headers.size(), column_twips));
}

std::string header_row(const std::vector<std::string>& headers, const std::vector<long long>& column_twips) {
    RunFormat rf;
    rf.bold = true;
    rf.font = true;
    rf.size_pt = header_font_size(headers.size());
    rf.color = std::string(HEADER_INK);
    const std::string rpr = run_properties(rf);
    const std::string tc_pr_rest =
        "<w:shd w:fill=\"" + std::string(palette::HEAD_BG) + "\"/><w:vAlign w:val=\"center\"/></w:tcPr>";
    // Kept whole and repeated at the top of every page the table runs on.
    std::string s = "<w:tr><w:trPr><w:cantSplit/><w:tblHeader w:val=\"true\"/></w:trPr>";
    for (std::size_t c = 0; c < headers.size(); ++c) {
        const std::string& h = headers[c];
        s += "<w:tc><w:tcPr>" + (c < column_twips.size() ? width_element(column_twips[c]) : std::string()) +
             tc_pr_rest + "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r>" + rpr + run_text(h) +
             "</w:r></w:p></w:tc>";
    }
    return s + "</w:tr>";
}

void append_data_rows(std::string& out, const std::vector<Row>& rows, std::size_t columns,
                      const std::vector<Align>& align, double size_pt, const std::vector<long long>& column_twips) {
    std::vector<std::string> widths;
    widths.reserve(column_twips.size());
    for (long long w : column_twips) widths.push_back(width_element(w));
    std::vector<std::string> paragraph_open;  // the cell paragraph up to its run's text, per column
    RunFormat rf;
    rf.font = true;
    rf.size_pt = size_pt;
    const std::string rpr = run_properties(rf);
    for (std::size_t c = 0; c < columns; ++c) {
        const Align a = c < align.size() ? align[c] : Align::Left;
        paragraph_open.push_back("<w:p><w:pPr><w:spacing w:after=\"0\"/><w:jc w:val=\"" +
                                 std::string(align_word(a)) + "\"/></w:pPr><w:r>" + rpr);
    }
    const std::string stripe = "<w:shd w:fill=\"" + std::string(palette::STRIPE) + "\"/>";
    for (std::size_t row_no = 0; row_no < rows.size(); ++row_no) {
        const Row& row = rows[row_no];
        const std::string_view shd = row_no % 2 == 1 ? std::string_view(stripe) : std::string_view();
        // A row that fits on a page is not split between two.
        out += row_fits_page(row, columns, size_pt, column_twips) ? "<w:tr><w:trPr><w:cantSplit/></w:trPr>" : "<w:tr>";
        for (std::size_t c = 0; c < columns; ++c) {
            const std::string_view tcw = c < widths.size() ? std::string_view(widths[c]) : std::string_view();
            if (c >= row.size()) {
                out += "<w:tc><w:tcPr>";
                out += tcw;
                out += shd;
                out += "</w:tcPr><w:p><w:pPr><w:spacing w:after=\"0\"/></w:pPr></w:p></w:tc>";
                continue;
            }
            // Cell properties in the order the schema gives them.
            out += "<w:tc><w:tcPr>";
            out += tcw;
            out += shd;
            if (is_number_cell(row[c])) out += "<w:noWrap/>";
            out += "<w:vAlign w:val=\"center\"/></w:tcPr>";
            out += paragraph_open[c];
            append_cell_text(out, row[c]);
            out += "</w:r></w:p></w:tc>";
        }
        out += "</w:tr>";
    }
}

std::string data_rows(const std::vector<Row>& rows, std::size_t columns, const std::vector<Align>& align,
                      double size_pt, const std::vector<long long>& column_twips) {
    std::string out;
    append_data_rows(out, rows, columns, align, size_pt, column_twips);
    return out;
}

void append_report_table(std::string& out, const Table& table) {
    const std::size_t columns = table.headers.size();
    const double size_pt = data_font_size(columns, table.rows.size());
    const std::vector<long long> widths = column_widths(table, header_font_size(columns), size_pt);
    std::vector<Align> align;
    for (const std::string& word : column_alignment(table.headers, table.rows)) align.push_back(align_from_word(word));
    out += "<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblW w:type=\"auto\" w:w=\"0\"/>"
           "<w:jc w:val=\"center\"/><w:tblLayout w:type=\"autofit\"/>";
    out += TABLE_LOOK;
    out += "</w:tblPr>" + grid(widths) + header_row(table.headers, widths);
    append_data_rows(out, table.rows, columns, align, size_pt, widths);
    out += "</w:tbl>";
}

std::string report_table(const Table& table) {
    std::string out;
    append_report_table(out, table);
    return out;
}

std::string cover_table(const std::vector<std::pair<std::string, std::string>>& rows) {
    const long long twips = column_width_twips(2);
    std::string s = "<w:tbl><w:tblPr><w:tblW w:type=\"auto\" w:w=\"0\"/><w:jc w:val=\"center\"/>";
    s += TABLE_LOOK;
    s += "</w:tblPr>" + grid({twips, twips});
    RunFormat label;
    label.font = true;
    label.size_pt = COVER_SIZE_PT;
    label.color = std::string(palette::MUTED);
    RunFormat value;
    value.font = true;
    value.size_pt = COVER_SIZE_PT;
    value.bold = true;
    ParagraphFormat right;
    right.align = Align::Right;
    const std::string tc_pr = "<w:tcPr>" + width_element(twips) + "</w:tcPr>";
    const std::vector<long long> widths{twips, twips};
    for (const auto& [l, v] : rows) {
        // Kept whole as a data row is, when it fits on a page.
        const bool whole = row_fits_page(Row{l, v}, 2, COVER_SIZE_PT, widths, {false, true});
        s += whole ? "<w:tr><w:trPr><w:cantSplit/></w:trPr><w:tc>" : "<w:tr><w:tc>";
        s += tc_pr + paragraph(right, l, label) + "</w:tc><w:tc>" + tc_pr + paragraph(ParagraphFormat{}, v, value) +
             "</w:tc></w:tr>";
    }
    return s + "</w:tbl>";
}

}  // namespace kelvara::reports::detail::docx
