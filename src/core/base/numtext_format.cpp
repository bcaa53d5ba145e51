// Format specifications for reals and integers:
//   [[fill]align][sign][#][0][width][,|iteration][.precision][type]
// with Python's placement rules for sign, padding and digit grouping.
#include <algorithm>
#include <cstdint>
#include <string>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/base/numtext_internal.h"
#include "core/base/utf8.h"

namespace kelvara::core {
namespace {

using numtext_detail::float_body;

// Larger widths or precisions would only allocate without purpose.
constexpr int kMaxField = 1000000;

// Defaults stand for an empty specification: -1 means no width or precision, 0 no separator or
// type, and a sign of '-' shows a sign for negative values alone.
struct Spec {
    std::string fill = " ";
    char align = '>';
    bool align_given = false;
    char sign = '-';
    bool alt = false;
    int width = -1;
    char separator = 0;
    int precision = -1;
    char type = 0;
};

bool is_align(char c) { return c == '<' || c == '>' || c == '=' || c == '^'; }

// Reads a run of decimal digits at spec[pos]; -1 when there is none.
int read_number(std::string_view spec, std::size_t& pos) {
    if (pos >= spec.size() || spec[pos] < '0' || spec[pos] > '9') return -1;
    long long n = 0;
    while (pos < spec.size() && spec[pos] >= '0' && spec[pos] <= '9') {
        n = n * 10 + (spec[pos] - '0');
        // Checking after each digit keeps n far below overflow however long the run is, and makes
        // the final cast to int exact.
        if (n > kMaxField) throw ValueError("Too many decimal digits in format string");
        ++pos;
    }
    return static_cast<int>(n);
}

// pos moves forward through optional parts in a fixed order; whatever is left at the end must be
// the single type character.
Spec parse_spec(std::string_view spec, const char* type_name) {
    Spec s;
    std::size_t pos = 0;
    bool fill_given = false;
    if (!spec.empty()) {
        // The first code point is decoded whole so that a fill of several bytes works. An align
        // character in second place wins: "<<5" means fill '<' and align '<', not an align
        // followed by a stray character.
        auto first = decode_utf8(spec, 0, TEXT_WITH_SURROGATES);
        if (first.size < spec.size() && is_align(spec[first.size])) {
            s.fill = std::string(spec.substr(0, first.size));
            s.align = spec[first.size];
            s.align_given = fill_given = true;
            pos = first.size + 1;
        } else if (is_align(spec[0])) {
            s.align = spec[0];
            s.align_given = true;
            pos = 1;
        }
    }
    if (pos < spec.size() && (spec[pos] == '+' || spec[pos] == '-' || spec[pos] == ' '))
        s.sign = spec[pos++];
    if (pos < spec.size() && spec[pos] == '#') {
        s.alt = true;
        ++pos;
    }
    // A leading zero before the width means zero padding after the sign,
    // unless a fill was given explicitly.
    if (!fill_given && pos < spec.size() && spec[pos] == '0') {
        // "05" gives fill "0" and align '='. In "<05" the given alignment stays and only the fill
        // changes, so 3 becomes 30000. After an explicit fill, the zero is simply read as part of
        // the width.
        s.fill = "0";
        if (!s.align_given) s.align = '=';
        ++pos;
    }
    s.width = read_number(spec, pos);
    if (pos < spec.size() && spec[pos] == ',') {
        s.separator = ',';
        ++pos;
    }
    if (pos < spec.size() && spec[pos] == '_') {
        if (s.separator) throw ValueError("Cannot specify both ',' and '_'.");
        s.separator = '_';
        ++pos;
    }
    if (pos < spec.size() && spec[pos] == ',' && s.separator == '_')
        throw ValueError("Cannot specify both ',' and '_'.");
    if (pos < spec.size() && spec[pos] == '.') {
        ++pos;
        s.precision = read_number(spec, pos);
        // A point must be followed by digits; unlike the printf form, it does not stand for
        // precision 0.
        if (s.precision < 0) throw ValueError("Format specifier missing precision");
    }
    if (spec.size() - pos > 1)
        throw ValueError("Invalid format specifier '" + std::string(spec) +
                         "' for object of type '" + type_name + "'");
    if (pos < spec.size()) s.type = spec[pos];
    if (s.separator) {
        switch (s.type) {
        case 'd': case 'e': case 'f': case 'g': case 'E': case 'G': case '%': case 'F': case 0:
            break;
        default:
            throw ValueError(std::string("Cannot specify '") + s.separator + "' with '" + s.type +
                             "'.");
        }
    }
    return s;
}

// The integer digits with separators every three places; with a minimum
// width (zero padding) the padding zeros are grouped as well, exactly as
// Python groups them.
std::string group_digits(std::string_view digits, int min_width, char separator) {
    // "inf" and "nan" have no leading digits, so no zeros are made here; place pads them with its
    // ordinary fill instead.
    if (digits.empty()) return {};
    int remaining = static_cast<int>(digits.size());
    std::string reversed;  // built from the right
    // Takes `chars` digits from the right end of what remains, then adds zeros, which land on
    // their left once the string is turned round.
    auto put = [&](int zeros, int chars) {
        for (int k = 0; k < chars; ++k)
            reversed.push_back(digits[static_cast<std::size_t>(remaining - 1 - k)]);
        reversed.append(static_cast<std::size_t>(zeros), '0');
        remaining -= chars;
    };
    if (!separator) {
        int l = std::max(std::max(remaining, min_width), 1);
        put(std::max(0, l - remaining), remaining);
    } else {
        bool use_separator = false;
        // "1234" with min_width 8 and ',' gives the groups 234, 001 and 0, so the result is
        // "0,001,234". It is nine wide, because a number may not begin with a separator.
        for (;;) {
            int l = std::min(3, std::max(std::max(remaining, min_width), 1));
            if (use_separator) reversed.push_back(separator);
            put(std::max(0, l - remaining), std::max(0, std::min(remaining, l)));
            use_separator = true;
            min_width -= l;
            if (remaining <= 0 && min_width <= 0) break;
            // The separator that the next round writes uses up one place of the minimum width.
            min_width -= 1;
        }
    }
    return std::string(reversed.rbegin(), reversed.rend());
}

// n counts copies of the fill, not bytes; zero or a negative n gives an empty string.
std::string repeat(const std::string& fill, int n) {
    std::string out;
    for (int k = 0; k < n; ++k) out += fill;
    return out;
}

// Places sign, padding and grouped digits around a number body (no sign;
// leading integer digits, then the rest: point, decimals, exponent, '%').
std::string place(std::string_view body, bool negative, const Spec& s) {
    std::size_t ndig = 0;
    while (ndig < body.size() && body[ndig] >= '0' && body[ndig] <= '9') ++ndig;
    const std::string_view rest = body.substr(ndig);

    std::string sign;
    if (negative) sign = "-";
    else if (s.sign == '+') sign = "+";
    else if (s.sign == ' ') sign = " ";

    // Sign and rest are ASCII, so their byte counts equal their widths on output.
    const int n_fixed = static_cast<int>(sign.size() + rest.size());
    // Zero padding after the sign is left to group_digits so that the zeros are grouped too. For
    // 3.14 at width 8, the rest ".14" takes 3, leaving a minimum of 5 and the result 00003.14.
    const int min_width = (s.fill == "0" && s.align == '=') ? s.width - n_fixed : 0;
    const std::string grouped = group_digits(body.substr(0, ndig), min_width, s.separator);
    // This is zero or negative when no width was given or the digits already fill it; the text is
    // then left unpadded and never cut.
    const int padding = s.width - (n_fixed + static_cast<int>(grouped.size()));

    int left = 0, inner = 0, right = 0;
    if (padding > 0) {
        switch (s.align) {
        case '<': right = padding; break;
        // An odd amount puts the extra fill on the right: 5 splits into 2 and 3.
        case '^': left = padding / 2; right = padding - left; break;
        case '=': inner = padding; break;
        default: left = padding; break;
        }
    }
    std::string out = repeat(s.fill, left);
    out += sign;
    out += repeat(s.fill, inner);
    out += grouped;
    out += rest;
    out += repeat(s.fill, right);
    return out;
}

std::string format_real(double x, const Spec& s) {
    char type = s.type;
    int precision = s.precision;
    bool add_dot_0 = false;
    bool percent = false;
    switch (type) {
    case 0:
        // Without a type, 3.0 prints as "3.0" rather than "3", with or without a precision.
        add_dot_0 = true;
        type = precision < 0 ? 'r' : 'g';
        break;
    case 'n': type = 'g'; break;
    case '%':
        type = 'f';
        // Scaling comes before rounding, so the precision counts decimals of the percentage: 0.125
        // at precision 1 gives 12.5%.
        x *= 100.0;
        percent = true;
        break;
    case 'e': case 'E': case 'f': case 'F': case 'g': case 'G':
        break;
    default:
        throw ValueError(std::string("Unknown format code '") + type +
                         "' for object of type 'float'");
    }
    if (precision < 0) precision = type == 'r' ? 0 : 6;
    std::string body = float_body(x, type, precision, s.alt, add_dot_0);
    if (percent) body.push_back('%');
    // The sign is read from the text rather than by testing x < 0, so negative zero keeps its '-'.
    const bool negative = body[0] == '-';
    return place(std::string_view(body).substr(negative ? 1 : 0), negative, s);
}

}  // namespace

std::string format_float(double x, std::string_view spec) {
    return format_real(x, parse_spec(spec, "float"));
}

std::string format_int(std::int64_t i, std::string_view spec) {
    Spec s = parse_spec(spec, "int");
    switch (s.type) {
    case 0: case 'd': case 'n':
        break;
    case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case '%':
        // The value goes through double, so integers beyond 2^53 may be rounded. This returns
        // before the precision check below, so ".2f" is accepted for integers.
        return format_real(static_cast<double>(i), s);
    default:
        throw ValueError(std::string("Unknown format code '") + s.type +
                         "' for object of type 'int'");
    }
    if (s.precision >= 0) throw ValueError("Precision not allowed in integer format specifier");
    const bool negative = i < 0;
    // Negating in unsigned arithmetic avoids signed overflow for the smallest int64, whose
    // magnitude 9223372036854775808 does not fit the signed type.
    const std::uint64_t magnitude =
        negative ? std::uint64_t{0} - static_cast<std::uint64_t>(i) : static_cast<std::uint64_t>(i);
    return place(std::to_string(magnitude), negative, s);
}

}  // namespace kelvara::core
