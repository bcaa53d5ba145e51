/*
 * Compares single values by their exact numeric value, whatever number kind holds them. Equality
 * sends any two numeric values, truth values included, down one path and settles the rest by kind,
 * descending into lists and maps. Ordering against a limit shares the same exact comparison of a
 * 64-bit integer with a double. The conversions to double turn an overflow into none. Nothing is
 * kept between calls.
 */
#include "core/input_validation/value_tests.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/base/errors.h"
#include "core/base/numtext.h"

namespace kelvara::core::input_validation::detail {
namespace {

constexpr double TWO_63 = 9223372036854775808.0;

// Exact order of a 64-bit integer against a finite double.
int compare_int(std::int64_t i, double d) {
    // The two bounds differ because -2^63 fits in 64 bits and 2^63 does not; past them the cast
    // below would be undefined.
    if (d >= TWO_63) return -1;
    if (d < -TWO_63) return 1;
    const double t = std::trunc(d);
    const auto ti = static_cast<std::int64_t>(t);
    if (i != ti) return i < ti ? -1 : 1;
    // The whole parts are equal here, so the fraction decides: 3 against 3.5 gives -1, and -3
    // against -3.5 gives 1.
    if (d > t) return -1;
    if (d < t) return 1;
    return 0;
}

// The exact decimal digits of a whole double (glibc prints them exactly).
std::string whole_digits(double d) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", d);
    return buf;
}

bool is_numeric(const Value& v) { return v.is_bool() || v.is_number(); }

// Both values must be numeric. An integer is never rounded to a double here: 9007199254740993
// would become 9007199254740992.0 and wrongly equal it.
bool numbers_equal(const Value& a, const Value& b) {
    if (a.is_real() && b.is_real()) return a.as_real() == b.as_real();
    if (a.is_real() || b.is_real()) {
        const Value& r = a.is_real() ? a : b;
        const Value& n = a.is_real() ? b : a;
        const double d = r.as_real();
        // An infinity, a NaN or a fraction equals no integer, and the exact readings below need a
        // whole finite value.
        if (!std::isfinite(d) || d != std::trunc(d)) return false;
        if (n.is_bigint()) return whole_digits(d) == n.as_bigint().digits;
        const std::int64_t i = n.is_bool() ? (n.as_bool() ? 1 : 0) : n.as_int();
        return compare_int(i, d) == 0;
    }
    if (a.is_bigint() || b.is_bigint())
        return a.is_bigint() && b.is_bigint() && a.as_bigint() == b.as_bigint();
    const std::int64_t x = a.is_bool() ? (a.as_bool() ? 1 : 0) : a.as_int();
    const std::int64_t y = b.is_bool() ? (b.as_bool() ? 1 : 0) : b.as_int();
    return x == y;
}

}  // namespace

std::optional<double> number_as_double(const Value& v) {
    if (!v.is_number()) return std::nullopt;
    try {
        return v.to_double();
    } catch (const OverflowError&) {
        return std::nullopt;
    }
}

std::optional<double> read_double(const Value& v) {
    if (v.is_text()) return parse_float(v.as_text());
    return number_as_double(v);
}

bool is_real_number(const Value& v) {
    auto d = number_as_double(v);
    return d && std::isfinite(*d);
}

bool py_equal(const Value& a, const Value& b) {
    // Must come before the kind check, which would tell 3 and 3.0 apart.
    if (is_numeric(a) && is_numeric(b)) return numbers_equal(a, b);
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case Value::Kind::None: return true;
        case Value::Kind::Text: return a.as_text() == b.as_text();
        case Value::Kind::List: {
            const List& x = a.as_list();
            const List& y = b.as_list();
            if (x.size() != y.size()) return false;
            for (std::size_t i = 0; i < x.size(); ++i)
                if (!py_equal(x[i], y[i])) return false;
            return true;
        }
        case Value::Kind::Map: {
            const Map& x = a.as_map();
            const Map& y = b.as_map();
            if (x.size() != y.size()) return false;
            // With equal sizes, finding each key of x in y is enough; the order of the keys does
            // not matter.
            for (const auto& [k, v] : x) {
                const Value* w = y.get(k);
                if (!w || !py_equal(v, *w)) return false;
            }
            return true;
        }
        default: return false;
    }
}

int compare_to(const Value& number, double limit) {
    // Nothing is below or above a limit that is not a number.
    if (std::isnan(limit)) return 0;
    if (number.is_bool()) return compare_int(number.as_bool() ? 1 : 0, limit);
    if (number.is_small_int()) return compare_int(number.as_int(), limit);
    if (number.is_bigint()) {
        // Beyond the 64-bit range: only a limit of that size can compare closer.
        if (std::fabs(limit) < TWO_63) return number.as_bigint().negative() ? -1 : 1;
        const double d = number.to_double();
        return d < limit ? -1 : (d > limit ? 1 : 0);
    }
    // A NaN number fails both tests and so compares as 0.
    const double d = number.as_real();
    return d < limit ? -1 : (d > limit ? 1 : 0);
}

}  // namespace kelvara::core::input_validation::detail
