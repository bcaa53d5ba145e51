// Weak rock after Reese: a straight start with the initial modulus of the
// rock mass, a rise with the fourth root of the deflection up to the
// ultimate resistance, and a plateau.
#pragma once

#include "core/pycurves/py_records.h"

namespace kelvara::core::pycurves {

namespace detail {
// The evaluation function (family "weak", parameters ymul, yA, Mir, pur,
// yrm, pmul). The grouped and batch evaluators repeat eval() operation for
// operation.
class WeakRockFn final : public CurveFn {
public:
    struct Prm {
        double ymul, yA, Mir, pur, yrm, pmul;
    };
    explicit WeakRockFn(const Prm& p) : p_(p) {}
    double operator()(double y) const override { return eval(p_, y); }
    static double eval(const Prm& q, double y);

private:
    Prm p_;
};
}  // namespace detail

// The curve of a weak-rock node: uniaxial strength qu, rock-mass modulus
// Eir (stresses), RQD in percent and strain factor eps_rm (k_rm). Rock
// without strength or modulus gives the zero curve.
PyCurve weak_rock(const PyGeom& g, double qu, double Eir, double rqd, double eps_rm);

}  // namespace kelvara::core::pycurves
