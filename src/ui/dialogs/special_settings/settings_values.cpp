/*
 * Reads, writes and compares special-analysis settings by name through the record's reflection
 * table, and turns stored values into field text. Reading and writing both go through field_of,
 * where an unknown name becomes a KeyError. values_differ and with_values take the same kind of
 * map: one tells whether some entry departs from the record, the other applies the entries to a
 * copy.
 */
#include "ui/dialogs/special_settings/settings_values.h"

#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <string>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/project/reflect.h"
#include "core/units/units.h"
#include "drawing/common/number_text.h"

namespace kelvara::ui::dialogs::special_settings {

namespace {

using core::project::ConstRecordRef;
using core::project::RecordRef;
using core::project::Reflect;

const core::project::FieldInfo& field_of(std::string_view attr) {
    const core::project::FieldInfo* f = Reflect<core::SpecialAnalyses>::info().field(attr);
    if (f == nullptr) throw core::KeyError("'" + std::string(attr) + "'");
    return *f;
}

// A number, a truth value counting as 0 or 1; none for anything else.
std::optional<double> number_of(const core::Value& v) {
    if (v.is_bool()) return v.as_bool() ? 1.0 : 0.0;
    if (!v.is_number()) return std::nullopt;
    // A failing conversion becomes none, so stored_text falls back to the value's plain text
    // instead of throwing while a dialog is built.
    try {
        return v.to_double();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

bool has_setting(std::string_view attr) { return Reflect<core::SpecialAnalyses>::info().field(attr) != nullptr; }

core::Value setting_value(const core::SpecialAnalyses& sp, std::string_view attr) {
    return field_of(attr).get(ConstRecordRef(sp));
}

void set_setting(core::SpecialAnalyses& sp, std::string_view attr, const core::Value& v) {
    field_of(attr).set(RecordRef(sp), v);
}

// Stops at the first difference, so a later entry with an unknown name goes unnoticed then; an
// empty map gives false.
bool values_differ(const core::Map& values, const core::SpecialAnalyses& sp) {
    for (const auto& [attr, v] : values)
        if (!core::project::same_saved(v, setting_value(sp, attr), core::project::Alike::by_value)) return true;
    return false;
}

// sp is taken by value: a KeyError halfway through the map leaves the caller's record untouched.
core::SpecialAnalyses with_values(core::SpecialAnalyses sp, const core::Map& values) {
    for (const auto& [attr, v] : values) set_setting(sp, attr, v);
    return sp;
}

std::int64_t round_half_even(double x) {
    // NaN would fail both range tests below and reach the cast, which is undefined for it.
    if (std::isnan(x)) return 0;
    constexpr double LIMIT = 9.2233720368547748e18;
    if (x >= LIMIT) return std::numeric_limits<std::int64_t>::max();
    if (x <= -LIMIT) return std::numeric_limits<std::int64_t>::min();
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return static_cast<std::int64_t>(std::nearbyint(x));
}

core::List list_normal_form(const core::Value& v) {
    core::List out;
    if (!v.is_list()) return out;
    for (const core::Value& item : v.as_list()) out.push_back(item.is_list() ? core::Value(item.as_list()) : item);
    return out;
}

// A stored none and an edited empty list both normalise to an empty list, so that pair is no
// change.
bool list_changed(const core::Value& stored, const core::Value& edited) {
    return !core::project::same_saved(core::Value(list_normal_form(stored)), core::Value(list_normal_form(edited)),
                                      core::project::Alike::by_value);
}

QString stored_text(const core::Value& v, std::string_view units, std::string_view dim, bool blank_project) {
    if (blank_project || v.is_none()) return {};
    std::optional<double> number;
    if (v.is_text()) {
        // A text that parses joins the number path and is converted for display like a stored
        // number.
        number = core::parse_float(v.as_text());
        if (!number) return QString::fromStdString(v.as_text());
    } else {
        number = number_of(v);
        if (!number) return QString::fromStdString(core::str(v));
    }
    if (std::isnan(*number)) return {};
    const double shown = dim.empty() ? *number : core::units::to_display(units, dim, *number);
    return drawing::common::fmt_num(core::Value(shown), "g");
}

}  // namespace kelvara::ui::dialogs::special_settings
