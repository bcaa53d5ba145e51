// The pass that brings every dependent input of the section editor in line
// with the section after each edit, each type change and the opening: the
// elastic outline's dimensions, automatic area and inertia and bottom
// values, the rolled-shape fills, the custom bars in the bar choices, the
// strand sizes and rows, the option boxes, the gates, the visibility and
// last the preview. The custom rebar catalogue is read at most once per pass.
#pragma once

namespace kelvara::ui::dialogs::section_editor {

class SectionEditorDialog;

class DependentPass {
public:
    explicit DependentPass(SectionEditorDialog& dialog) : d_(dialog) {}

    void run();
    // Shows each option box only for the types whose analysis reads it.
    void apply_option_visibility();

private:
    void elastic_logic();

    SectionEditorDialog& d_;
};

}  // namespace kelvara::ui::dialogs::section_editor
