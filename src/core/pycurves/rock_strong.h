// Strong rock (vuggy limestone): two straight segments up to the ultimate
// resistance and, just past it, a brittle drop to a residual resistance
// that grows with the effective overburden.
#pragma once

#include "core/pycurves/py_records.h"

namespace kelvara::core::pycurves {

namespace detail {
// The evaluation function (family "strong", parameters ymul, y1, es1,
// y_break, p_break, p1, es2, pmul, pu). The batch evaluators repeat eval()
// operation for operation.
class StrongRockFn final : public CurveFn {
public:
    struct Prm {
        double ymul, y1, es1, y_break, p_break, p1, es2, pmul, pu;
    };
    explicit StrongRockFn(const Prm& p) : p_(p) {}
    double operator()(double y) const override { return eval(p_, y); }
    static double eval(const Prm& q, double y);

private:
    Prm p_;
};
}  // namespace detail

// The curve of a strong-rock node of uniaxial strength qu (stress).
PyCurve strong_rock(const PyGeom& g, double qu);

}  // namespace kelvara::core::pycurves
