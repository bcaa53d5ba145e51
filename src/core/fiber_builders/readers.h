// How the concrete fibre builders read a section's parameter map. The
// readers differ in what counts as "not given" (see each); they are thin
// names over the base layer's lenient readers so that every builder reads a
// key the same way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/base/value.h"

namespace kelvara::core::fiber_builders {

// Empty, null, false, zero, empty text/list/map (and a missing key) give
// the default; otherwise the value as a number, the default when it does
// not read. Overflowing integers raise.
double nonblank_number_or(const Map& p, std::string_view k, double d = 0.0);

// Only a missing key, null and the empty text give the default; a stored
// zero (or false) stays 0.0; an unreadable value gives the default.
double present_number_or(const Map& p, std::string_view k, double d);

// The builders' reader `g`: as nonblank_number_or, but an overflowing integer is just an
// unreadable value (the default).
struct Reader {
    const Map& p;
    double operator()(std::string_view k, double d = 0.0) const;
};

// The truth of a stored value (missing: false).
bool flag(const Map& p, std::string_view k);

// The stored value as text: `dflt` when the key is missing, else its plain
// text form (a text as itself).
std::string text_of(const Map& p, std::string_view k, std::string_view dflt);

// A real as a whole number, truncated toward zero: ValueError for NaN,
// OverflowError for an infinity or a value beyond 64 bits.
std::int64_t trunc_int(double x);

// A stored whole number the way an integer conversion reads it: a number
// truncated, true/false as 1/0, a text holding a whole decimal numeral;
// nullopt for anything else (null included).
std::optional<std::int64_t> whole_number(const Value& v);

namespace detail {
// The value under `k` of one table row (a map), or `d` when the key is
// missing; a row that is not a map has no fields.
Value row_field(const Value& r, std::string_view k, const Value& d = Value());
}  // namespace detail

// Diameter and area of one transverse bar in base units.
std::pair<double, double> transverse_bar_dims(const Map& p, std::string_view units);
double transverse_bar_dia(const Map& p, std::string_view units);

namespace detail {
// The inward move of the longitudinal bars caused by the transverse bar.
double transverse_inset(const Map& p, std::string_view units);

// (area in², outer diameter in) of a custom catalogue bar named by
// `size_key`, or nullopt (built-in keys and markers never are).
std::optional<std::pair<double, double>> custom_catalog_bar(const Value& size_key);
}  // namespace detail

}  // namespace kelvara::core::fiber_builders
