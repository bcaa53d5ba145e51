/*
 * Tests whether a line of text opens like a warning or an error. Leading blanks are skipped, then
 * the start is compared with whole words first and with fixed prefixes second; the UTF-8 decoding
 * serves only to find where a whole word ends.
 */
#include "api/warning_lines.h"

#include <locale.h>
#include <wctype.h>

#include <cctype>
#include <cstddef>
#include <utility>

#include "core/base/numtext.h"

namespace kelvara::api {

namespace {

// The code point at text[pos] and its length in bytes; a byte that starts
// no sequence reads as itself.
std::pair<char32_t, std::size_t> code_point(std::string_view text, std::size_t pos) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = b(pos);
    // The lead byte's high bits give the length, and 0 marks a byte that can't start a sequence.
    // Bytes C3 A9 give n = 2, then 0x03 << 6 | 0x29 = 0xE9.
    std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
    if (n == 0 || pos + n > text.size()) return {lead, 1};
    char32_t c = n == 1 ? lead : n == 2 ? (lead & 0x1f) : n == 3 ? (lead & 0x0f) : (lead & 0x07);
    for (std::size_t i = 1; i < n; ++i) {
        if ((b(pos + i) & 0xc0) != 0x80) return {lead, 1};
        c = (c << 6) | (b(pos + i) & 0x3f);
    }
    return {c, n};
}

// A letter, digit or underscore of any script ends no word.
bool is_word_char(char32_t c) {
    if (c < 0x80) return c == '_' || std::isalnum(static_cast<int>(c));
    // Created once and kept for the life of the process. If it can't be created, every non-ASCII
    // character ends a word.
    static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return utf8 != static_cast<locale_t>(nullptr) && ::iswalnum_l(static_cast<wint_t>(c), utf8);
}

// "Error: x" and a bare "Error" match, "Errors" doesn't.
bool word_at(std::string_view rest, std::string_view word) {
    if (rest.substr(0, word.size()) != word) return false;
    return rest.size() == word.size() || !is_word_char(code_point(rest, word.size()).first);
}

}  // namespace

bool is_warning_line(std::string_view line) {
    const std::string_view stripped = core::strip(line);
    if (stripped.empty()) return false;
    // Measured from the stripped view's start to the line's own end, so trailing blanks stay and
    // "! " can still match.
    const std::string_view rest = line.substr(static_cast<std::size_t>(stripped.data() - line.data()));
    for (std::string_view word : {"Warning", "Error", "WARNING", "ERROR"})
        if (word_at(rest, word)) return true;
    for (std::string_view start : {"! ", "[WARNING]", "[ERROR]", "warning:", "error:"})
        if (rest.substr(0, start.size()) == start) return true;
    return false;
}

}  // namespace kelvara::api
