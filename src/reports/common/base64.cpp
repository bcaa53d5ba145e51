// Base64 of the pictures of a report snapshot and of the report HTML.
#include "reports/common/base64.h"

namespace kelvara::reports::detail {

namespace {

constexpr std::string_view BASE64_ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of BASE64_ALPHABET's order; "=" gives -1 like any other foreign character, so
// base64_decode must recognise padding before it asks here.
int base64_digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

void append_base64(std::string& out, std::span<const std::uint8_t> bytes) {
    // Four characters for each started group of three bytes: 5 bytes give (5 + 2) / 3 * 4 = 8.
    out.reserve(out.size() + (bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes make one 24-bit number, cut into four 6-bit digits from the top: "Man" is
        // 0x4D616E, digits 19, 22, 5, 46, so "TWFu".
        const std::uint32_t n = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) out += BASE64_ALPHABET[(n >> shift) & 0x3F];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One or two last bytes stand at the top of the group with zero bits below: "M" gives
        // "TQ==", "Ma" gives "TWE=".
        std::uint32_t n = std::uint32_t{bytes[i]} << 16;
        if (rest == 2) n |= std::uint32_t{bytes[i + 1]} << 8;
        out += BASE64_ALPHABET[(n >> 18) & 0x3F];
        out += BASE64_ALPHABET[(n >> 12) & 0x3F];
        out += rest == 2 ? BASE64_ALPHABET[(n >> 6) & 0x3F] : '=';
        out += '=';
    }
}

std::string base64(std::span<const std::uint8_t> bytes) {
    std::string out;
    append_base64(out, bytes);
    return out;
}

// Empty text is valid and gives an empty vector, not nullopt.
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t pad = 0;
    if (!text.empty() && text.back() == '=') pad = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        std::uint32_t n = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            // Only the counted places at the very end may be "="; one anywhere else reaches
            // base64_digit and fails the whole text. Padding adds zero bits, so the group still
            // fills 24.
            const bool padded = last && k >= 4 - pad;
            const int d = padded ? 0 : base64_digit(text[i + k]);
            if (d < 0) return std::nullopt;
            n = (n << 6) | static_cast<std::uint32_t>(d);
        }
        const std::size_t keep = last ? 3 - pad : 3;
        // Bits that no byte takes must be zero, or two texts would give the
        // same bytes.
        if (last && pad == 1 && (n & 0xFF) != 0) return std::nullopt;
        // "TR==" has digits 19 and 17, so n is 0x4D1000; the bit left in the low 16 rejects it,
        // while "TQ==" leaves none there.
        if (last && pad == 2 && (n & 0xFFFF) != 0) return std::nullopt;
        for (std::size_t k = 0; k < keep; ++k) out.push_back(static_cast<std::uint8_t>(n >> (16 - 8 * k)));
    }
    return out;
}

}  // namespace kelvara::reports::detail
