// The six curve laws on one deflection, shared by the array kernels and the
// per-node kernel so that both are one definition of the arithmetic.
// Products and quotients in the order written; a minimum is npmin; the
// initial lines use pycurves::initial_line, so that a zero modulus times a scaled
// deflection that overflowed stays zero, as in the curve functions.
// Internal to the evaluators.
#pragma once

#include <cmath>

#include "core/evaluators/kernels.h"
#include "core/pycurves/curve_fn.h"

namespace kelvara::core::evaluators::curve_laws {

using kernels::npmin;

inline double sand_reese(double ay, double ymul, double ym, double yu, double C, double n, double pm, double m_slope,
                         double pu, double es0, double pmul) {
    const double yy = ay / ymul;
    double env;
    if (yy < ym) {
        const double e = 1.0 / n;
        env = C * std::pow(yy, e);
    } else if (yy < yu) {
        env = pm + m_slope * (yy - ym);
    } else {
        env = pu;
    }
    const double p = es0 > 0.0 ? npmin(pycurves::initial_line(es0, yy), env) : env;
    return pmul * p;
}

inline double soft_clay_static(double ay, double ymul, double y50, double pu, double pmul, double e0) {
    const double yy = ay / ymul;
    const double val = yy <= 8.0 * y50 ? (0.5 * pu) * std::pow(yy / y50, e0) : pu;
    return pmul * val;
}

inline double stiff_clay_nfw(double ay, double ymul, double y50, double pu, double pmul, bool cyclic, double span,
                             bool modified, double esi, bool plateau, double e1) {
    const double yy = ay / ymul;
    // Only the backbone in use is evaluated: the other one has no effect.
    double bb;
    if (cyclic) {
        const double span_safe = span > 0.0 ? span : 1.0;
        bb = yy >= span ? pu : pu * std::pow(yy / span_safe, e1);
    } else {
        bb = yy <= 16.0 * y50 ? (0.5 * pu) * std::pow(yy / y50, e1) : pu;
    }
    double val = modified ? npmin(pycurves::initial_line(esi, yy), bb) : bb;
    if (plateau && modified && !cyclic && yy > (16.0 * y50) * 1.000000001) val = pu;
    return pmul * val;
}

inline double weak_rock(double ay, double ymul, double Mir, double pur, double yrm, double yA, double pmul, double e1) {
    const double yy = ay / ymul;
    double val;
    if (yy <= yA)
        val = npmin(pycurves::initial_line(Mir, yy), pur);
    else if (yy < 16.0 * yrm)
        val = npmin((pur / 2.0) * std::pow(yy / yrm, e1), pur);
    else
        val = pur;
    return pmul * val;
}

inline double liq_rollins(double ay, double ymul, double y_to_mm, double A, double B, double C, double Pd,
                          double p_conv, double pmul) {
    const double ymm = npmin((ay / ymul) * y_to_mm, 150.0);
    double p03 = npmin(A * std::pow(B * ymm, C), 15.0);
    if (!(ymm > 0.0)) p03 = 0.0;
    return ((pmul * Pd) * p03) * p_conv;
}

}  // namespace kelvara::core::evaluators::curve_laws
