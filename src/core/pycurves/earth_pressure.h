// Degrees to radians, the Rankine earth-pressure coefficients and a
// correctly rounded cosine, shared by the clay, sand and silt curves.
// Every result is fixed to the last bit: a change there moves curves
// downstream.
#pragma once

namespace kelvara::core::pycurves {

// The double nearest to pi/180, as the double pi divided by 180.0.
inline constexpr double RAD_PER_DEG = 3.141592653589793 / 180.0;

// deg * (pi/180): one multiplication.
inline double to_rad(double deg) { return deg * RAD_PER_DEG; }

namespace detail {
// tan(45 - phi/2) squared (power 2), the Rankine active coefficient.
double Ka_rankine(double phi_deg);
// tan(45 + phi/2) squared (power 2), the Rankine passive coefficient.
double Kp_rankine(double phi_deg);

// The cosine of x rounded to the nearest double: the platform cosine or one
// of its two neighbours, whichever lies nearest the 40-digit decimal value
// of the Taylor series (ties to the platform value). Throws ValueError for
// an infinity and ArithmeticError for a NaN.
double exact_cos(double x);
}  // namespace detail

}  // namespace kelvara::core::pycurves
