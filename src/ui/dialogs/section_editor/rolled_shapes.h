// Steel dimensions taken from the rolled steel shape table: the AISC
// section types, the elastic sections whose outline is an AISC shape, and
// the rolled-shape core of a cased section. The shape choice holds the
// family's shapes, the stored name stays valid and canonical, and the
// dimensions and properties of the shape are written into the form and the
// section in the project's units and shown read-only.
#pragma once

#include <string>

namespace kelvara::ui::dialogs::section_editor {

class SectionEditorDialog;

class RolledShapes {
public:
    explicit RolledShapes(SectionEditorDialog& dialog) : d_(dialog) {}

    void apply_aisc();
    void apply_aisc_elastic(const std::string& shape);
    void apply_core_aisc();

private:
    SectionEditorDialog& d_;
};

}  // namespace kelvara::ui::dialogs::section_editor
