// Pieces shared by the number-text sources; not part of the public layer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvara::core::numtext_detail {

// One code point decoded from UTF-8 text.
struct CodePoint {
    char32_t value;  // the code point; U+DC80..U+DCFF for an undecodable byte
    std::size_t size;  // bytes consumed (1 for an undecodable byte)
};

// Decodes the code point starting at text[pos] (pos < text.size()). A
// surrogate in its generalized three-byte form (ED A0..BF xx) decodes to
// itself; a byte that starts no sequence reads as U+DC00 + byte, the way
// undecodable file names are read elsewhere in the program.
CodePoint decode_utf8(std::string_view text, std::size_t pos);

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
