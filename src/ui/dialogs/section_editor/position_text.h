// Bar and strand positions as text: the columns a pasted or read text is
// parsed with, the all-or-nothing parse with its message, the copy as
// tab-separated text, and the safe reading of a positions file.
// No widgets.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/base/value.h"
#include "core/catalog/custom_rebar.h"
#include "core/fieldspec/fieldspec.h"
#include "ui/form_kit/table_columns.h"

namespace kelvara::ui::dialogs::section_editor {

// The largest positions file read: a table of 300 positions takes a few kB.
inline constexpr std::size_t POSITION_FILE_LIMIT = 1024 * 1024;

// The columns of a position table as the parser reads them: no units, the
// bar size accepted by its name, its label, its short name or the name of a
// custom bar of the catalogue.
std::vector<form_kit::Column> paste_columns(const std::vector<core::fieldspec::FieldSpec>& columns,
                                            const core::catalog::CustomBarCatalog& custom);

// The parsed rows, or the message that says why the text was refused.
struct LayoutParse {
    std::optional<core::List> rows;
    std::string error;
};
// Rows may leave out the leading size column; a leading byte-order mark is
// ignored; more positions than a section may hold are refused.
LayoutParse parse_layout_text(std::string text, const core::fieldspec::TableSpec& table,
                              const core::catalog::CustomBarCatalog& custom, bool decimal_comma);

// The rows as tab-separated text, values as stored.
std::string copy_layout_text(const core::List& rows, const core::fieldspec::TableSpec& table,
                             const core::catalog::CustomBarCatalog& custom);

// The text of a positions file, or the sentence that says why it was not
// read: only a regular file up to POSITION_FILE_LIMIT bytes of UTF-8 text.
struct FileText {
    std::optional<std::string> text;
    std::string error;
};
FileText read_position_file(const std::string& path);

}  // namespace kelvara::ui::dialogs::section_editor
