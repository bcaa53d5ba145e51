// Which inputs of the section editor apply: rows and tabs that do not apply
// to the type, pattern, outline, family or core are hidden; inputs that
// depend on a check box or a choice are enabled or disabled. The gates also
// fill the area and diameter of a catalogue bar, and the area of a custom
// bar from its diameter. Neither hiding nor disabling changes a value.
#pragma once

#include <string>

#include <QString>

#include "core/base/value.h"

namespace kelvara::ui::dialogs::section_editor {

class SectionEditorDialog;

class FieldGates {
public:
    explicit FieldGates(SectionEditorDialog& dialog) : d_(dialog) {}

    void apply_gates();
    void apply_visibility();

    // The label of a row, followed by ":", in the first form that has it.
    void set_row_label(const std::string& key, const QString& text);
    // Shows or hides a row in the first form that has it.
    void show_field(const std::string& key, bool visible);

    // Whether the casing core is a closed tube (that may be filled).
    static bool core_is_tube(const core::Map& p);

private:
    void enable(const std::string& key, bool on);

    SectionEditorDialog& d_;
};

}  // namespace kelvara::ui::dialogs::section_editor
