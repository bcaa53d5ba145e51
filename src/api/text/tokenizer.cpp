#include "api/text/tokenizer.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/base/errors.h"
#include "core/base/utf8.h"

namespace kelvara::api {
namespace {

bool is_separator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// The first code point (the zero) of every run of ten decimal digits in
// Unicode 14.0, the digit class of an index: users of other scripts may
// type their own digits inside "[...]", and such a word is still keyed.
// Every decimal-digit character lies in one such run of 0 to 9.
constexpr std::array<std::uint32_t, 66> DIGIT_ZEROS = {
    0x30,    0x660,   0x6F0,   0x7C0,   0x966,   0x9E6,   0xA66,   0xAE6,   0xB66,   0xBE6,   0xC66,
    0xCE6,   0xD66,   0xDE6,   0xE50,   0xED0,   0xF20,   0x1040,  0x1090,  0x17E0,  0x1810,  0x1946,
    0x19D0,  0x1A80,  0x1A90,  0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,  0xA8D0,  0xA900,  0xA9D0,
    0xA9F0,  0xAA50,  0xABF0,  0xFF10,  0x104A0, 0x10D30, 0x11066, 0x110F0, 0x11136, 0x111D0, 0x112F0,
    0x11450, 0x114D0, 0x11650, 0x116C0, 0x11730, 0x118E0, 0x11950, 0x11C50, 0x11D50, 0x11DA0, 0x16A60,
    0x16AC0, 0x16B50, 0x1D7CE, 0x1D7D8, 0x1D7E2, 0x1D7EC, 0x1D7F6, 0x1E140, 0x1E2F0, 0x1E950, 0x1FBF0};

bool is_decimal_digit(std::uint32_t cp) {
    auto it = std::upper_bound(DIGIT_ZEROS.begin(), DIGIT_ZEROS.end(), cp);
    return it != DIGIT_ZEROS.begin() && cp - *(it - 1) < 10;
}

// The length of the UTF-8 decimal digit at s[p], or 0 when none is there
// (a malformed sequence is no digit).
std::size_t digit_length(std::string_view s, std::size_t p) {
    const core::Utf8Char c = core::decode_utf8(s, p);
    return c.ok() && is_decimal_digit(c.value) ? c.size : 0;
}

// Whether the whole text is a name path: parts joined by ".", each an ASCII
// letter or underscore, then ASCII letters, digits and underscores, then at
// most one "[digits]".
bool is_key(std::string_view s) {
    std::size_t p = 0;
    const std::size_t n = s.size();
    while (true) {
        if (p >= n || !is_ascii_letter(s[p])) return false;
        ++p;
        while (p < n && (is_ascii_letter(s[p]) || is_ascii_digit(s[p]))) ++p;
        if (p < n && s[p] == '[') {
            ++p;
            const std::size_t first = p;
            while (p < n) {
                const std::size_t len = digit_length(s, p);
                if (len == 0) break;
                p += len;
            }
            if (p == first || p >= n || s[p] != ']') return false;
            ++p;
        }
        if (p == n) return true;
        if (s[p] != '.') return false;
        ++p;
    }
}

}  // namespace

std::vector<Word> scan_words(std::string_view line) {
    std::vector<Word> words;
    const std::size_t n = line.size();
    std::size_t i = 0;
    // Separators, quotes and "=" are ASCII, and no byte of a multi-byte
    // UTF-8 character is ASCII, so scanning bytes meets them exactly where
    // scanning characters would.
    while (true) {
        while (i < n && is_separator(line[i])) ++i;
        if (i >= n) return words;
        enum class KeyState { Undecided, None, Found } state = KeyState::Undecided;
        // Once a quoted run has begun before the first "=", no "=" of the
        // word can give it a key.
        bool quoted = false;
        Word word;
        while (i < n && !is_separator(line[i])) {
            const char c = line[i];
            if (c == '"' || c == '\'') {
                const std::size_t close = line.find(c, i + 1);
                if (close == std::string_view::npos) throw core::ValueError("No closing quotation");
                word.text.append(line.substr(i + 1, close - i - 1));
                if (state == KeyState::Undecided) quoted = true;
                i = close + 1;
                continue;
            }
            if (c == '=' && state == KeyState::Undecided && !quoted) {
                if (is_key(word.text)) {
                    state = KeyState::Found;
                    word.key = word.text;
                } else {
                    state = KeyState::None;
                }
            }
            word.text.push_back(c);
            ++i;
        }
        words.push_back(std::move(word));
    }
}

std::vector<std::string> split_words(std::string_view line) {
    std::vector<std::string> texts;
    for (auto& w : scan_words(line)) texts.push_back(std::move(w.text));
    return texts;
}

}  // namespace kelvara::api
