// Tests of single values shared by the rules: number readings and the
// equality of the original rule set, in which numbers of different kinds
// compare by value and a truth value counts as 0 or 1.
#pragma once

#include <optional>

#include "core/base/value.h"

namespace kelvara::core::input_validation::detail {

// An integer or a real (never a truth value) as a double; nullopt for any
// other value and for an integer beyond the double range.
std::optional<double> number_as_double(const Value& v);

// number_as_double, or for a text its decimal reading (blanks around it,
// the words inf, infinity and nan included; a value beyond the double range
// reads as an infinity).
std::optional<double> read_double(const Value& v);

// An integer or a real, not a truth value, whose value as a double is finite.
bool is_real_number(const Value& v);

// Equality of values across the number kinds: 3 == 3.0, true == 1, exactly
// (an integer equals a real only when the real holds that very integer).
// Texts, lists and maps compare item by item; a number never equals a text.
bool py_equal(const Value& a, const Value& b);

// Exact order of a number (integer or real, truth values as 0 and 1)
// against a finite double: negative, zero or positive.
int compare_to(const Value& number, double limit);

}  // namespace kelvara::core::input_validation::detail
