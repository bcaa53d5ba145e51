/*
 * Turns short calls into FieldSpec values, which describe one row of a settings dialog, and reads
 * typed or chosen values back from a running one. SpecialSettingsDialog builds its widgets from
 * such specs in make_field; typed() and chosen() later find those widgets again by the attr given
 * here.
 */
#include "ui/dialogs/special_settings/field_builders.h"

#include <utility>

#include <QComboBox>

#include "core/units/units.h"
#include "ui/common/numeric_line_edit.h"

namespace kelvara::ui::dialogs::special_settings::field_builders {

FieldSpec choice(std::string attr, QString label, const ChoiceTable& table, Gate gate) {
    FieldSpec f;
    f.attr = std::move(attr);
    f.label = std::move(label);
    f.kind = FieldKind::choice;
    f.choices = table;
    f.gate = std::move(gate);
    return f;
}

// kind is left at FieldSpec's default, which has to be FieldKind::number for make_field to build a
// line edit.
FieldSpec number(std::string attr, QString label, NumberOptions o, Gate gate) {
    FieldSpec f;
    f.attr = std::move(attr);
    f.label = std::move(label);
    f.lo = o.lo;
    f.hi = o.hi;
    f.dim = std::move(o.dim);
    f.integer = o.integer;
    f.gate = std::move(gate);
    return f;
}

FieldSpec button(std::string attr, QString label, QString text, std::function<void(SpecialSettingsDialog&)> click,
                 Gate gate) {
    FieldSpec f;
    f.attr = std::move(attr);
    f.label = std::move(label);
    f.kind = FieldKind::button;
    f.text = std::move(text);
    f.on_click = std::move(click);
    f.gate = std::move(gate);
    return f;
}

FieldSpec boolean(std::string attr, QString label, Gate gate) {
    FieldSpec f;
    f.attr = std::move(attr);
    f.label = std::move(label);
    f.kind = FieldKind::boolean;
    f.gate = std::move(gate);
    return f;
}

QString unit_of(const core::Project& p, const char* quantity) {
    return QString::fromStdString(core::units::u(p.options.units, quantity));
}

QString with_unit(const char* text, const QString& unit) {
    return QString::fromUtf8(text) + QStringLiteral(" (") + unit + QStringLiteral(")");
}

// kind is captured by value because the click runs after this call has returned.
std::function<void(SpecialSettingsDialog&)> editor(ListKind kind) {
    return [kind](SpecialSettingsDialog& d) { edit_list_in_draft(d, kind); };
}

// The number is in the displayed unit, without the from_display conversion that read_field
// applies. A missing control, or one of another class, also gives 0.
double typed(const SpecialSettingsDialog& d, std::string_view attr) {
    const auto* edit = qobject_cast<const common::NumericLineEdit*>(d.control(attr));
    return edit == nullptr ? 0.0 : edit->numeric_value(0.0).value_or(0.0);
}

std::int64_t chosen(const SpecialSettingsDialog& d, std::string_view attr, std::int64_t fallback) {
    const auto* combo = qobject_cast<const QComboBox*>(d.control(attr));
    // currentData() is invalid when no item is selected, so an empty combo takes the fallback too.
    if (combo == nullptr || !combo->currentData().isValid()) return fallback;
    return combo->currentData().toLongLong();
}

}  // namespace kelvara::ui::dialogs::special_settings::field_builders
