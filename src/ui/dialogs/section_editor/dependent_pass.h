// The pass that brings every dependent input of the section editor in line
// with the section after each edit, each type change and the opening: the
// elastic outline's dimensions, automatic area and inertia and bottom
// values, the rolled-shape fills, the custom bars in the bar choices, the
// strand sizes and rows, the option boxes, the gates, the visibility and
// last the preview. The custom rebar catalogue is read at most once per pass.
#pragma once

#include <string>
#include <utility>

namespace kelvara::ui::dialogs::section_editor {

class SectionEditorDialog;

class DependentPass {
public:
    explicit DependentPass(SectionEditorDialog& dialog) : d_(dialog) {}

    void run();
    // Shows each option box only for the types whose analysis reads it.
    void apply_option_visibility();

private:
    // The elastic outline's dependent inputs, in this order: the
    // dimensions its shape uses, the automatic-properties box, area and
    // inertia (computed or open to typing), the bottom values the shape
    // does not use, and the rolled-shape fill.
    void elastic_logic();
    void gate_dimensions(const std::string& shape);
    // Enables the box only where the shape has a formula. The box's state
    // is kept while a shape has none and comes back with one that has.
    // Whether the properties are then computed.
    bool sync_auto_box(bool computable);
    // props: the area and inertia the shape's formula gives.
    void fill_automatic(const std::string& shape, const std::pair<double, double>& props);
    void open_manual(bool computable);
    void clear_unused_bottoms(const std::string& shape);

    SectionEditorDialog& d_;
};

}  // namespace kelvara::ui::dialogs::section_editor
