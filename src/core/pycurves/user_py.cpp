#include "core/pycurves/user_py.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "core/base/errors.h"
#include "core/pycurves/grid.h"

namespace kelvara::core::pycurves {

double detail::UserPyFn::operator()(double y) const {
    const double yy = y / ymul_;
    // A first point at a deflection near zero can make the initial slope
    // infinite; the line still starts at zero, and a zero multiplier keeps it
    // there.
    if (yy <= pts_.front().first) return initial_line(detail::zero_wins(pmul_, es0_), yy);
    for (std::size_t i = 1; i < pts_.size(); ++i) {
        const auto [y0, p0] = pts_[i - 1];
        const auto [y1, p1] = pts_[i];
        if (y1 > y0 && y0 <= yy && yy <= y1) {
            const double rise = (p1 - p0) * (yy - y0);
            // Past the largest double the product overflows although the
            // point between p0 and p1 does not; the fraction of the segment
            // taken first finds it.
            if (std::isinf(rise)) return pmul_ * (p0 + (p1 - p0) * ((yy - y0) / (y1 - y0)));
            return pmul_ * (p0 + rise / (y1 - y0));
        }
    }
    return pmul_ * pts_.back().second;
}

namespace {

double magnitude(const Value& v) {
    if (v.is_number() || v.is_bool()) return std::fabs(v.to_double());
    throw TypeError(std::string("bad operand type for abs(): '") + v.type_name() + "'");
}

}  // namespace

UserPoints user_py_points(const Value& points) {
    if (!points.is_list())
        throw TypeError(std::string("'") + points.type_name() + "' object is not iterable");
    UserPoints out;
    out.reserve(points.as_list().size());
    for (const Value& pair : points.as_list()) {
        if (!pair.is_list())
            throw TypeError(std::string("cannot unpack non-iterable ") + pair.type_name() + " object");
        const List& yp = pair.as_list();
        if (yp.size() > 2) throw ValueError("too many values to unpack (expected 2)");
        if (yp.size() < 2)
            throw ValueError("not enough values to unpack (expected 2, got " + std::to_string(yp.size()) + ")");
        out.emplace_back(magnitude(yp[0]), magnitude(yp[1]));
    }
    return out;
}

PyCurve user_py(const PyGeom& g, const UserPoints& points) {
    UserPoints pts;
    pts.reserve(points.size());
    for (const auto& [y, p] : points) pts.emplace_back(std::fabs(y), std::fabs(p));
    if (pts.empty()) return PyCurve{.p_of_y = zero_fn()};

    double es0 = 0.0;
    for (const auto& [y, p] : pts)
        if (y > 0) {
            es0 = p / y;
            break;
        }
    const double pmul = g.p_mult;
    const double ymul = g.y_mult;
    const double p_last = pts.back().second;

    // Printed deflections, independent of the points: 0, Y0*b, twelve steps
    // of DY*b, then the tail, each times the y-multiplier.
    const double sgu = ymul != 0.0 ? ymul : 1.0;
    const double bu = std::max(g.b, 0.0);
    std::optional<std::vector<double>> grid;
    if (bu > 0) {
        std::vector<double> y;
        y.reserve(PRINT_GRID_N);
        y.push_back(0.0);
        y.push_back((sgu * USERPY_Y0) * bu);
        for (int k = 0; k < 12; ++k) y.push_back(((sgu * (k + 1)) * USERPY_DY) * bu);
        for (double e : USERPY_TAIL) y.push_back((sgu * e) * bu);
        grid = detail::grid17({std::move(y)});
    }

    PyCurve cv{.p_of_y = std::make_shared<detail::UserPyFn>(std::move(pts), es0, pmul, ymul)};
    cv.es_initial = ymul != 0.0 ? detail::zero_wins(pmul, es0) / ymul : es0;
    cv.pu = pmul * p_last;
    cv.info.set("grid_cetak", detail::grid_value(grid));
    return cv;
}

PyCurve user_py(const PyGeom& g, const Value& points) { return user_py(g, user_py_points(points)); }

}  // namespace kelvara::core::pycurves
