// The secant stiffness of a nonlinear tip spring given as a curve of points
// (deflection, shear) or (rotation, moment): k = V(|y|) / |y|, so that the
// secant iteration carries a linear spring that reproduces the curve at the
// current tip displacement.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace kelvara::core::solver {

// Points (x, v) in their given order; x non-negative and ascending (not
// checked, not sorted).
using TipCurve = std::vector<std::pair<double, double>>;

// The secant of the curve at |y|: the initial chord below 1e-12, the chord to
// the first point up to it, the level last value beyond the last point, a
// linear interpolation between points; 0.0 for an empty curve.
double tip_secant(const TipCurve& pts, double y);

namespace detail {
// The same on the curve's abscissae and ordinates as two arrays of n values.
double tip_secant_arrays(const double* xs, const double* vs, std::size_t n, double y);
}  // namespace detail

}  // namespace kelvara::core::solver
