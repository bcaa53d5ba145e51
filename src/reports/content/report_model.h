// The report as every output sees it: an ordered list of sections, each a
// key, a title and blocks (paragraphs, sub-headings, tables, images), with
// table cells that keep a number's value beside its printed text. The text,
// Word, spreadsheet and PDF writers and the preview all take this one model.
//
// Kinds of sequence are kept apart where the PDF snapshot needs them: a
// Section and a Block are fixed records (tuples there), while the blocks of
// a section, the headers and rows of a table and the cells of a row are
// lists.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/base/value.h"

namespace kelvara::reports {

// A number cell: the value as read, unrounded, and its printed form
// (rounded, with the system's decimal separator). Made once, never changed;
// no arithmetic and no comparison of its own.
struct Num {
    double raw = 0.0;
    std::string text;

    // Both the text form and the debugging form are the printed text.
    const std::string& str() const { return text; }
    const std::string& repr() const { return text; }
    explicit operator double() const { return raw; }
};

// A table cell: none, a number cell, a text, a whole number or a real.
// The builder writes numbers as Num cells; a section keeps a whole number
// or a text as it is where it says so.
using Cell = std::variant<std::monostate, Num, std::string, std::int64_t, double>;
using Row = std::vector<Cell>;

// The printed form of a cell: a Num's text, a text itself, a whole number
// in decimal, a real in its shortest round-trip form, none as the empty text.
std::string cell_text(const Cell& cell);

// Whether a cell holds a number, which every writer keeps on one line: a
// break after its minus sign, inside its digits or its exponent would show
// part of a value as a value of its own.
bool is_number_cell(const Cell& cell);

struct Paragraph {
    std::string text;
};

struct Heading {
    std::string text;
};

struct Table {
    std::string title;
    std::vector<std::string> headers;  // one per column
    std::vector<Row> rows;             // cells in column order
};

// A figure: inserted by the export dialog after the build, never by it.
struct Image {
    std::string caption;
    std::vector<std::uint8_t> png;  // the bytes of a PNG file
};

using Block = std::variant<Paragraph, Heading, Table, Image>;

// The kind word of a block: "p", "h", "table" or "image".
std::string_view block_kind(const Block& block);

struct Section {
    std::string key;
    std::string title;
    std::vector<Block> blocks;
};

using Report = std::vector<Section>;

struct ReportSectionInfo {
    std::string_view key;
    std::string_view title;
    // Offered for choice only when there are results; the two sections
    // that need them also check for results themselves.
    bool needs_results;
};

inline constexpr std::size_t REPORT_SECTION_COUNT = 11;

// The eleven sections in report order.
const std::array<ReportSectionInfo, REPORT_SECTION_COUNT>& report_sections();

// The title of a section key; a ValueError for a key that names no section.
std::string_view report_section_title(std::string_view key);

// Any value as a report cell, with `digits` significant digits: numbers
// (truth values as 1 and 0, texts holding a number literal, inf and nan
// included) become a Num printed by the general format with the given
// decimal separator; NaN gives "—", the infinities "∞" and "−∞"; none gives
// the empty text; any other value its own text (a comma is no decimal
// separator on the way in, so "1,5" stays a text).
Cell number_cell(const core::Value& v, int digits, std::string_view decimal_point);
Cell number_cell(double v, int digits, std::string_view decimal_point);
// A Num is read again from its raw value.
Cell number_cell(const Num& v, int digits, std::string_view decimal_point);

// The same with the system's decimal separator.
Cell number_cell(const core::Value& v, int digits = 6);
Cell number_cell(double v, int digits = 6);
Cell number_cell(const Num& v, int digits = 6);

}  // namespace kelvara::reports
