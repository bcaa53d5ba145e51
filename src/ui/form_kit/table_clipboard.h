// Typed, tab-separated interchange of table rows. Copying writes rows in the
// units the table shows; pasting reads text from this program, a
// spreadsheet, an editor or a file into new records, converting every cell
// before anything is handed back: a bad cell, an extra column or an
// incomplete row is an error naming the row, never a default or a shifted
// column. Titles above the data are skipped, but only a row that reads as a
// title in every cell: a data row with a typing error is reported, never
// dropped. No state; neither the system clipboard nor any table is touched.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "core/base/errors.h"
#include "core/base/value.h"
#include "ui/form_kit/table_columns.h"

namespace kelvara::ui::form_kit {

namespace detail {

// Field attr of row i; nullopt when the record has no such field.
using FieldReader = std::function<std::optional<core::Value>(std::size_t row, std::string_view attr)>;

std::string copy_cells(const std::vector<Column>& columns, std::size_t row_count, const FieldReader& read,
                       const std::optional<std::string>& system);

// The values of every data row of text, in column order, already in stored
// units. Throws ValueError with the message the user sees.
std::vector<std::vector<core::Value>> read_pasted_rows(std::string_view text, const std::vector<Column>& columns,
                                                       bool decimal_comma, const std::optional<std::string>& system);

// The first `keep` data rows of text (all when none), and how many data rows
// it holds in all: the rows past `keep` are counted, not read, so whatever
// they hold refuses nothing. Throws as above.
struct PastedRows {
    std::vector<std::vector<core::Value>> rows;
    std::size_t total = 0;
};
PastedRows read_pasted_rows(const QString& text, const std::vector<Column>& columns, bool decimal_comma,
                            const std::optional<std::string>& system, std::optional<std::size_t> keep);

}  // namespace detail

// The rows as text: one line per row, cells separated by TAB, no title line.
// Numbers use a decimal point whatever the locale, in shortest round-trip
// form, multiplied by the display factor of system (none: factor 1). A
// record without a column's field throws KeyError; a button value JSON
// cannot hold throws ValueError.
std::string copy_rows(const std::vector<Column>& columns, const RowList& rows,
                      const std::optional<std::string>& system = std::nullopt);

template <class Record>
std::string copy_rows(const std::vector<Column>& columns, const std::vector<Record>& rows,
                      const std::optional<std::string>& system = std::nullopt) {
    return detail::copy_cells(columns, rows.size(),
                              [&rows](std::size_t i, std::string_view attr) { return read_field(rows[i], attr); },
                              system);
}

// New records, one per data row of text, each made by factory with every
// column's field set. decimal_comma: the user's locale writes decimals with
// a comma. Throws ValueError with the message to show; nothing the caller
// owns has changed then.
template <class Record>
std::vector<Record> paste_rows(std::string_view text, const std::vector<Column>& columns,
                               const std::function<Record()>& factory, bool decimal_comma = false,
                               const std::optional<std::string>& system = std::nullopt) {
    const std::vector<std::vector<core::Value>> values =
        detail::read_pasted_rows(text, columns, decimal_comma, system);
    std::vector<Record> out;
    out.reserve(values.size());
    for (const auto& row : values) {
        Record record = factory();
        for (std::size_t c = 0; c < columns.size(); ++c) write_field(record, columns[c].attr, row[c]);
        out.push_back(std::move(record));
    }
    return out;
}

}  // namespace kelvara::ui::form_kit
