// The cells the result views share: one value of a result row by position,
// a number in six significant digits, and an extra column of a row or the
// dash when the row has none.
#pragma once

#include <cstddef>
#include <string_view>

#include <QString>

#include "core/special/rows.h"
#include "drawing/common/number_text.h"

namespace kelvara::ui::dialogs::special_results {

inline const QString& dash() {
    static const QString d = QStringLiteral("\u2014");
    return d;
}

// The value at position i of a row; none beyond its end.
inline core::Value at(const core::special::TableEntry& e, std::size_t i) {
    const core::List& values = core::special::detail::entry_values(e);
    return i < values.size() ? values[i] : core::Value();
}

inline core::Value at(const core::special::SpecialResultRow& r, std::size_t i) {
    return i < r.size() ? r[i] : core::Value();
}

inline QString num6(const core::Value& v) { return drawing::common::fmt_num(v, ".6g"); }

// The plain value of an extra column, or null when the row has none.
inline const core::Value* extra_value(const core::special::TableEntry& e, std::string_view key) {
    const core::special::ExtraValue* x = core::special::detail::read_extra(e, key);
    return x == nullptr ? nullptr : std::get_if<core::Value>(x);
}

inline const core::Value* extra_value(const core::special::SpecialResultRow& r, std::string_view key) {
    const core::special::ExtraValue* x = r.get_extra(key);
    return x == nullptr ? nullptr : std::get_if<core::Value>(x);
}

template <class Row, class Format>
QString extra_text(const Row& e, std::string_view key, const Format& format) {
    const core::Value* v = extra_value(e, key);
    return v == nullptr ? dash() : format(*v);
}

}  // namespace kelvara::ui::dialogs::special_results
