// Decimal rounding and flooring division, as Python's round(), // and %.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/base/errors.h"
#include "core/base/numtext.h"

namespace kelvara::core {
namespace {

// Beyond these digit counts every finite double rounds to itself, or to a
// zero of its own sign.
constexpr int kNdigitsMax = 323;
constexpr int kNdigitsMin = -308;

double read_back(const std::string& text) {
    double value = 0.0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (r.ec == std::errc::result_out_of_range)
        throw OverflowError("rounded value too large to represent");
    return value;
}

// Rounds |x| >= 1 to a multiple of 10^places (places > 0) on its exact
// decimal expansion, ties to even.
double round_to_tens(double x, int places) {
    // A double of magnitude at least 1 has at most 52 binary, hence 52
    // decimal, fraction digits: 60 of them are exact.
    std::string buf(400, '\0');
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(x),
                           std::chars_format::fixed, 60);
    std::string_view exact(buf.data(), static_cast<std::size_t>(r.ptr - buf.data()));
    const std::size_t point = exact.find('.');
    std::string digits(exact.substr(0, point));
    std::string dropped = digits;  // the digits below the rounding place
    const std::string_view fraction = exact.substr(point + 1);

    const long keep = static_cast<long>(digits.size()) - places;
    if (keep < 0) return std::copysign(0.0, x);
    digits.resize(static_cast<std::size_t>(keep));
    dropped.erase(0, static_cast<std::size_t>(keep));

    bool above_half = false, exactly_half = false;
    if (dropped[0] > '5') {
        above_half = true;
    } else if (dropped[0] == '5') {
        bool rest_zero = dropped.find_first_not_of('0', 1) == std::string::npos &&
                         fraction.find_first_not_of('0') == std::string_view::npos;
        if (rest_zero) exactly_half = true;
        else above_half = true;
    }
    const bool last_odd = !digits.empty() && (digits.back() - '0') % 2 == 1;
    if (above_half || (exactly_half && last_odd)) {
        std::size_t k = digits.size();
        while (k > 0 && digits[k - 1] == '9') digits[--k] = '0';
        if (k == 0) digits.insert(digits.begin(), '1');
        else ++digits[k - 1];
    }
    if (digits.empty()) return std::copysign(0.0, x);
    return read_back((x < 0 ? "-" : "") + digits + "e" + std::to_string(places));
}

}  // namespace

double round_half_even(double x, int ndigits) {
    if (!std::isfinite(x)) return x;
    if (ndigits > kNdigitsMax) return x;
    if (ndigits < kNdigitsMin) return 0.0 * x;
    if (ndigits < 0) {
        if (std::fabs(x) < 1.0) return std::copysign(0.0, x);
        return round_to_tens(x, -ndigits);
    }
    // to_chars rounds the exact binary value to the decimal place, ties to
    // even; reading the text back gives the nearest double.
    std::string buf(static_cast<std::size_t>(340 + ndigits), '\0');
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed,
                           ndigits);
    buf.resize(static_cast<std::size_t>(r.ptr - buf.data()));
    return read_back(buf);
}

std::int64_t round_to_int(double x) {
    if (std::isnan(x)) throw ValueError("cannot convert float NaN to integer");
    if (std::isinf(x)) throw OverflowError("cannot convert float infinity to integer");
    double r = std::round(x);  // halves away from zero
    if (std::fabs(x - std::trunc(x)) == 0.5) r = 2.0 * std::round(x / 2.0);
    // 2^63 is exact in a double; anything at or beyond it does not fit.
    if (r >= 9223372036854775808.0 || r < -9223372036854775808.0)
        throw OverflowError("rounded value too large for a 64-bit integer");
    return static_cast<std::int64_t>(r);
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    if (b == 0) throw ZeroDivisionError("integer division or modulo by zero");
    if (a == std::numeric_limits<std::int64_t>::min() && b == -1)
        throw OverflowError("integer division result too large for a 64-bit integer");
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

std::int64_t floor_mod(std::int64_t a, std::int64_t b) {
    if (b == 0) throw ZeroDivisionError("integer modulo by zero");
    if (b == -1) return 0;
    std::int64_t m = a % b;
    if (m != 0 && ((m < 0) != (b < 0))) m += b;
    return m;
}

double floor_div(double a, double b) {
    if (b == 0.0) throw ZeroDivisionError("float floor division by zero");
    double mod = std::fmod(a, b);
    double div = (a - mod) / b;
    if (mod != 0.0) {  // also for nan, as in C's truth test
        if ((b < 0) != (mod < 0)) div -= 1.0;
    }
    if (div != 0.0) {
        double floordiv = std::floor(div);
        if (div - floordiv > 0.5) floordiv += 1.0;
        return floordiv;
    }
    return std::copysign(0.0, a / b);
}

double floor_mod(double a, double b) {
    if (b == 0.0) throw ZeroDivisionError("float modulo");
    double mod = std::fmod(a, b);
    if (mod != 0.0) {  // also for nan, as in C's truth test
        if ((b < 0) != (mod < 0)) mod += b;
        return mod;
    }
    return std::copysign(0.0, b);
}

}  // namespace kelvara::core
