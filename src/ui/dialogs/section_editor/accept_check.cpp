// OK: the checks that keep the dialog open (invalid fields, an invalid
// equivalent diameter, a thrust without a curve, no bars), the question
// about required values still zero, then the commit and acceptance.
#include <cmath>

#include <QMessageBox>

#include "core/base/lenient.h"
#include "core/model_check/section_rules.h"
#include "core/section_props/dimension_checks.h"
#include "core/sections/registry.h"
#include "drawing/canvas/section_drawing/section_tables.h"
#include "ui/common/dialogs.h"
#include "ui/common/numeric_line_edit.h"
#include "drawing/common/qt_text.h"
#include "ui/dialogs/section_editor/editor_rules.h"
#include "ui/dialogs/section_editor/section_editor_dialog.h"
#include "ui/form_kit/field_form.h"

namespace kelvara::ui::dialogs::section_editor {

using drawing::canvas::section_drawing::EQ_DIAMETER_TOP_BOTTOM_TYPES;
using drawing::canvas::section_drawing::is_one_of;
using drawing::canvas::section_drawing::REQUIRED_GROUPS;
using drawing::canvas::section_drawing::ZERO_ALLOWED_FIELDS;
using common::NumericLineEdit;
using core::Value;

namespace {

using drawing::common::qtext;

}  // namespace

// Selecting the old text lets the user type the new value straight over it. Widgets that are not
// line edits just get the focus.
void SectionEditorDialog::show_blocked_field(QWidget* widget) {
    widget->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->selectAll();
}

// Runs the checks in a fixed order and returns at the first that fails, which leaves the dialog
// open. accept is reached only when none of them has objected.
void SectionEditorDialog::accept_if_valid() {
    bool failed = false;
    // Stops at the first form that fails; later forms are not validated in this attempt.
    for (form_kit::FieldForm* form : access_.forms()) {
        if (!form->validate(true)) {
            failed = true;
            break;
        }
    }
    if (failed) {
        // The form's answer does not name the field, so the fields are walked again in form order
        // to find the first enabled numeric one that is invalid. It gets the focus.
        for (form_kit::FieldForm* form : access_.forms()) {
            for (const std::string& key : form->keys()) {
                auto* edit = qobject_cast<NumericLineEdit*>(form->widget(key));
                if (edit != nullptr && edit->isEnabled() && !edit->validate_value(false)) {
                    show_blocked_field(edit);
                    return;
                }
            }
        }
        // Still blocks when the failure came from something other than an enabled numeric field;
        // there is then no field to focus.
        return;
    }
    // The equivalent diameters matter only while this option is on. The flag passed to
    // commit_eq_diameter tells the two edits apart: false for the top, true for the bottom.
    if (core::truthy_at(sec_.params, "use_eq_diameter_py")) {
        if (!e_eq_top_->validate_value(true)) {
            show_blocked_field(e_eq_top_);
            return;
        }
        commit_eq_diameter(false);
        // The bottom diameter is checked just for section types that have one, and only while its
        // edit is enabled.
        if (is_one_of(EQ_DIAMETER_TOP_BOTTOM_TYPES, sec_.type_key) && e_eq_bottom_->isEnabled()) {
            if (!e_eq_bottom_->validate_value(true)) {
                show_blocked_field(e_eq_bottom_);
                return;
            }
            commit_eq_diameter(true);
        }
    }
    if (!validate_nonlinear()) return;
    if (bar_count_missing()) {
        common::warning(this, QStringLiteral("Reinforcing Bars"), qtext(bar_count_message(index_)));
        if (QWidget* w = access_.widget("num_bars")) w->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Comes after the blocking checks, so the user is asked about zero values only once nothing
    // else stands in the way.
    if (!validate_required()) return;
    commit();
    // Judges sec_.params and so runs after commit. A plate fault returns before accept, and the
    // dialog stays open on the field at fault.
    if (!plates_fit()) return;
    accept();
}

bool SectionEditorDialog::plates_fit() {
    const std::optional<core::model_check::detail::PlateFault> fault =
        core::model_check::detail::plate_fault(sec_.type_key, sec_.params);
    if (!fault) return true;
    common::warning(this, QStringLiteral("Steel Profile"),
                    qtext("The plates do not fit in the profile: " + fault->reason + ". " +
                          core::section_props::label_field(sec_.type_key, fault->field) + " (" + fault->field +
                          ") must be " + fault->limit + "."));
    // The field at fault may have no widget in the forms; the warning is then all the user gets.
    if (QWidget* w = access_.widget(fault->field)) show_blocked_field(w);
    return false;
}

bool SectionEditorDialog::validate_nonlinear() {
    // Without the nonlinear panel there are no thrust curves to check.
    if (nonlinear_panel_ == nullptr) return true;
    const Value* thrusts = sec_.params.get("mphi_thrusts");
    // A missing "mphi_thrusts" is handled as an empty list.
    const std::vector<int> empty = empty_thrust_entries(thrusts ? *thrusts : Value(core::List{}));
    if (empty.empty()) return true;
    common::warning(this, QStringLiteral("Nonlinear Bending Data"), qtext(empty_thrusts_message(empty)));
    return false;
}

// True when bars are expected but their number is not usable. Sections where the question does not
// arise give false: no "num_bars" widget, a disabled one, the plain option, or a pattern other
// than "circle".
bool SectionEditorDialog::bar_count_missing() const {
    QWidget* w = access_.widget("num_bars");
    if (w == nullptr || !w->isEnabled()) return false;
    const core::Map& p = sec_.params;
    if (core::truthy_at(p, "plain_no_rebars") || text_or(p, "pattern", "circle") != "circle") return false;
    const Value* v = p.get("num_bars");
    if (v == nullptr || core::is_blank(v)) return true;
    const std::optional<double> n = rule_number(*v);
    if (!n || std::isnan(*n)) return true;
    // Fractions are cut off before the comparison: 0.9 becomes 0 and counts as missing, 1.2
    // becomes 1 and passes. Negative numbers count as missing too.
    return std::trunc(*n) <= 0.0;
}

// Collects the required fields that are zero or unreadable and lets the user decide. Unlike the
// other checks it can be overridden: choosing Save goes on with the values as they are.
bool SectionEditorDialog::validate_required() {
    const core::sections::TypeSpec& spec = core::sections::get(sec_.type_key);
    std::map<std::string, std::string> group_of;
    std::map<std::string, std::string> label_of;
    for (const auto& f : spec.fields) {
        // Fields without a group of their own are filed under GD, so the group filter below treats
        // them as members of it.
        group_of[f.key] = f.group.empty() ? std::string(core::sections::GD) : f.group;
        label_of[f.key] = f.label;
    }
    std::vector<std::string> listed;
    for (form_kit::FieldForm* form : access_.forms()) {
        for (const std::string& key : form->keys()) {
            const auto g = group_of.find(key);
            // Skips keys the section type does not define, groups that are not required and fields
            // for which zero is a proper value.
            if (g == group_of.end() || !is_one_of(REQUIRED_GROUPS, g->second) || is_one_of(ZERO_ALLOWED_FIELDS, key))
                continue;
            QWidget* w = form->widget(key);
            if (w == nullptr || !w->isEnabled()) continue;
            // isHidden is true for a row hidden itself, not for one that is merely inside a hidden
            // parent, so fields on a page not currently shown are still checked.
            if (QWidget* row = form->row_container(key); row != nullptr && row->isHidden()) continue;
            auto* edit = qobject_cast<NumericLineEdit*>(w);
            if (edit == nullptr) continue;
            const std::optional<double> x = edit->numeric_value(0.0);
            // A value of 0.5 passes; 0 and text that gives no number are listed.
            if (x && *x != 0.0) continue;
            const auto l = label_of.find(key);
            listed.push_back(l != label_of.end() ? l->second : key);
        }
    }
    if (listed.empty()) return true;
    const QMessageBox::StandardButton answer = common::show_message(
        {common::MessageKind::Warning, this, QStringLiteral("Incomplete section data"),
         qtext(required_fields_message(listed)), QMessageBox::Save | QMessageBox::Cancel, QMessageBox::Cancel});
    // Cancel is the default button, and any answer other than Save keeps the dialog open.
    return answer == QMessageBox::Save;
}

}  // namespace kelvara::ui::dialogs::section_editor
