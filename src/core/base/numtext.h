// Number text: every conversion between numbers and text that users see.
//
// The rules are those of the file formats and replies: shortest round-trip
// text of a real, correctly rounded fixed/exponent/general forms, rounding
// half to even on the exact binary value, and the text grammars for reading
// reals and integers. All functions are pure and thread-safe; none depends
// on the C locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/value.h"

namespace kelvara::core {

// --- Writing reals --------------------------------------------------------

// Shortest round-trip text: "10.0", "0.1", "1e-05", "1e+16", "1.5e+300",
// "inf", "-inf", "nan". Positional with at least one decimal when the
// decimal exponent is from -4 to 15, exponent form (sign, two digits at
// least) otherwise. The digits come from std::to_chars.
std::string repr_float(double x);

// Format one real by a format specification of the form
//   [[fill]align][sign][,|_][0][width][.precision][type]
// with type one of e E f F g G % or none (none behaves as repr_float when no
// precision is given, as "g" with at least one decimal otherwise), as used
// by texts such as ".6g", ",.4g", ".3f", ">10.2f", "+.2e". Correctly rounded
// from the exact binary value (ties to even). Throws ValueError for a
// specification it cannot apply.
std::string format_float(double x, std::string_view spec);

// printf-style conversion of one real: "%.4E", "%.14E", "%g", "%8.3f", "%d"
// (truncates toward zero), the flags - + space 0 #. Throws ValueError for a
// conversion it does not know.
std::string printf_float(std::string_view conversion, double x);

// Integers in decimal, with the same specification grammar as format_float
// (types d, n or none; "," grouping; width and fill). A real type (e, f, g,
// %) converts the integer to a real first.
std::string format_int(std::int64_t i, std::string_view spec = "");

// --- Rounding -------------------------------------------------------------

// Round to ndigits decimals (negative: tens, hundreds, ...), ties to even on
// the exact binary value, as Python's round(x, n). Non-finite values pass.
double round_half_even(double x, int ndigits);

// Round to an integer, ties to even; throws OverflowError for inf, ValueError for nan.
std::int64_t round_to_int(double x);

// --- Integer division -----------------------------------------------------

// Division and remainder that floor toward minus infinity.
std::int64_t floor_div(std::int64_t a, std::int64_t b);
std::int64_t floor_mod(std::int64_t a, std::int64_t b);
double floor_div(double a, double b);
double floor_mod(double a, double b);

// --- Reading --------------------------------------------------------------

// The decimal reading of a text as a real: white space around it ignored;
// optional sign; digits with at most one decimal point and at least one
// digit; optional exponent (e or E, optional sign, digits); single
// underscores between two digits; the words inf, infinity, nan in any case
// with an optional sign. Nothing else (no hex, inner blanks, commas).
// Returns nullopt when the text is no number. A value too large for a double
// reads as an infinity (as strtod).
std::optional<double> parse_float(std::string_view text);

// The integer reading of a text: white space around it, an optional sign,
// decimal digits with single underscores between digits. Returns an Int or
// BigInt Value, or nullopt when the text is no integer ("3.0" is none).
std::optional<Value> parse_int(std::string_view text);

// Unicode white space as the text grammars trim it (ASCII blanks, NBSP,
// the U+2000 block, line and paragraph separators, ...), on UTF-8 text.
std::string_view strip(std::string_view text);

// --- Literal form ---------------------------------------------------------

// Quoted literal of a text: single quotes unless the text holds a single
// quote and no double quote; backslash escapes for the quote, backslash,
// \n \r \t, other control characters as \xNN, printable non-ASCII raw.
std::string repr_text(std::string_view text);

// Literal form of any Value: None, True, False, integers in decimal, reals
// by repr_float, texts by repr_text, lists as [1, 'a'], maps as {'k': 1}.
std::string repr(const Value& v);

// The plain text form: a text unchanged, everything else as repr().
std::string str(const Value& v);

}  // namespace kelvara::core
