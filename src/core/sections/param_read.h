// Lenient readers of section params, shared by the section computations of
// this module: they never fail on a value a user could have stored.
#pragma once

#include <string>
#include <string_view>

#include "core/base/value.h"

namespace kelvara::core::sections::detail {

// The truth value of a stored value: false for none, false, zero, and empty
// texts, lists and maps; true for everything else.
// The truth value of p[key], false when the key is missing.
bool flag(const Map& p, std::string_view key);

// p[key] as a real number for the geometry formulas: missing, none, zero,
// false, empty text and anything that does not convert read as 0.0.
double real_or_zero(const Map& p, std::string_view key);

// p[key] as text for keys such as an outline: an empty value reads as
// `if_empty`, a text as itself, anything else in its plain text form.
std::string text_or(const Map& p, std::string_view key, std::string_view if_empty);

}  // namespace kelvara::core::sections::detail
