// Decoding a list file: UTF-16 with a byte-order mark, UTF-8, or Windows-1252,
// as the system's editors and shells save text.
#include <cstdint>

#include "core/base/utf8.h"
#include "core/batch/batch.h"

namespace kelvara::core::batch {

namespace {

std::string from_utf16(std::string_view b, bool big_endian) {
    const auto unit = [&](std::size_t i) -> char32_t {
        const auto hi = static_cast<unsigned char>(b[big_endian ? i : i + 1]);
        const auto lo = static_cast<unsigned char>(b[big_endian ? i + 1 : i]);
        return static_cast<char32_t>((hi << 8) | lo);
    };
    std::string out;
    std::size_t i = 0;
    while (i + 1 < b.size()) {
        const char32_t u = unit(i);
        if (u < 0xD800 || u > 0xDFFF) {
            append_utf8(out, u);
            i += 2;
        } else if (u >= 0xDC00) {  // a low surrogate with no high one
            append_utf8(out, REPLACEMENT_CHARACTER);
            i += 2;
        } else if (i + 3 >= b.size()) {  // a high surrogate at the end: the rest is one fault
            append_utf8(out, REPLACEMENT_CHARACTER);
            return out;
        } else if (const char32_t u2 = unit(i + 2); u2 >= 0xDC00 && u2 <= 0xDFFF) {
            append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (u2 - 0xDC00));
            i += 4;
        } else {  // a high surrogate without its pair; the next unit stands alone
            append_utf8(out, REPLACEMENT_CHARACTER);
            i += 2;
        }
    }
    if (i < b.size()) append_utf8(out, REPLACEMENT_CHARACTER);  // an odd last byte
    return out;
}

// Windows-1252 at 0x80..0x9F; 0 marks the five bytes the code page leaves
// undefined. Every other byte is the Latin-1 character of its value.
constexpr char16_t CP1252_80[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

std::string from_cp1252(std::string_view b) {
    std::string out;
    out.reserve(b.size());
    for (char ch : b) {
        const auto c = static_cast<unsigned char>(ch);
        char32_t cp = c;
        if (c >= 0x80 && c <= 0x9F) cp = CP1252_80[c - 0x80] != 0 ? CP1252_80[c - 0x80] : REPLACEMENT_CHARACTER;
        append_utf8(out, cp);
    }
    return out;
}

}  // namespace

std::string decode(std::string_view raw_bytes) {
    if (raw_bytes.starts_with("\xFF\xFE")) return from_utf16(raw_bytes.substr(2), false);
    if (raw_bytes.starts_with("\xFE\xFF")) return from_utf16(raw_bytes.substr(2), true);
    std::string_view contents = raw_bytes;
    if (contents.starts_with("\xEF\xBB\xBF")) contents.remove_prefix(3);
    if (is_utf8(contents)) return std::string(contents);
    return from_cp1252(raw_bytes);
}

}  // namespace kelvara::core::batch
