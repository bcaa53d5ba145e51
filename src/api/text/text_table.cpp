/*
 * Builds a table in two passes. The first turns every value into its cell text and widens each
 * column to its longest entry; the second writes the header and the rows with those final widths,
 * which are unknown until the last row is read.
 */
#include "api/text/text_table.h"

#include <algorithm>
#include <cstddef>

#include "core/base/numtext.h"
#include "core/base/utf8.h"

namespace kelvara::api {

namespace {

constexpr std::string_view kEmDash = "\u2014";

void pad_to(std::string& out, std::string_view cell, std::size_t width) {
    out += cell;
    // Counts characters, not bytes: an em dash takes three bytes but one place. A cell as wide as
    // the column or wider is never cut.
    for (std::size_t n = core::utf8_length(cell); n < width; ++n) out += ' ';
}

}  // namespace

std::string cell_text(const core::Value& v) {
    switch (v.kind()) {
        case core::Value::Kind::Real: return core::format_float(v.as_real(), ".6g");
        case core::Value::Kind::Bool: return v.as_bool() ? "yes" : "no";
        case core::Value::Kind::None: return std::string(kEmDash);
        case core::Value::Kind::Text: return core::shown_text(v.as_text());
        default: return core::str(v);
    }
}

std::string text_table(const std::vector<core::Map>& rows, const std::vector<std::string>& columns,
                       std::string_view title) {
    std::string out;
    if (!title.empty()) {
        out += title;
        out += '\n';
    }
    if (rows.empty()) return out + "(none)";

    std::vector<std::vector<std::string>> cells;
    cells.reserve(rows.size());
    std::vector<std::size_t> widths;
    widths.reserve(columns.size());
    // Starting from the header's widths keeps a column at least as wide as its key: "depth" over
    // "1.5" gives width 5, so the cell gets two blanks.
    for (const std::string& c : columns) widths.push_back(core::utf8_length(c));
    for (const core::Map& row : rows) {
        std::vector<std::string>& line = cells.emplace_back();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const core::Value* v = row.get(columns[i]);
            // A missing key and a stored none look the same in the table.
            line.push_back(v ? cell_text(*v) : std::string(kEmDash));
            widths[i] = std::max(widths[i], core::utf8_length(line.back()));
        }
    }

    auto emit = [&](const auto& texts) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i) out += "  ";
            pad_to(out, texts[i], widths[i]);
        }
    };
    emit(columns);
    for (const auto& line : cells) {
        out += '\n';
        emit(line);
    }
    return out;
}

}  // namespace kelvara::api
