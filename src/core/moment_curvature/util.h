// Small numeric helpers shared by the slice routines.
#pragma once

#include <cmath>
#include <span>

namespace kelvara::core::moment_curvature {

// The general power function, with an overflow of the double range raised
// as OverflowError instead of an infinity.
double power(double x, double y);

// The sum of the exact values of the terms, rounded once to the nearest
// double, ties to even.
double exact_sum(std::span<const double> xs);

// Neumaier's compensated sum, terms in order; 0.0 for no terms.
double neumaier_sum(std::span<const double> xs);

// The integer nearest to x, ties to even (x finite and within range).
long long nearest_even_int(double x);

}  // namespace kelvara::core::moment_curvature
