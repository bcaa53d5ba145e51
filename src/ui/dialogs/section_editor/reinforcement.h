// The section editor's reinforcement tools and bar choices: the rebar
// calculator or the options matrix, the pop-up of manual bar positions, the
// automatic layout copied into an empty manual table, the copy of top
// values to the bottom, the stress-strain viewer, the custom bars in the
// bar-size choices and the warning about a bar in no catalogue.
#pragma once

#include <string>

namespace kelvara::ui::dialogs::section_editor {

class SectionEditorDialog;

class Reinforcement {
public:
    explicit Reinforcement(SectionEditorDialog& dialog) : d_(dialog) {}

    void open_rebar_options();
    void edit_rebar_positions();
    // After the commit wrote the forms: a switch to Manual from another
    // pattern fills an empty position table with that pattern's bars.
    void copy_auto_layout(const std::string& old_pattern);
    void copy_top_to_bottom();
    void view_stress_strain();

    // Adds the custom catalogue's bars (and the section's own custom bar) to
    // the two bar-size choices and restores a saved selection.
    void inject_custom_bars();
    // Warns once per name in a row about a bar size in no catalogue.
    void warn_missing_bar(const std::string& name);

private:
    SectionEditorDialog& d_;
};

}  // namespace kelvara::ui::dialogs::section_editor
