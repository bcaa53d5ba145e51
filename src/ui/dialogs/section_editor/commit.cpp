/*
 * Moves what the user typed from the editor's forms into the section's params, and stops before it
 * writes to them when a field is invalid. run() takes one snapshot of the field values and builds
 * a set of keys whose stored value must survive exactly; later steps take keys out of that set
 * when the old value no longer applies. Stored values are put back twice: before the dependent
 * pass, so that it computes from them, and after it, for the fields it left alone. The steps share
 * the dialog's params, original params and shadow values, so their order matters.
 */
#include "drawing/canvas/section_drawing/section_tables.h"
#include "ui/dialogs/section_editor/commit.h"

#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>

#include "core/base/lenient.h"
#include "core/catalog/bars.h"
#include "core/sections/derived_values.h"
#include "core/sections/section_list.h"
#include "ui/common/dialogs.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/dialogs/section_editor/editor_rules.h"
#include "ui/dialogs/section_editor/nonlinear_panel.h"
#include "ui/dialogs/section_editor/reinforcement.h"
#include "ui/dialogs/section_editor/section_editor_dialog.h"
#include "ui/form_kit/field_form.h"

namespace kelvara::ui::dialogs::section_editor {

using drawing::canvas::section_drawing::DERIVED_PROPERTIES;
using drawing::canvas::section_drawing::OPTIONAL_BOTTOM_KEYS;
using drawing::canvas::section_drawing::is_one_of;
using common::NumericLineEdit;
using core::Map;
using core::Value;
using form_kit::FieldForm;

namespace {

Value value_at(const Map& m, std::string_view key) {
    const Value* v = m.get(key);
    return v ? *v : Value();
}

// The row label of a field as the user reads it, without its colon; a
// bottom value is named after its top field.
QString field_name(const FieldForm& form, const std::string& key) {
    // A bottom field without a label of its own borrows the top one: "width_bottom" reads as the
    // label of "width" plus " (bottom)". With no label at all the key itself is the name.
    std::string top = key;
    bool bottom = false;
    if (form.row_label(key) == nullptr && key.size() > 7 && key.ends_with("_bottom")) {
        top = key.substr(0, key.size() - 7);
        bottom = true;
    }
    QString name = QString::fromStdString(key);
    if (const QLabel* label = form.row_label(top)) {
        name = label->text();
        if (name.endsWith(u':')) name.chop(1);
    }
    return bottom ? name + QStringLiteral(" (bottom)") : name;
}

}  // namespace

QWidget* EditCommit::first_invalid_field() const {
    for (FieldForm* form : d_.access_.forms()) {
        if (form->validate(false)) continue;
        for (const std::string& key : form->keys()) {
            auto* edit = qobject_cast<NumericLineEdit*>(form->widget(key));
            if (edit != nullptr && edit->isEnabled() && !edit->validate_value(false)) return edit;
        }
        // The form fails but none of its enabled numeric fields does. The form itself is returned,
        // since run() stops only on a non-null result.
        return form;
    }
    return nullptr;
}

void EditCommit::report_blocked(QWidget* field) {
    QString name;
    for (FieldForm* form : d_.access_.forms())
        for (const std::string& key : form->keys())
            if (form->widget(key) == field) name = field_name(*form, key);
    if (auto* edit = qobject_cast<NumericLineEdit*>(field)) edit->validate_value(true);
    if (d_.status_ == nullptr) return;
    d_.status_->setText(QStringLiteral("%1 holds an invalid value: no edit is stored until it is corrected.").arg(name));
    d_.status_->show();
}

void EditCommit::run() {
    // DependentPass::run() holds applying_ while it writes into fields, so a commit started by one
    // of those writes ends here and cannot store a half-updated form.
    if (d_.applying_) return;
    // Comes before the check and the snapshot, so that the computed area is checked and stored
    // like a typed one.
    fill_custom_bar_area();

    if (QWidget* invalid = first_invalid_field()) {
        report_blocked(invalid);
        return;
    }
    if (d_.status_ != nullptr) {
        d_.status_->clear();
        d_.status_->hide();
    }

    // Stays as it was before the pass; unchanged_by_pass() later compares the fields with it to
    // see which ones the pass rewrote.
    const Map values = d_.access_.all_values();
    const Map& original = d_.original_params_;
    std::set<std::string> untouched = shown_rounded(values);
    const std::set<std::string> absent_optional = emptied_bottoms(values);

    Map& p = d_.sec_.params;
    // Must be read before the loop below overwrites the pattern.
    const std::string old_pattern = text_or(p, "pattern", "circle");
    for (const auto& [k, v] : values) p.set(k, v);
    d_.rebar_->copy_auto_layout(old_pattern);

    // These steps only shrink the set, and they have to do so before the restore below, which
    // would otherwise bring back the figures of an earlier bar or the section's own reinforcement.
    forget_earlier_choices(untouched);
    bundle_rules(p, d_.shadow_);
    continue_from_above(untouched);
    // The pass must calculate with the stored 12.3456789 and not with the 12.3457 a field may
    // show. Derived properties are left out here because the pass may work them out anew.
    for (const std::string& k : untouched)
        if (!is_one_of(DERIVED_PROPERTIES, k)) d_.sec_.params.set(k, original.at(k));

    d_.apply_input_logic();

    untouched = unchanged_by_pass(untouched, values);
    // The strand size is also compared in the params: if the pass chose another one there, the old
    // size must not return.
    if (value_at(d_.sec_.params, "strand_size") != value_at(values, "strand_size")) untouched.erase("strand_size");
    for (const std::string& k : untouched) d_.sec_.params.set(k, original.at(k));
    // An emptied bottom value goes, unless it is a property that the pass has
    // just derived (the bottom inertia of a tapered outline).
    for (const std::string& k : absent_optional) {
        const Value* now = d_.sec_.params.get(k);
        if (is_one_of(DERIVED_PROPERTIES, k) && now != nullptr && !counts_empty(*now)) continue;
        d_.sec_.params.erase(k);
    }

    if (d_.nonlinear_panel_ != nullptr) {
        const std::string kind = text_or(d_.sec_.params, "mphi_type", "m_vs_phi");
        // Columns are rebuilt only on a real change of kind; while no earlier kind is recorded,
        // nothing happens here.
        if (d_.last_mphi_type_ && *d_.last_mphi_type_ != kind) {
            d_.last_mphi_type_ = kind;
            d_.nonlinear_panel_->refresh_columns();
        }
    }
    if (d_.ps_refresh_) d_.ps_refresh_();
}

void EditCommit::fill_custom_bar_area() {
    FieldAccess& access = d_.access_;
    auto* manual = qobject_cast<QCheckBox*>(access.widget("bar_area_manual"));
    auto* size = qobject_cast<QComboBox*>(access.widget("bar_size"));
    auto* dia = qobject_cast<NumericLineEdit*>(access.widget("bar_dia"));
    if (manual != nullptr && !manual->isChecked() && size != nullptr &&
        choice_data(*size, size->currentIndex()) == Value("custom") && dia != nullptr && dia->validate_value(false)) {
        // Area of a full circle: a diameter of 2 gives 3.1416. An invalid diameter never gets this
        // far, so the area field then keeps its value.
        const double d = dia->numeric_value(0.0).value_or(0.0);
        access.set_field("bar_area", Value(M_PI * d * d / 4.0));
    }
}

std::set<std::string> EditCommit::shown_rounded(const Map& values) const {
    const Map& original = d_.original_params_;
    std::set<std::string> untouched;
    for (const auto& [k, v] : values) {
        const Value* initial = d_.initial_form_values_.get(k);
        const Value* stored = original.get(k);
        // All conditions must hold: the field still shows what it showed at first, a stored value
        // exists that is not text, and the two differ by rounding alone. Stored 1.23456789 shown
        // as 1.23457 qualifies; a field changed to 1.3 does not.
        if (initial != nullptr && *initial == v && stored != nullptr && !stored->is_text() && only_rounding(*stored, v))
            untouched.insert(k);
    }
    return untouched;
}

std::set<std::string> EditCommit::emptied_bottoms(const Map& values) const {
    const Map& original = d_.original_params_;
    std::set<std::string> absent_optional;
    for (std::string_view key : OPTIONAL_BOTTOM_KEYS) {
        const Value* v = values.get(key);
        if (v == nullptr || !counts_empty(*v)) continue;
        const Value* stored = original.get(key);
        // A key the section never had is listed too, so the zero or blank written by run() does
        // not stay behind as a new param. A stored zero is not listed and remains.
        if (stored == nullptr || !counts_empty(*stored)) absent_optional.insert(std::string(key));
    }
    return absent_optional;
}

void EditCommit::forget_earlier_choices(std::set<std::string>& untouched) {
    Map& p = d_.sec_.params;
    const Map& old = d_.shadow_;
    if (value_at(p, "bar_size") != value_at(old, "bar_size")) {
        untouched.erase("bar_area");
        untouched.erase("bar_dia");
    }
    // A size found in the custom catalogue takes its area and diameter from there, so the figures
    // stored at opening are not put back even when the size is unchanged.
    if (BarLookup(*d_.catalogue()).custom_bar(core::catalog::key_text(value_at(p, "bar_size"))) != nullptr) {
        untouched.erase("bar_area");
        untouched.erase("bar_dia");
    }
    for (const core::sections::ImportedFigures& f : core::sections::IMPORTED_FIGURES()) {
        if (value_at(p, f.source) == value_at(old, f.source)) continue;
        for (std::string_view key : f.figures) p.erase(key);
    }
    // The area follows from the diameter here, so the stored one must not replace it.
    if (value_at(p, "bar_size") == Value("custom") && !core::truthy_at(p, "bar_area_manual")) untouched.erase("bar_area");
}

void EditCommit::continue_from_above(std::set<std::string>& untouched) {
    if (!core::truthy_at(d_.sec_.params, "continue_above") || !d_.above_) return;
    const Map above = *d_.above_;
    for (const std::string& key : core::sections::CONTINUED_REINFORCEMENT_KEYS()) {
        const Value* v = above.get(key);
        // A key the section above lacks leaves this section's own value in place.
        if (v == nullptr) continue;
        d_.sec_.params.set(key, *v);
        if (key != "rebar_layout") d_.access_.set_field(key, *v);
        untouched.erase(key);
    }
}

std::set<std::string> EditCommit::unchanged_by_pass(const std::set<std::string>& keys, const Map& values) const {
    const Map now = d_.access_.all_values();
    std::set<std::string> out;
    for (const std::string& k : keys) {
        const Value* v = values.get(k);
        const Value* n = now.get(k);
        if (v == nullptr) continue;
        // A field that no longer exists after the pass counts as unchanged, so its stored value is
        // still restored.
        if (n == nullptr || *n == *v) out.insert(k);
    }
    return out;
}

void EditCommit::bundle_rules(Map& p, const Map& old) {
    if (d_.access_.widget("bundle") == nullptr) return;
    const std::string bs = text_or(p, "bar_size", "");
    // The last pair seen decides, or the shadow values while none is recorded. A section opened
    // with a 3-bar bundle of a refused size therefore keeps it until the size or bundle changes.
    const std::pair<std::string, std::string> before =
        d_.last_bundle_.value_or(std::make_pair(text_or(old, "bundle", ""), text_or(old, "bar_size", "")));
    // Only the switch to a custom bar resets the bundle; when the shadow values already hold
    // "custom", a bundle chosen for it stays.
    if (bs == "custom" && bs != text_or(old, "bar_size", "") && text_or(p, "bundle", "single") != "single") {
        p.set("bundle", Value("single"));
        d_.access_.set_field("bundle", Value("single"));
    } else if (text_or(p, "bundle", "") == "b3" && core::catalog::bar_refuses_bundle3(bs) &&
               before != std::make_pair(std::string("b3"), bs)) {
        p.set("bundle", Value("b2"));
        d_.access_.set_field("bundle", Value("b2"));
        common::warning(&d_, QStringLiteral("Bar/Bundle Options"),
                        QStringLiteral("Bars of this size cannot be grouped in 3-bar bundles.\n\nThe bundle option "
                                       "has been changed to 2-bar bundles."));
    }
    // Recorded after the correction: a refused "b3" is remembered as "b2", so choosing "b3" again
    // is corrected and reported again.
    d_.last_bundle_ = std::make_pair(text_or(d_.sec_.params, "bundle", ""), bs);
}

}  // namespace kelvara::ui::dialogs::section_editor
