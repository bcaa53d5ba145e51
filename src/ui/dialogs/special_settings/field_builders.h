// The shorthands with which the special-analysis dialog makers write their
// field lists, and what their hooks read back from a dialog's controls.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "core/project/records.h"
#include "ui/dialogs/special_settings/list_editors.h"
#include "ui/dialogs/special_settings/settings_spec.h"
#include "ui/dialogs/special_settings/special_dialogs.h"

namespace kelvara::ui::dialogs::special_settings::field_builders {

using Gate = std::vector<GateCondition>;

FieldSpec choice(std::string attr, QString label, const ChoiceTable& table, Gate gate = {});

struct NumberOptions {
    std::optional<double> lo;
    std::optional<double> hi;
    std::string dim;
    bool integer = false;
};

FieldSpec number(std::string attr, QString label, NumberOptions o = {}, Gate gate = {});
FieldSpec button(std::string attr, QString label, QString text, std::function<void(SpecialSettingsDialog&)> click,
                 Gate gate = {});
FieldSpec boolean(std::string attr, QString label, Gate gate = {});

// The unit suffix of a quantity in the project's unit system.
QString unit_of(const core::Project& p, const char* quantity);
// "text (unit)".
QString with_unit(const char* text, const QString& unit);
// A button's click that edits the list of that kind in the dialog's draft.
std::function<void(SpecialSettingsDialog&)> editor(ListKind kind);

// A number field's typed value; 0 for a blank or unreadable text.
double typed(const SpecialSettingsDialog& d, std::string_view attr);
// A choice's current value; fallback when the field has none.
std::int64_t chosen(const SpecialSettingsDialog& d, std::string_view attr, std::int64_t fallback);

}  // namespace kelvara::ui::dialogs::special_settings::field_builders
