// UTF-8 both ways: writing one code point, and the one decoder every reader
// of UTF-8 text uses. Readers differ only in what they make of bytes that
// are no character, which they choose with Utf8Options.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvara::core {

// Writing one code point as UTF-8. Surrogates take the three-byte form like
// any other code point below U+10000, so texts that keep a lone surrogate
// (as JSON escapes can) pass through unchanged; nothing is checked.
inline void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Why bytes are no character, in the words of Python's decoder.
enum class Utf8Fault : unsigned char {
    none,
    invalid_start,         // "invalid start byte": 80..C1 or F5..FF, which start no sequence
    invalid_continuation,  // "invalid continuation byte": a sequence broken off by a byte outside its range
    cut_short,             // "unexpected end of data": a valid start of a sequence that the text ends
};

// What a reader makes of its text. Overlong forms and code points beyond
// U+10FFFF are never characters.
struct Utf8Options {
    // The three-byte form of a surrogate (ED A0..BF xx) is a character of
    // its own, as in the texts that keep a lone surrogate (JSON escapes,
    // undecodable bytes read as U+DC80..U+DCFF); strict UTF-8 refuses it.
    bool surrogates = false;
    // A fault reads as U+FFFD over the longest valid start of a sequence
    // (Unicode's recommended replacement); otherwise as U+DC00 plus its
    // first byte, one byte at a time, the way undecodable file names read.
    bool replace = false;
};

// How the program reads its own texts, which keep a lone surrogate as it
// came (and an undecodable byte as U+DC80..U+DCFF).
inline constexpr Utf8Options TEXT_WITH_SURROGATES{.surrogates = true};

struct Utf8Char {
    char32_t value = 0;      // the code point; for a fault U+DC00 + the byte, or U+FFFD
    std::size_t size = 0;    // the bytes read
    Utf8Fault fault = Utf8Fault::none;
    bool ok() const { return fault == Utf8Fault::none; }
};

// The character at text[pos] (pos < text.size()).
Utf8Char decode_utf8(std::string_view text, std::size_t pos, Utf8Options options = {});

// The character that ends just before text[end] (0 < end <= text.size()):
// the one decode_utf8 reads from its first byte, or, when no character read
// so ends there, the last byte alone as a fault.
Utf8Char decode_utf8_before(std::string_view text, std::size_t end, Utf8Options options = {});

// Whether the whole text is characters under these options.
bool is_utf8(std::string_view text, Utf8Options options = {});

// The text with every fault replaced by U+FFFD (strict, replacing).
std::string utf8_replacing(std::string_view bytes);

// The length of the longest start of text within max_bytes that cuts no
// character in two: max_bytes, less the continuation bytes that stand there.
std::size_t utf8_cut(std::string_view text, std::size_t max_bytes);

// The number of characters of a text, and its first and last `count`
// characters, faults counting byte by byte (surrogates allowed).
std::size_t utf8_length(std::string_view text);
std::string_view first_chars(std::string_view text, std::size_t count);
std::string_view last_chars(std::string_view text, std::size_t count);

}  // namespace kelvara::core
