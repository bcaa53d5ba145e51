// Small-strain sand (after Hanssen 2015, with Hardin and Drnevich 1972): the
// initial stiffness comes from the small-strain shear modulus Gmax and the
// ultimate resistance from the API sand method. Below the reference
// deflection yr = A*pu/(4*Gmax) the law is 4*Gmax*y/(1 + c*(1 + a*e^(-b*c)))
// in c = y/yr; above it a logistic law rises to A*pu, continuous in value
// and slope at c = 1.
#pragma once

#include <optional>
#include <tuple>

#include "core/base/value.h"
#include "core/pycurves/py_records.h"

namespace kelvara::core::pycurves {

// The 17 multipliers of the printed grid, in units of y99/98.
inline constexpr double SSS_GRID_M[17] = {0, 1, 2, 4, 6, 10, 14, 20, 26, 34, 42, 52, 62, 74, 86, 98, 117.6};

// The rate of the upper branch for the shape constants a and b.
double sss_alpha(double a, double bcoef);
namespace detail {
// ln R of the upper branch at c = y/yr > 1.
double sss_upper_logit(double c, double a, double bcoef);
// The c at which the curve reaches 99 % of its plateau, 0.0 when it never
// does. Cached per (a, b) (512 pairs, least recently used dropped); safe to
// call from any thread.
double sss_c99(double a, double bcoef);
}  // namespace detail

// Option 2: (Gmax, a, b) from the void ratio "e" and uniformity coefficient
// "Cu" of the material, or nullopt when either is not above zero or cannot
// be read as a number.
std::optional<std::tuple<double, double, double>> small_strain_option2(const PyGeom& g, const Map& p);

// The node's curve. G0 not above zero falls back to the API sand curve with
// the subgrade modulus k (or its default when k is not above zero).
PyCurve small_strain_sand(const PyGeom& g, double phi, double k, double G0, double a = 0.8, double bcoef = 1.0);
// The pu of that curve on level ground, without building it.
double small_strain_sand_level_pu(const PyGeom& g, double phi, double k, double G0);

}  // namespace kelvara::core::pycurves
