// One input widget per field specification, with a getter and a setter that
// speak the project's stored units; a numeric field shows and accepts
// display units.
#pragma once

#include <functional>
#include <string_view>

#include <QString>

#include "core/base/value.h"
#include "core/fieldspec/fieldspec.h"

class QWidget;

namespace kelvara::ui::form_kit {

// The least number of shown fields from which a form group may take two
// columns, and the cap in pixels on a form's label-column width.
inline constexpr int TWO_COLUMN_MIN = 8;
inline constexpr int LABEL_WIDTH_CAP = 250;

// A field's editor (made without a parent; the caller's layout takes it),
// its getter and its setter, valid while the editor lives.
struct FieldWidget {
    QWidget* widget = nullptr;
    std::function<core::Value()> get;
    std::function<void(const core::Value&)> set;
};

// The text shown after a field: the unit table's suffix of a quantity key,
// the key itself for a literal unit ("%"), empty for no unit.
QString unit_suffix(std::string_view system, std::string_view unit_key);

// The editor of f, showing value (a stored value), in unit system `system`.
// Throws ValueError for an "int" field whose limit is no whole number.
FieldWidget make_widget(const core::fieldspec::FieldSpec& f, const core::Value& value, std::string_view system);

}  // namespace kelvara::ui::form_kit
