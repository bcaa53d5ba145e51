#include "api/values/value_words.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "api/text/command_error.h"
#include "api/text/words.h"
#include "api/values/vocabulary.h"
#include "core/base/errors.h"

namespace kelvara::api {
namespace {

using core::Value;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The whole text is a sign, one to three digits, one or more groups of
// `group` and three digits, `decimal` and any digits: 1.234,5 or 1,234.5,
// where the reader could not tell the thousands from the decimals.
bool has_thousands_groups(std::string_view t, char group, char decimal) {
    std::size_t p = 0;
    const std::size_t n = t.size();
    if (p < n && (t[p] == '+' || t[p] == '-')) ++p;
    const std::size_t lead = p;
    while (p < n && is_digit(t[p])) ++p;
    if (p == lead || p - lead > 3) return false;
    int groups = 0;
    while (p + 3 < n && t[p] == group && is_digit(t[p + 1]) && is_digit(t[p + 2]) && is_digit(t[p + 3])) {
        p += 4;
        ++groups;
    }
    if (groups == 0 || p >= n || t[p] != decimal) return false;
    for (++p; p < n; ++p)
        if (!is_digit(t[p])) return false;
    return true;
}

// A lone comma with exactly three digits after it, behind one to three
// digits that do not start with 0 (40,000, -2,250): as a decimal comma it
// is 40, as a thousands separator 40000, and a load typed the second way
// and read the first is a thousandfold error. Both readings, as the user
// would type them; none when the text is not of that form.
std::optional<std::pair<std::string, std::string>> comma_readings(std::string_view t) {
    std::string_view sign;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        sign = t.substr(0, t[0] == '-' ? 1 : 0);
        t.remove_prefix(1);
    }
    const std::size_t comma = t.find(',');
    if (comma == std::string_view::npos || comma < 1 || comma > 3 || t[0] == '0' || t.size() != comma + 4)
        return std::nullopt;
    const std::string_view lead = t.substr(0, comma);
    const std::string_view after = t.substr(comma + 1);
    if (!std::all_of(lead.begin(), lead.end(), is_digit) || !std::all_of(after.begin(), after.end(), is_digit))
        return std::nullopt;
    std::string decimals(after);
    while (!decimals.empty() && decimals.back() == '0') decimals.pop_back();
    std::string as_decimal = std::string(sign) + std::string(lead);
    if (!decimals.empty()) as_decimal += "." + decimals;
    return std::pair{as_decimal, std::string(sign) + std::string(lead) + std::string(after)};
}

[[noreturn]] void refuse(std::string_view before, const Value& v, std::string_view after) {
    throw CommandError(std::string(before) + text_form(v) + std::string(after));
}

// A written number the nearest double cannot keep: past the largest one,
// or so small that it would be kept as 0 (4e-400).
[[noreturn]] void not_kept(const Value& v) {
    refuse("'", v,
           "' cannot be kept: a number is kept when it is 0 or between 5e-324 and 1.7976931348623157e308 in size.");
}

// Whether the digits before any exponent hold one that is not 0.
bool has_nonzero_mantissa(std::string_view t) {
    for (char c : t) {
        if (c == 'e' || c == 'E') break;
        if (c >= '1' && c <= '9') return true;
    }
    return false;
}

}  // namespace

bool read_bool(const Value& v) {
    if (v.is_bool()) return v.as_bool();
    if (v.is_small_int() && (v.as_int() == 0 || v.as_int() == 1)) return v.as_int() == 1;
    if (v.is_real() && (v.as_real() == 0.0 || v.as_real() == 1.0)) return v.as_real() == 1.0;
    const std::string word = ascii_lower(core::strip(text_form(v)));
    if (is_yes_word(word)) return true;
    if (is_no_word(word)) return false;
    refuse("Expected yes/no, got '", v, "'.");
}

double read_float(const Value& v) {
    if (v.is_bool()) refuse("Expected a number, got '", v, "'.");
    double x;
    if (v.is_number()) {
        try {
            x = v.to_double();
        } catch (const core::OverflowError&) {
            // An integer beyond the range of a double.
            not_kept(v);
        }
    } else {
        const std::string given = text_form(v);
        const std::string_view trimmed = core::strip(given);
        if (has_thousands_groups(trimmed, '.', ',') || has_thousands_groups(trimmed, ',', '.'))
            refuse("Ambiguous number '", v, "': do not use thousands separators.");
        if (const auto readings = comma_readings(trimmed))
            throw CommandError(std::string(trimmed) + " could be " + readings->first + " or " + readings->second +
                               ": type " + readings->first + " or " + readings->second);
        std::string pointed(trimmed);
        for (char& c : pointed)
            if (c == ',') c = '.';
        const std::optional<double> read = core::parse_float(pointed);
        if (!read) refuse("Expected a number, got '", v, "'.");
        x = *read;
        const bool written_out = std::any_of(pointed.begin(), pointed.end(), is_digit);
        if (written_out && (std::isinf(x) || (x == 0.0 && has_nonzero_mantissa(pointed)))) not_kept(v);
    }
    if (!std::isfinite(x)) refuse("Expected a finite number, got '", v, "'.");
    return x;
}

std::int64_t read_int(const Value& v) {
    const double x = read_float(v);
    // 2^63 is the first whole double past the 64-bit range.
    if (x != std::trunc(x) || x >= 9223372036854775808.0 || x < -9223372036854775808.0)
        refuse("Expected a whole number, got '", v, "'.");
    return static_cast<std::int64_t>(x);
}

std::string number_text(const Value& x, std::string_view spec) {
    std::optional<double> d;
    if (x.is_bool() || x.is_number()) d = x.to_double();
    else if (x.is_text()) d = core::parse_float(x.as_text());
    if (d) {
        try {
            return core::format_float(*d, spec);
        } catch (const core::ValueError&) {
            // A specification that does not apply to a real: the value as it is.
        }
    }
    if (x.is_none()) return "\xe2\x80\x94";
    return text_form(x);
}

}  // namespace kelvara::api
