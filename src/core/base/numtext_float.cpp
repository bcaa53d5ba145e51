// Digits of reals: shortest round-trip text and the correctly rounded
// e/f/g forms. std::to_chars gives exact, locale-free digits; the layout
// around them follows Python's float formatting rules.
#include <charconv>
#include <cmath>
#include <string>

#include "core/base/numtext.h"
#include "core/base/numtext_internal.h"

namespace kelvara::core {
namespace numtext_detail {
namespace {

// Room for the integer part of the largest double plus sign, point and
// exponent.
constexpr int kHeadroom = 340;

// 1234.5 is held as "12345" with decpt 4, and 0.05 as "5" with decpt -1. Zero keeps one digit: "0"
// with decpt 1.
struct Digits {
    bool negative = false;
    std::string digits;  // significant digits, trailing zeros dropped
    int decpt = 0;       // the value is 0.<digits> * 10^decpt
};

// Splits scientific to_chars output "-d.ddde+XX" into digits and point.
Digits split_scientific(std::string_view s) {
    Digits d;
    std::size_t i = 0;
    if (s[i] == '-') {
        d.negative = true;
        ++i;
    }
    // The input has to come from a finite value: float_body answers nan and the infinities first,
    // so an 'e' is present here.
    std::size_t e = s.find('e', i);
    for (std::size_t k = i; k < e; ++k)
        if (s[k] != '.') d.digits.push_back(s[k]);
    int exp = 0;
    std::string_view tail = s.substr(e + 1);
    // std::from_chars accepts a leading '-' but not a '+', so the plus has to go before the
    // exponent is read.
    if (tail[0] == '+') tail.remove_prefix(1);
    std::from_chars(tail.data(), tail.data() + tail.size(), exp);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    // to_chars puts the point after the first digit while Digits puts it before, hence the added
    // one: "1.2345e+03" gives decpt 4.
    d.decpt = exp + 1;
    return d;
}

Digits scientific_digits(double x, int precision /* <0: shortest */) {
    // The buffer grows with the requested precision, so to_chars has room for every digit and
    // r.ptr marks the end of the text.
    std::string buf(static_cast<std::size_t>(kHeadroom + (precision > 0 ? precision : 0)), '\0');
    std::to_chars_result r = precision < 0
        ? std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::scientific)
        : std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::scientific,
                        precision);
    return split_scientific(std::string_view(buf.data(), static_cast<std::size_t>(r.ptr - buf.data())));
}

// Lays digits out as Python does for the g and r conversions: the slice
// of the digit string padded with zeros on either side, with the point and
// an optional exponent.
std::string layout(const Digits& d, char code, int precision, bool alt, bool add_dot_0,
                   char exp_char) {
    const int ndigits = static_cast<int>(d.digits.size());
    int decpt = d.decpt;
    int vend = ndigits;
    bool use_exp = false;
    if (code == 'g') {
        // With precision 6, 123456 has decpt 6 and stays in fixed form, while 1234567 has decpt 7
        // and becomes 1.23457e+06. With add_dot_0 the limit is one lower, so 12.0 at precision 2
        // gives 1.2e+01.
        if (decpt <= -4 || decpt > (add_dot_0 ? precision - 1 : precision)) use_exp = true;
        // split_scientific dropped the trailing zeros; a vend of `precision` brings them back, so
        // 1.5 at precision 6 becomes 1.50000.
        if (alt) vend = precision;
    } else {  // 'r'
        if (decpt <= -4 || decpt > 16) use_exp = true;
    }
    int exp = 0;
    if (use_exp) {
        // In exponent form one digit stands before the point; the rest of the scale moves into
        // exp.
        exp = decpt - 1;
        decpt = 1;
    }
    const int vstart = decpt <= 0 ? decpt - 1 : 0;
    // vend ends up no smaller than ndigits or decpt, which keeps the zero counts below from going
    // negative before their casts to size_t. For 100.0 with add_dot_0, digits is "1", decpt 3 and
    // vend 4: two zeros, the point, then one more zero.
    if (!use_exp && add_dot_0)
        vend = vend > decpt ? vend : decpt + 1;
    else
        vend = vend > decpt ? vend : decpt;

    std::string out;
    if (d.negative) out.push_back('-');
    if (decpt <= 0) {
        out.append(static_cast<std::size_t>(decpt - vstart), '0');
        out.push_back('.');
        out.append(static_cast<std::size_t>(-decpt), '0');
    } else {
        out.append(static_cast<std::size_t>(-vstart), '0');
    }
    if (0 < decpt && decpt <= ndigits) {
        out.append(d.digits, 0, static_cast<std::size_t>(decpt));
        out.push_back('.');
        out.append(d.digits, static_cast<std::size_t>(decpt), std::string::npos);
    } else {
        // Either the point was already written with the leading zeros, or the number has fewer
        // digits than integer places and the next block adds zeros and point.
        out.append(d.digits);
    }
    if (ndigits < decpt) {
        out.append(static_cast<std::size_t>(decpt - ndigits), '0');
        out.push_back('.');
        out.append(static_cast<std::size_t>(vend - decpt), '0');
    } else {
        out.append(static_cast<std::size_t>(vend - ndigits), '0');
    }
    // The point is written in every case, so a bare one at the end is taken off here, before an
    // exponent follows it.
    if (out.back() == '.' && !alt) out.pop_back();
    if (use_exp) {
        out.push_back(exp_char);
        out.push_back(exp < 0 ? '-' : '+');
        int mag = exp < 0 ? -exp : exp;
        if (mag < 10) out.push_back('0');
        out += std::to_string(mag);
    }
    return out;
}

}  // namespace

std::string float_body(double x, char conversion, int precision, bool alt, bool add_dot_0) {
    const bool upper = conversion == 'E' || conversion == 'F' || conversion == 'G';
    // Nan is answered before any sign is looked at, so its sign bit never shows.
    if (std::isnan(x)) return upper ? "NAN" : "nan";
    if (std::isinf(x)) return std::string(x < 0 ? "-" : "") + (upper ? "INF" : "inf");

    switch (conversion) {
    case 'f':
    case 'F': {
        std::string buf(static_cast<std::size_t>(kHeadroom + precision), '\0');
        auto r = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed,
                               precision);
        buf.resize(static_cast<std::size_t>(r.ptr - buf.data()));
        if (alt && precision == 0) buf.push_back('.');
        return buf;
    }
    case 'e':
    case 'E': {
        std::string buf(static_cast<std::size_t>(kHeadroom + precision), '\0');
        auto r = std::to_chars(buf.data(), buf.data() + buf.size(), x,
                               std::chars_format::scientific, precision);
        buf.resize(static_cast<std::size_t>(r.ptr - buf.data()));
        std::size_t e = buf.find('e');
        // For "5e+00" this gives "5.e+00". insert receives the old index, and the increment leaves
        // e on the shifted letter, which the next line may turn into 'E'.
        if (alt && precision == 0) buf.insert(e++, 1, '.');
        if (upper) buf[e] = 'E';
        return buf;
    }
    case 'g':
    case 'G': {
        // Without this, precision - 1 would be -1, which scientific_digits takes as a request for
        // the shortest digits.
        if (precision == 0) precision = 1;
        Digits d = scientific_digits(x, precision - 1);
        return layout(d, 'g', precision, alt, add_dot_0, upper ? 'E' : 'e');
    }
    default:  // 'r'
        // The precision argument plays no part for 'r': the digits are the shortest that
        // round-trip, and layout does not read it.
        return layout(scientific_digits(x, -1), 'r', 0, alt, add_dot_0, 'e');
    }
}

}  // namespace numtext_detail

std::string repr_float(double x) {
    return numtext_detail::float_body(x, 'r', 0, false, true);
}

}  // namespace kelvara::core
