// The values a special-analysis settings dialog reads and writes, without
// widgets: the settings of the project's record by name, the map of new
// values that OK builds, the change test and the write of that map, the
// lists of the list editors in their normal form, and the texts a field
// first shows. Everything here works on copies the caller hands in.
#pragma once

#include <cstdint>
#include <string_view>

#include <QString>

#include "core/base/value.h"
#include "core/project/records.h"
#include "core/project/same_saved.h"

namespace kelvara::ui::dialogs::special_settings {

// Whether the settings record has a setting of that name.
bool has_setting(std::string_view attr);
// The stored form of a setting (numbers that were given as whole numbers
// stay whole). Throws KeyError for a name the record lacks.
core::Value setting_value(const core::SpecialAnalyses& sp, std::string_view attr);
// Writes one setting; KeyError for a name the record lacks.
void set_setting(core::SpecialAnalyses& sp, std::string_view attr, const core::Value& v);

// Whether some entry of values differs from the setting of that name.
bool values_differ(const core::Map& values, const core::SpecialAnalyses& sp);
// sp with every entry of values set in map order.
core::SpecialAnalyses with_values(core::SpecialAnalyses sp, const core::Map& values);

// The nearest whole number, an exact half going to the even neighbour.
// Values beyond the 64-bit range are clamped to its ends.
std::int64_t round_half_even(double x);

// A list setting in its normal form: a new list of its items, each list
// item copied one level deep; none or a non-list reads as empty.
core::List list_normal_form(const core::Value& v);
// Whether storing edited over stored is a change (normal forms compared
// by value).
bool list_changed(const core::Value& stored, const core::Value& edited);

// The text a number field first shows for a stored value: empty for the
// blank start-up project, for none and for NaN; otherwise the number in the
// general display form, converted for display by dim (a quantity key; empty
// for none) in the unit system given. A text that is no number shows as it
// is.
QString stored_text(const core::Value& v, std::string_view units, std::string_view dim, bool blank_project);

}  // namespace kelvara::ui::dialogs::special_settings
