// The strip under a position table: a positions file to read or open, and
// paste and copy through the clipboard. Reading and pasting replace the
// whole table or change nothing.
#pragma once

#include "core/fieldspec/fieldspec.h"

class QWidget;

namespace kelvara::ui::form_kit {
class DataTable;
}

namespace kelvara::ui::dialogs::section_editor {

class SectionEditorDialog;

// The table's rows must be the section's own (ParamsRows).
QWidget* make_position_strip(SectionEditorDialog& dialog, form_kit::DataTable& table,
                             const core::fieldspec::TableSpec& spec);

// Replaces the table's rows with the rows of `text`, or warns and changes
// nothing.
void apply_layout_text(SectionEditorDialog& dialog, form_kit::DataTable& table,
                       const core::fieldspec::TableSpec& spec, const std::string& text);

}  // namespace kelvara::ui::dialogs::section_editor
