// Lenient readers of stored parameters. Section and soil computations never
// fail on a missing or odd parameter: they read it with a default. Two
// variants exist and are not interchangeable, so each is named by what it
// does with a stored zero.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/base/value.h"

namespace kelvara::core {

// A value as a double the way a plain conversion reads it: a real, an
// integer, a truth value (1/0), or a text by the decimal reading (infinity
// and NaN words included). nullopt for None, lists, maps, unreadable texts
// and integers beyond the double range.
std::optional<double> as_double(const Value& v);

// A value converted as a dynamic language's float() does: numbers (true as
// 1.0) and texts by the decimal reading. A text that is no number is a
// ValueError, another kind a TypeError, an integer beyond the double range
// an OverflowError.
double py_float(const Value& v);

// The number stored under key; the default when the key is missing, None,
// an empty text or unreadable. A stored zero stays zero.
double num_or(const Map& p, std::string_view key, double dflt);

// As num_or, but a blank value (zero, false, empty text, empty list) also
// takes the default: "a value that was never really entered".
double num_nonzero_or(const Map& p, std::string_view key, double dflt);

// A stored whole-number setting: truncated toward zero; missing, None, zero
// or unreadable give dflt.
std::int64_t int_or(const Map& p, std::string_view key, std::int64_t dflt = 0);

// Blank: missing, None, false, zero, an empty text or an empty list.
bool is_blank(const Value* v);

}  // namespace kelvara::core
