/*
 * Turns numbers into display text and typed text back into numbers. A Value is first reduced to a
 * double where it can be, then formatted by the spec, freed of an unwanted exponent and given the
 * decimal separator; when either of the first two steps fails, a plain text form is the way out.
 * The overloads without a separator use the system's, which is looked up once. Reading goes its
 * own way and never asks the locale.
 */
#include "core/base/display_number.h"

#include <cmath>
#include <cwchar>
#include <locale>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/base/utf8.h"

namespace kelvara::core {

namespace {

// A precision followed by g or G and nothing else: such a spec asks for
// significant digits, so a repaired large number is shown rounded whole.
bool precision_general(std::string_view spec) {
    // The shortest match is like ".3g"; ".g" has no digits and is turned down.
    if (spec.size() < 3 || spec.front() != '.') return false;
    const char type = spec.back();
    if (type != 'g' && type != 'G') return false;
    for (std::size_t i = 1; i + 1 < spec.size(); ++i)
        if (spec[i] < '0' || spec[i] > '9') return false;
    return true;
}

std::string locale_decimal_point() {
    try {
        const std::locale system("");
        const wchar_t point = std::use_facet<std::numpunct<wchar_t>>(system).decimal_point();
        // A null character would end up inside the text as a zero byte.
        if (point == 0) return ".";
        std::string text;
        append_utf8(text, static_cast<std::uint32_t>(point));
        return text;
    } catch (...) {
        // An unknown or uninstalled locale: the point, as files use it.
        return ".";
    }
}

// The display text, or nullopt when spec does not apply to a real.
std::optional<std::string> formatted(double x, std::string_view spec, std::string_view decimal_point) {
    std::string s;
    try {
        s = format_float(x, spec);
    } catch (const ValueError&) {
        return std::nullopt;
    }
    const double ax = std::fabs(x);
    if (s.find_first_of("eE") != std::string::npos && (x == 0.0 || (ax >= 1e-4 && ax < 1e15))) {
        // The digits are taken afresh from x, not from the rounded text: 1234567.891 under "g"
        // goes from "1.23457e+06" to "1234567.891", and under ".3g" to "1234568". Below 1, ten
        // decimals keep small values readable: 0.00025 under ".2e" becomes "0.00025".
        int decimals = ax >= 1.0 ? 3 : 10;
        if (ax >= 1.0 && precision_general(spec)) decimals = 0;
        s = format_float(x, "." + std::to_string(decimals) + "f");
        // Only zeros after a point may go; without this test 1200000 under ".3g" would shrink to
        // "12".
        if (s.find('.') != std::string::npos) {
            while (!s.empty() && s.back() == '0') s.pop_back();
            while (!s.empty() && s.back() == '.') s.pop_back();
            if (s.empty()) s = "0";
        }
    }
    // The separator goes in last because the trimming looks for "."; it may be several bytes long,
    // hence the rebuilt string.
    if (decimal_point != ".") {
        std::string out;
        out.reserve(s.size());
        for (char c : s) {
            if (c == '.')
                out += decimal_point;
            else
                out += c;
        }
        s = std::move(out);
    }
    return s;
}

std::optional<double> number_of(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Bool:
            return v.as_bool() ? 1.0 : 0.0;
        case Value::Kind::Int:
            return static_cast<double>(v.as_int());
        case Value::Kind::BigInt:
            return parse_float(v.as_bigint().digits);
        case Value::Kind::Real:
            return v.as_real();
        case Value::Kind::Text:
            return parse_float(v.as_text());
        default:
            return std::nullopt;
    }
}

}  // namespace

std::string display_number(double x, std::string_view spec, std::string_view decimal_point) {
    if (auto s = formatted(x, spec, decimal_point)) return *std::move(s);
    return repr_float(x);
}

std::string display_number(const Value& v, std::string_view spec, std::string_view decimal_point) {
    if (const std::optional<double> x = number_of(v))
        if (auto s = formatted(*x, spec, decimal_point)) return *std::move(s);
    return str(v);
}

std::string display_number(const Value& v, std::string_view spec) {
    return display_number(v, spec, system_decimal_point());
}

std::optional<double> to_float(const Value& text, std::optional<double> fallback) {
    std::string t = str(text);
    // "12,5" reads as 12.5, and "1,234" as 1.234: a comma never groups thousands.
    for (char& c : t)
        if (c == ',') c = '.';
    const std::optional<double> x = parse_float(t);
    if (!x || !std::isfinite(*x)) return fallback;
    return x;
}

std::string display_number(double x, std::string_view spec) {
    return display_number(x, spec, system_decimal_point());
}

const std::string& system_decimal_point() {
    // Initialised once even when threads race, so the returned reference stays valid and
    // unchanged.
    static const std::string point = locale_decimal_point();
    return point;
}

}  // namespace kelvara::core
