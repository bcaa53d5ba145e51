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
//   [[fill]align][sign][#][0][width][,|iteration][.precision][type]
// with type one of e E f F g G n % or none (none behaves as repr_float when
// no precision is given, as "g" with at least one decimal otherwise; n is g),
// as used by texts such as ".6g", ",.4g", ".3f", ">10.2f", "+.2e". Correctly
// rounded from the exact binary value (ties to even). A leading 0 before the
// width pads with zeros after the sign, grouping the padding too
// ("09," gives 0,001,234). Throws ValueError for a specification it cannot
// apply, with Python's message.
std::string format_float(double x, std::string_view spec);

// printf-style conversion of one real: "%.4E", "%.14E", "%g", "%8.3f", "%d"
// (truncates toward zero; OverflowError for an infinity, ValueError for
// nan), "%s"/"%r" (repr_float), the flags - + space 0 #. Literal text and
// "%%" may surround the one conversion ("%.2f m"). Throws ValueError for a
// conversion it does not know, TypeError when the text holds no conversion
// or more than one.
std::string printf_float(std::string_view conversion, double x);

// Integers in decimal, with the same specification grammar as format_float
// (types d, n or none; "," or "iteration" grouping; width and fill). A real type (e, f, g,
// %) converts the integer to a real first.
std::string format_int(std::int64_t i, std::string_view spec = "");

// --- Rounding -------------------------------------------------------------

// Round to ndigits decimals (negative: tens, hundreds, ...), ties to even on
// the exact binary value, as Python's round(x, n). Non-finite values pass;
// a result beyond the double range throws OverflowError.
double round_half_even(double x, int ndigits);

// Round to an integer, ties to even; throws OverflowError for inf and for a
// result outside the 64-bit range, ValueError for nan.
std::int64_t round_to_int(double x);

// --- Integer division -----------------------------------------------------

// Division and remainder that floor toward minus infinity; the remainder
// takes the divisor's sign (for reals too, as Python's %). A zero divisor
// throws ZeroDivisionError; the one 64-bit quotient that does not fit
// (INT64_MIN // -1) throws OverflowError.
std::int64_t floor_div(std::int64_t a, std::int64_t b);
std::int64_t floor_mod(std::int64_t a, std::int64_t b);
double floor_div(double a, double b);
double floor_mod(double a, double b);

// --- Reading --------------------------------------------------------------

// The decimal reading of a text as a real: white space around it ignored;
// optional sign; digits with at most one decimal point and at least one
// digit; optional exponent (e or E, optional sign, digits); single
// underscores between two digits; the words inf, infinity, nan in any case
// with an optional sign. Nothing else (no hex, inner blanks, commas, no
// digits other than ASCII ones). The white space trimmed is strip()'s except
// U+001C..U+001F, which the number grammars keep (as Python's float()).
// Returns nullopt when the text is no number. A value too large for a double
// reads as an infinity (as strtod).
std::optional<double> parse_float(std::string_view text);

// The integer reading of a text: white space around it, an optional sign,
// decimal digits with single underscores between digits (leading zeros
// allowed). Returns an Int or BigInt Value, or nullopt when the text is no
// integer ("3.0" is none). White space as for parse_float.
std::optional<Value> parse_int(std::string_view text);

// Unicode white space as Python's str.strip() trims it (ASCII blanks and
// U+001C..U+001F, NEL, NBSP, the U+2000 block, line and paragraph
// separators, ...), on UTF-8 text.
std::string_view strip(std::string_view text);

// --- Literal form ---------------------------------------------------------

// Quoted literal of a text: single quotes unless the text holds a single
// quote and no double quote; backslash escapes for the quote, backslash,
// \n \r \t, other control characters as \xNN, printable non-ASCII raw.
// Non-printable code points (C1 controls, format characters, separators
// other than the blank, private use, surrogates) are escaped as \xNN,
// \uNNNN or \UNNNNNNNN. A surrogate stored in its generalized UTF-8 form
// (ED A0..BF xx) shows as \udNNN; a byte that starts no UTF-8 sequence as
// \udcNN, the code point it is read as.
std::string repr_text(std::string_view text);

// A text as a console shows it: every code point the literal form escapes
// written as there (\n, \t, \x1b, \u200b, ...), everything else, quotes and
// backslashes included, as it stands; no quotes around it. With
// keep_line_feeds a line feed stays one (a whole reply's lines).
std::string shown_text(std::string_view text, bool keep_line_feeds = false);

// Literal form of any Value: None, True, False, integers in decimal, reals
// by repr_float, texts by repr_text, lists as [1, 'a'], maps as {'k': 1}.
std::string repr(const Value& v);

// The plain text form: a text unchanged, everything else as repr().
std::string str(const Value& v);

}  // namespace kelvara::core
