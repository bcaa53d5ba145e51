// Readers of stored parameters with their defaults. The program's
// computations differ in what a missing, blank (None, false, zero, empty) or
// unreadable value means and whether it is an error, so each reader is named
// by what it does with those; the variants are not interchangeable.
//
//   reader               missing  blank       unreadable   too-large int
//   num_or               dflt     None->dflt  dflt         dflt
//                                 else value
//   num_nonzero_or       dflt     dflt        dflt         dflt
//   float_or             dflt     float()     error        OverflowError
//   float_blank_zero_or  dflt     0.0         error        OverflowError
//   float_nonblank_or    dflt     dflt        dflt         OverflowError
//   positive_or_none     none     none        none         OverflowError
//                        (and none for a number not above zero)
//   blank_zero_number    0.0      0.0         nullopt      by TooLarge
//
// py_float and py_int are the plain conversions of one value (no default).
//
// "error" is float()'s: ValueError for a text, TypeError for None, a list or
// a map.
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

// A value converted as a dynamic language's int() does: a truth value as
// 1/0, an integer as itself, a real truncated toward zero, a text only when
// it is a whole numeral ("3", " -7 ", "1_000"; not "3.0"). A text that is no
// whole numeral and a NaN are a ValueError, an infinity an OverflowError,
// another kind a TypeError. Unlike int(), the result is 64-bit: a value
// beyond that range is an OverflowError.
std::int64_t py_int(const Value& v);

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

// The truth value of p[key]; false when the key is missing.
inline bool truthy_at(const Map& p, std::string_view key) { return !is_blank(p.get(key)); }

// What a reader does with an integer beyond the range of a double.
enum class TooLarge {
    raise,       // OverflowError, as a plain float() conversion
    unreadable,  // as any other value that does not convert
};

// as_double, with an integer beyond the double range handled by `big`.
std::optional<double> number_of(const Value& v, TooLarge big);

// float() of p[key]; dflt only when the key is missing. A value that does
// not convert is refused naming the key and the value.
double float_or(const Map& p, std::string_view key, double dflt);

// As float_or, but a stored blank value reads as 0.0.
double float_blank_zero_or(const Map& p, std::string_view key, double dflt);

// dflt for a blank or unreadable value; an integer beyond the double range
// raises OverflowError.
double float_nonblank_or(const Map& p, std::string_view key, double dflt);

// An option entered as a positive number: nullopt when missing, blank,
// unreadable, not above zero or NaN, so that the caller's default applies.
// An integer beyond the double range raises OverflowError.
std::optional<double> positive_or_none(const Map& p, std::string_view key);

// A stored number for a check: blank (missing included) reads as 0.0, a
// value that does not convert as nullopt.
std::optional<double> blank_zero_number(const Map& p, std::string_view key, TooLarge big);

}  // namespace kelvara::core
