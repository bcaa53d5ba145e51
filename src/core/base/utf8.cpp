// The UTF-8 decoder of the whole program.
#include "core/base/utf8.h"

namespace kelvara::core {

namespace {

// Only the second byte's range depends on the first; later bytes are always 80..BF.
struct Lead {
    std::size_t length;          // 0: the byte starts no sequence
    unsigned char low, high;     // the range of the second byte
};

// The ED test must come before the E1..EF range, which takes ED when surrogates are allowed.
Lead lead_of(unsigned char b, bool surrogates) {
    if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
    if (b == 0xE0) return {3, 0xA0, 0xBF};  // no overlong form
    if (b == 0xED && !surrogates) return {3, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
    if (b == 0xF0) return {4, 0x90, 0xBF};  // no overlong form
    if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
    if (b == 0xF4) return {4, 0x80, 0x8F};  // nothing beyond U+10FFFF
    return {0, 0, 0};
}

// Without replace the size is 1 whatever the stretch, so the following bytes are decoded afresh.
// E9 becomes U+DCE9.
Utf8Char fault(unsigned char first, std::size_t stretch, Utf8Fault why, const Utf8Options& options) {
    if (options.replace) return {REPLACEMENT_CHARACTER, stretch, why};
    return {static_cast<char32_t>(0xDC00 + first), 1, why};
}

}  // namespace

Utf8Char decode_utf8(std::string_view text, std::size_t pos, Utf8Options options) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[pos + k]); };
    const unsigned char b0 = byte(0);
    if (b0 < 0x80) return {b0, 1, Utf8Fault::none};
    const Lead lead = lead_of(b0, options.surrogates);
    if (lead.length == 0) return fault(b0, 1, Utf8Fault::invalid_start, options);
    // The shift leaves the payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. E2 82 AC goes
    // 0x2, 0x82, 0x20AC.
    char32_t cp = b0 & (0x7F >> lead.length);
    for (std::size_t k = 1; k < lead.length; ++k) {
        if (pos + k >= text.size()) return fault(b0, k, Utf8Fault::cut_short, options);
        const unsigned char b = byte(k);
        const bool in_range = k == 1 ? b >= lead.low && b <= lead.high : (b & 0xC0) == 0x80;
        // k counts the bytes accepted so far; the offending one is left out, as it may start a
        // character. With replace, E2 82 41 gives one fault of size 2, then A.
        if (!in_range) return fault(b0, k, Utf8Fault::invalid_continuation, options);
        cp = (cp << 6) | (b & 0x3F);
    }
    return {cp, lead.length, Utf8Fault::none};
}

Utf8Char decode_utf8_before(std::string_view text, std::size_t end, Utf8Options options) {
    // Keeps the decoder from reading past `end`; as end is at least 1, end - 1 below cannot wrap.
    text = text.substr(0, end);
    // A character is at most four bytes: its first byte is within the last
    // four, before its continuation bytes.
    std::size_t start = end - 1;
    while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    const Utf8Char c = decode_utf8(text, start, options);
    // In "A" followed by 80, the walk back reaches A, whose character ends one byte early, so 80
    // is read alone.
    if (start + c.size == end) return c;
    return decode_utf8(text, end - 1, options);
}

bool is_utf8(std::string_view text, Utf8Options options) {
    options.replace = false;
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char c = decode_utf8(text, i, options);
        if (!c.ok()) return false;
        i += c.size;
    }
    return true;
}

std::string utf8_replacing(std::string_view bytes) {
    std::string out;
    // Only a first guess: a one-byte fault grows to the three bytes of U+FFFD.
    out.reserve(bytes.size());
    const Utf8Options options{.surrogates = false, .replace = true};
    for (std::size_t i = 0; i < bytes.size();) {
        const Utf8Char c = decode_utf8(bytes, i, options);
        if (c.ok()) out.append(bytes.substr(i, c.size));
        else append_utf8(out, REPLACEMENT_CHARACTER);
        i += c.size;
    }
    return out;
}

std::size_t utf8_cut(std::string_view text, std::size_t max_bytes) {
    if (max_bytes >= text.size()) return text.size();
    // text[end] is the first byte left out; while it is a continuation byte the cut would split a
    // character. For "aé" and 2 bytes the result is 1.
    std::size_t end = max_bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return end;
}

std::size_t utf8_length(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++n) i += decode_utf8(text, i, TEXT_WITH_SURROGATES).size;
    return n;
}

std::string_view first_chars(std::string_view text, std::size_t count) {
    // A count beyond the text's length gives the whole text; the result is a view into the
    // caller's bytes.
    std::size_t i = 0;
    for (; i < text.size() && count > 0; --count) i += decode_utf8(text, i, TEXT_WITH_SURROGATES).size;
    return text.substr(0, i);
}

std::string_view last_chars(std::string_view text, std::size_t count) {
    std::size_t start = text.size();
    // The size read never exceeds `start`, so the subtraction cannot wrap.
    for (; start > 0 && count > 0; --count) start -= decode_utf8_before(text, start, TEXT_WITH_SURROGATES).size;
    return text.substr(start);
}

}  // namespace kelvara::core
