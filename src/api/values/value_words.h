// How the command language reads a given value as a yes or no, a number or
// a whole number, and how it prints a number in a reply. Values are read
// leniently (yes/no words, a decimal comma) and judged strictly: thousands
// separators, infinities and fractions where a whole number is wanted are
// refused, and a truth value is never taken as a number. Every refusal is a
// CommandError quoting the value as it was given.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/numtext.h"
#include "core/base/value.h"

namespace kelvara::api {

// The text form of a value inside a message: a text unchanged, numbers in
// shortest form (2.0, 1e-05), True, False, None, lists and maps as literals.
inline std::string text_form(const core::Value& v) { return core::str(v); }

// A truth value, an integer or real equal to 0 or 1, or a yes or no word
// (trimmed, any letter case); otherwise "Expected yes/no, got '...'.".
bool read_bool(const core::Value& v);

// A finite real: an integer or real as it is, a text read with a point or
// a single decimal comma. Refuses truth values, thousands separators (a
// lone comma before exactly three digits, as in 40,000, is refused too,
// naming both of its readings), unreadable texts and anything not finite,
// including integers beyond the range of a double.
double read_float(const core::Value& v);

// A whole number: read_float, then no fractional part. A whole number
// beyond the 64-bit range is refused as no whole number the program holds.
std::int64_t read_int(const core::Value& v);

// A number for a text reply, formatted by `spec` (".6g" by default); none
// gives an em dash and anything that is no number its text form. An
// integer beyond the range of a double throws core::OverflowError.
std::string number_text(const core::Value& x, std::string_view spec = ".6g");

}  // namespace kelvara::api
