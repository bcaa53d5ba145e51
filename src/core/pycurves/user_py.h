// p-y curves entered point by point: a piecewise-linear curve through the
// entered (y, p) pairs, scaled by the node's multipliers.
#pragma once

#include <utility>
#include <vector>

#include "core/base/value.h"
#include "core/pycurves/py_records.h"

namespace kelvara::core::pycurves {

// Print grid of entered curves, in multiples of the pile width.
inline constexpr double USERPY_Y0 = 0.0002;
inline constexpr double USERPY_DY = 0.00125;
inline constexpr double USERPY_TAIL[3] = {0.04, 0.075, 0.1};

using UserPoints = std::vector<std::pair<double, double>>;

namespace detail {
// The branch through the points (as magnitudes, in entered order): the
// initial line up to the first point's y, then the first increasing segment
// that covers y/ymul, else the last point's p. No vector tag.
class UserPyFn final : public CurveFn {
public:
    UserPyFn(UserPoints pts, double es0, double pmul, double ymul)
        : pts_(std::move(pts)), es0_(es0), pmul_(pmul), ymul_(ymul) {}
    double operator()(double y) const override;

private:
    UserPoints pts_;
    double es0_, pmul_, ymul_;
};
}  // namespace detail

// The entered points of a stored parameter value: a list of (y, p) pairs,
// each a two-element list of numbers. Anything else throws TypeError, a pair
// of the wrong length ValueError.
UserPoints user_py_points(const Value& points);

// The curve of the entered points at the node g; no points give the zero
// curve. Negative entries count as their magnitudes; the points are neither
// sorted nor merged.
PyCurve user_py(const PyGeom& g, const UserPoints& points);
PyCurve user_py(const PyGeom& g, const Value& points);

}  // namespace kelvara::core::pycurves
