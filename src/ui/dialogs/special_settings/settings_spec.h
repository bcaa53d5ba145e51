// The declarative description of a special-analysis settings dialog: an
// ordered list of bold sub-headings and fields, each field naming the
// setting it shows, its label, its kind and its options. One builder
// (settings_dialog.h) makes every settings dialog from such a list.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <QString>

#include "core/base/value.h"

namespace kelvara::ui::dialogs::special_settings {

class SpecialSettingsDialog;

enum class FieldKind { choice, boolean, button, number };

// The field and its label are enabled only while the controlling field (a
// choice or a check box of the same list) holds one of the allowed values:
// option values of a choice, true or false of a check box. A condition on a
// field the dialog lacks counts as met.
struct GateCondition {
    std::string attr;
    std::vector<core::Value> allowed;
};

struct FieldSpec {
    // Made in settings_spec.cpp: a dialog maker's list copies a field for
    // each entry, and those copies inlined cost its source seconds of
    // compile.
    FieldSpec();
    FieldSpec(const FieldSpec&);
    FieldSpec(FieldSpec&&) noexcept;
    FieldSpec& operator=(const FieldSpec&);
    FieldSpec& operator=(FieldSpec&&) noexcept;
    ~FieldSpec();

    // The setting of the project's special-analysis record (a button's names
    // the list its editor fills); also the field's key in the dialog.
    std::string attr;
    // Shown unchanged; the dialog makers write the unit suffix into it.
    QString label;
    FieldKind kind = FieldKind::number;
    // choice: (stored value, shown text) in display order.
    std::vector<std::pair<std::int64_t, QString>> choices;
    // Every condition must hold; empty: always enabled.
    std::vector<GateCondition> gate;
    // number: accepted bounds in the units shown; none: unbounded.
    std::optional<double> lo;
    std::optional<double> hi;
    // number: the quantity key the field converts by (stored values shown
    // in display units); empty: shown and taken as stored.
    std::string dim;
    // number: the value is stored as the nearest whole number.
    bool integer = false;
    // boolean: the tick state to start with instead of the stored setting.
    std::optional<bool> initial;
    // boolean: unticked and disabled, with reason as its tooltip. Such a box
    // stands for a setting that does not apply; its stored value is kept.
    bool disabled = false;
    QString reason;
    // button: the caption ("Edit…" when empty) and what a click does.
    QString text;
    std::function<void(SpecialSettingsDialog&)> on_click;
};

// A sub-heading (a text) or a field.
using SpecItem = std::variant<QString, FieldSpec>;
using SpecList = std::vector<SpecItem>;

// Shorthands for the dialog makers' lists.
inline GateCondition gate_on(std::string attr, std::vector<core::Value> allowed) {
    return {std::move(attr), std::move(allowed)};
}
inline std::vector<core::Value> ints(std::initializer_list<std::int64_t> values) {
    std::vector<core::Value> out;
    for (std::int64_t v : values) out.emplace_back(static_cast<long long>(v));
    return out;
}

}  // namespace kelvara::ui::dialogs::special_settings
