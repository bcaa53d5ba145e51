// Reading numbers from text: the real and integer grammars, and the
// Unicode white space trimmed around them.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "core/base/numtext.h"
#include "core/base/numtext_internal.h"
#include "core/base/utf8.h"

namespace kelvara::core {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Removes underscores that each sit between two digits; nullopt when an
// underscore sits anywhere else.
std::optional<std::string> drop_underscores(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Starting from a non-digit makes a leading underscore fail. "1_000.5" becomes "1000.5", while
    // "1__0", "1_.5" and "1_" are refused.
    char prev = 0;
    for (char c : text) {
        if (c == '_') {
            if (!is_digit(prev)) return std::nullopt;
        } else {
            if (prev == '_' && !is_digit(c)) return std::nullopt;
            out.push_back(c);
        }
        prev = c;
    }
    if (prev == '_') return std::nullopt;
    return out;
}

// Folds ASCII letters of `a` alone, so `lower` must already be in lower case.
bool equals_ignoring_case(std::string_view a, std::string_view lower) {
    if (a.size() != lower.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if ((a[k] >= 'A' && a[k] <= 'Z' ? a[k] - 'A' + 'a' : a[k]) != lower[k]) return false;
    return true;
}

// digits [ . digits ] [ e [sign] digits ], at least one mantissa digit.
bool is_decimal(std::string_view s) {
    // parse_float relies on this check because std::from_chars is laxer: it would accept "nan(1)",
    // or a second sign as in "+-1". ".5" and "5." pass; "." and "1e" do not.
    std::size_t pos = 0, mantissa_digits = 0;
    while (pos < s.size() && is_digit(s[pos])) ++pos, ++mantissa_digits;
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        while (pos < s.size() && is_digit(s[pos])) ++pos, ++mantissa_digits;
    }
    if (mantissa_digits == 0) return false;
    if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
        ++pos;
        if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) ++pos;
        std::size_t exp_digits = 0;
        while (pos < s.size() && is_digit(s[pos])) ++pos, ++exp_digits;
        if (exp_digits == 0) return false;
    }
    // Anything left over, such as a blank inside the text, makes the whole text invalid.
    return pos == s.size();
}

// Trims the code points `trim` accepts from both ends.
template <class Pred>
std::string_view trim_by(std::string_view text, Pred trim) {
    // The text is decoded from the front to the end, as code points vary in length. begin is fixed
    // at the first kept code point and end moves past each later one, so inner white space stays:
    // " a b " gives begin 1 and end 4.
    std::size_t begin = 0, end = 0, pos = 0;
    bool seen = false;
    while (pos < text.size()) {
        auto cp = decode_utf8(text, pos, TEXT_WITH_SURROGATES);
        if (!trim(cp.value)) {
            if (!seen) begin = pos;
            seen = true;
            end = pos + cp.size;
        }
        pos += cp.size;
    }
    // The result is a view into `text`, so it lives no longer than the caller's characters. Text
    // that is all trimmed gives an empty view.
    return seen ? text.substr(begin, end - begin) : text.substr(text.size());
}

// The number grammars trim Unicode white space except the ASCII
// information separators U+001C..U+001F, which only strip() removes.
std::string_view trim_number(std::string_view text) {
    return trim_by(text, [](char32_t c) {
        return numtext_detail::is_unicode_space(c) && !(c >= 0x1C && c <= 0x1F);
    });
}

// The decimal order n of a well-formed nonzero decimal text, its value
// being 0.d... * 10^n; the exponent saturates far beyond the double range.
long long decimal_order(std::string_view s) {
    const std::size_t e = s.find_first_of("eE");
    const std::string_view mantissa = s.substr(0, e);
    std::size_t point = mantissa.find('.');
    if (point == std::string_view::npos) point = mantissa.size();
    // A nonzero digit must exist, or there is no position to measure from.
    const std::size_t first = mantissa.find_first_not_of("0.");
    // "123.4" has three places before the point, giving 3. In "0.0012" two zeros follow the point,
    // giving -2.
    long long order = first < point ? static_cast<long long>(point - first)
                                    : -static_cast<long long>(first - point - 1);
    if (e != std::string_view::npos) {
        std::size_t pos = e + 1;
        const bool negative = s[pos] == '-';
        if (s[pos] == '+' || s[pos] == '-') ++pos;
        long long exp = 0;
        // The cap is applied at each digit, so an exponent of any length cannot overflow exp.
        for (; pos < s.size(); ++pos) exp = std::min(exp * 10 + (s[pos] - '0'), 1000000000LL);
        order += negative ? -exp : exp;
    }
    return order;
}

}  // namespace

std::string_view strip(std::string_view text) {
    return trim_by(text, numtext_detail::is_unicode_space);
}

std::optional<double> parse_float(std::string_view text) {
    std::string_view s = trim_number(text);
    // Owns the characters that s views once underscores are dropped, so it must stay in scope
    // until the parse is done.
    std::string cleaned;
    if (s.find('_') != std::string_view::npos) {
        auto dropped = drop_underscores(s);
        if (!dropped) return std::nullopt;
        cleaned = std::move(*dropped);
        s = cleaned;
    }
    bool negative = false;
    // The sign is taken off by hand since std::from_chars refuses '+'. Multiplying it back at the
    // end also makes "-0" a negative zero.
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    const double sign = negative ? -1.0 : 1.0;
    if (equals_ignoring_case(s, "inf") || equals_ignoring_case(s, "infinity"))
        return sign * std::numeric_limits<double>::infinity();
    // copysign is used because multiplying a nan by -1.0 is not a dependable way to set its sign.
    if (equals_ignoring_case(s, "nan"))
        return std::copysign(std::numeric_limits<double>::quiet_NaN(), sign);
    if (!is_decimal(s)) return std::nullopt;

    double value = 0.0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    // from_chars leaves value unchanged here and does not say which end of the range was passed,
    // so the decimal order decides: "1e400" has order 401 and gives infinity, "1e-400" has -399
    // and gives zero. A number out of range is nonzero, as decimal_order requires.
    if (r.ec == std::errc::result_out_of_range) {
        // Too large reads as an infinity, too small as a zero (as strtod).
        value = decimal_order(s) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (r.ec != std::errc() || r.ptr != s.data() + s.size()) {
        return std::nullopt;
    }
    return sign * value;
}

std::optional<Value> parse_int(std::string_view text) {
    std::string_view s = trim_number(text);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    // Requiring a digit first rules out a leading underscore. With the checks for doubled and
    // trailing ones, each underscore must separate two digits.
    if (s.empty() || !is_digit(s[0])) return std::nullopt;
    std::string digits;
    digits.reserve(s.size());
    char prev = 0;
    for (char c : s) {
        if (c == '_') {
            if (prev == '_') return std::nullopt;
        } else if (is_digit(c)) {
            digits.push_back(c);
        } else {
            return std::nullopt;
        }
        prev = c;
    }
    if (prev == '_') return std::nullopt;

    const std::size_t first = digits.find_first_not_of('0');
    // Zeros alone give a plain 0, so "-0" carries no sign as an integer.
    if (first == std::string::npos) return Value(0);
    digits.erase(0, first);
    // The sign goes in before from_chars so that the smallest int64, whose magnitude alone would
    // not fit, is still read as a small integer.
    if (negative) digits.insert(digits.begin(), '-');
    std::int64_t small = 0;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), small);
    if (r.ec == std::errc() && r.ptr == digits.data() + digits.size()) return Value(small);
    // The text is all digits by now, so only a value outside int64 gets here; BigInt receives it
    // without '+', underscores or leading zeros.
    return Value(BigInt{digits});
}

}  // namespace kelvara::core
