// The few services of section property evaluation that the automatic bar
// layout needs: reading a params value as a number, small lengths in working
// units, the bar-position limit and the longitudinal and transverse bar
// diameters. Working units are metres for SI and inches otherwise.
#pragma once

#include <string_view>

#include "core/base/value.h"

namespace kelvara::core::sections::eval {

// The most longitudinal bar positions a section may have (a bundle counts once).
inline constexpr long long REBAR_MAX = 300;

// A small length (mm for SI, in for US) in working units.
double len_to_base(double v, std::string_view units);

// p[k] as a double: `d` when the key is missing or the value is empty, none,
// zero or false, and also when it does not convert; an integer beyond the
// double range throws OverflowError.
double nonblank_number_or(const Map& p, std::string_view k, double d = 0.0);

// Diameter of one longitudinal bar in working units: a custom catalogue bar
// by its name, else a `bar_dia` entered, else the catalogue diameter of
// `bar_size`. Throws ValueError for a `bar_dia` that is no number and for a
// custom bar name missing from the custom catalogue.
double bar_dia_base(const Map& p, std::string_view units);

// Diameter of the transverse bar in working units: the file diameter when a
// file diameter and area are both given, else the catalogue diameter of
// `tr_bar_size` (0.5 in when it names no bar).
double transverse_bar_dia(const Map& p, std::string_view units);

}  // namespace kelvara::core::sections::eval
