// Pieces shared by the number-text sources; not part of the public layer.
#pragma once

#include <string>

namespace kelvara::core::numtext_detail {

// True for the code points Python's str.isspace() accepts.
bool is_unicode_space(char32_t c);

// The text of a finite or non-finite real in one of the conversions e, E,
// f, F, g, G or r (shortest round-trip), as Python's float formatting core
// writes it: a leading '-' for a negative value (never for nan), no other
// sign; "inf"/"nan" (upper case for E, F, G). `alt` keeps the point and,
// for g, the trailing zeros; `add_dot_0` makes an integral r or g result
// keep ".0" and moves g to exponent form one digit earlier.
std::string float_body(double x, char conversion, int precision, bool alt, bool add_dot_0);

}  // namespace kelvara::core::numtext_detail
