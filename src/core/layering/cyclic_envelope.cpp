/*
 * Builds a curve that gives, at each deflection, the smaller resistance of two curves. The result
 * keeps hold of both sources and evaluates them on each call, while its scalar figures are settled
 * once, when it is built.
 */
#include "core/layering/cyclic_envelope.h"

#include <memory>

#include "core/pycurves/sand_numerik.h"

namespace kelvara::core::layering {

namespace {

using pycurves::CurveFn;
using pycurves::CurveFnPtr;
using pycurves::sand_num::min2;

class MinFn final : public CurveFn {
public:
    MinFn(CurveFnPtr a, CurveFnPtr b) : a_(std::move(a)), b_(std::move(b)) {}
    double operator()(double y) const override { return min2((*a_)(y), (*b_)(y)); }

private:
    CurveFnPtr a_, b_;
};

// The branch of a curve for a deflection of the opposite sign to y.
CurveFnPtr opposite_branch(const pycurves::PyCurve& c, double y) { return (c.p_up_of_y && -y < 0.0) ? c.p_up_of_y : c.p_of_y; }

class MinUpFn final : public CurveFn {
public:
    MinUpFn(pycurves::PyCurve a, pycurves::PyCurve b) : a_(std::move(a)), b_(std::move(b)) {}
    // For y > 0 each curve answers with its p_up_of_y if it has one; otherwise, and at y <= 0,
    // with its p_of_y.
    double operator()(double y) const override { return min2((*opposite_branch(a_, y))(y), (*opposite_branch(b_, y))(y)); }

private:
    pycurves::PyCurve a_, b_;
};

}  // namespace

pycurves::PyCurve detail::min_envelope(const pycurves::PyCurve& cv, const pycurves::PyCurve& cv_s) {
    pycurves::PyCurve out;
    out.p_of_y = std::make_shared<MinFn>(cv.p_of_y, cv_s.p_of_y);
    if (cv.p_up_of_y || cv_s.p_up_of_y) out.p_up_of_y = std::make_shared<MinUpFn>(cv, cv_s);
    for (const auto& [k, v] : cv.info)
        if (k != "_vec" && k != "_vec_up") out.info.set(k, v);
    out.info.set("siklik_dibatasi_statis", Value(true));
    // A stiffness of zero or less counts as not given: 0 and 5000 give 5000, not 0.
    const double a = cv.es_initial, b = cv_s.es_initial;
    if (a > 0 && b > 0)
        out.es_initial = min2(a, b);
    else if (a > 0)
        out.es_initial = a;
    else if (b > 0)
        out.es_initial = b;
    else
        out.es_initial = 0.0;
    // Only the static pu is tested: at 0 it leaves the cyclic one as it is.
    out.pu = cv_s.pu > 0 ? min2(cv.pu, cv_s.pu) : cv.pu;
    out.negative_allowed = cv.negative_allowed;
    return out;
}

}  // namespace kelvara::core::layering
