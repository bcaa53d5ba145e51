/*
 * Skips leading white space, then compares the rest of the line with two sets of case-sensitive
 * prefixes. The bare words must also end there, so "Error 5" matches and "Errors" does not; the
 * other prefixes need no such check.
 */
#include "api/text/warning_lines.h"

#include <locale.h>
#include <wctype.h>

#include <cctype>
#include <cstddef>

#include "core/base/numtext.h"
#include "core/base/utf8.h"

namespace kelvara::api {

namespace {

// A letter, digit or underscore of any script ends no word.
bool is_word_char(char32_t c) {
    if (c < 0x80) return c == '_' || std::isalnum(static_cast<int>(c));
    // Created once and kept for later calls; if it cannot be created, no character beyond ASCII
    // counts as part of a word.
    static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return utf8 != static_cast<locale_t>(nullptr) && ::iswalnum_l(static_cast<wint_t>(c), utf8);
}

bool word_at(std::string_view rest, std::string_view word) {
    if (rest.substr(0, word.size()) != word) return false;
    if (rest.size() == word.size()) return true;
    return !is_word_char(core::decode_utf8(rest, word.size(), core::TEXT_WITH_SURROGATES).value);
}

}  // namespace

bool is_warning_line(std::string_view line) {
    const std::string_view stripped = core::strip(line);
    if (stripped.empty()) return false;
    // Cut from the line itself to keep trailing blanks: "! " stripped would be "!" and miss its
    // prefix.
    const std::string_view rest = line.substr(static_cast<std::size_t>(stripped.data() - line.data()));
    for (std::string_view word : {"Warning", "Error", "WARNING", "ERROR"})
        if (word_at(rest, word)) return true;
    for (std::string_view start : {"! ", "[WARNING]", "[ERROR]", "warning:", "error:"})
        if (rest.substr(0, start.size()) == start) return true;
    return false;
}

}  // namespace kelvara::api
