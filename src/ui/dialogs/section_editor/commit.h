// The one road from the section editor's forms to its section: every
// field's value written into the params, a stored value kept exact where the
// form only shows it rounded, the values that belonged to an earlier bar,
// strand or tie choice dropped, the bundle rules, the reinforcement of the
// section above, emptied bottom values removed; then the dependent pass.
#pragma once

#include <set>
#include <string>

#include "core/base/value.h"

class QWidget;

namespace kelvara::ui::dialogs::section_editor {

class SectionEditorDialog;

class EditCommit {
public:
    explicit EditCommit(SectionEditorDialog& dialog) : d_(dialog) {}

    void run();

private:
    // The first enabled numeric field that fails its check, or null.
    QWidget* first_invalid_field() const;
    void report_blocked(QWidget* field);
    // A custom bar's area from its diameter, unless the area is typed.
    void fill_custom_bar_area();
    // Keys of `values` whose field shows the stored value only rounded.
    std::set<std::string> shown_rounded(const core::Map& values) const;
    // Optional bottom keys that `values` leaves empty and the opened
    // section did not.
    std::set<std::string> emptied_bottoms(const core::Map& values) const;
    // Drops the values that belonged to an earlier bar choice or an earlier
    // source of imported figures, from the params or from `untouched`.
    void forget_earlier_choices(std::set<std::string>& untouched);
    // The reinforcement of the section above, when this one continues it.
    void continue_from_above(std::set<std::string>& untouched);
    void bundle_rules(core::Map& p, const core::Map& old);
    // Keys of `values` whose field the dependent pass left alone.
    std::set<std::string> unchanged_by_pass(const std::set<std::string>& keys, const core::Map& values) const;

    SectionEditorDialog& d_;
};

}  // namespace kelvara::ui::dialogs::section_editor
