// The formulas of the tagged p-y families, one function per family.
//
// Each function is the one definition of its family's arithmetic: the
// scalar curve function calls it, and so do the array kernels and the
// all-family kernel of the vectorised evaluation. The results of the three
// are therefore the same doubles by construction, provided the function is
// compiled alike wherever it is inlined (kelvara_flags forbids contraction
// and fast-math for every target).
//
// Every power is the C library's pow with the exponent taken from an
// Exponents record at run time, never a literal: a compiler may replace a
// power with a constant exponent of 0.5 or 2 by a square root or a product,
// which differ from pow in the last bit for some inputs. The hyperbolic
// tangent is the C library's tanh. Minimum and maximum keep the first
// operand unless the second is strictly smaller (greater), so a NaN second
// operand gives the first.
//
// The arguments are a family's tag parameters, in the tag's order, after the
// deflection x (a magnitude; the cemented-silt formulas also take a signed
// deflection). No function throws: a zero divisor or an invalid power gives
// an infinity or NaN.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/pycurves/curve_fn.h"

namespace kelvara::core::pycurves::family {

// The exponents of the families' powers.
struct Exponents {
    double third;  // the double nearest 1/3
    double quarter;
    double half;
    double five_quarters;
    double five_halves;
};

// The exponents as run-time values: defined in another translation unit, so
// that no compiler sees them as constants where the formulas are inlined.
extern const Exponents EXPONENTS;

inline double min2(double a, double b) { return b < a ? b : a; }
inline double max2(double a, double b) { return b > a ? b : a; }

// The mode of the full-plateau rule of the modified stiff clay without free
// water: off, on, or on only where the initial modulus is zero.
enum class NfwMode : std::int64_t { off = 0, on = 1, zero_modulus_only = 2 };

inline double soft_s(double x, double ym, double y50, double pm, double pu, const Exponents& e) {
    const double yy = x / ym;
    if (yy <= 8.0 * y50) return ((pm * 0.5) * pu) * std::pow(yy / y50, e.third);
    return pm * pu;
}

inline double soft_c(double x, double ym, double y50, double pm, double pu, double cap, const Exponents& e) {
    const double yy = x / ym;
    if (yy <= 3.0 * y50) return pm * min2((0.5 * pu) * std::pow(yy / y50, e.third), cap);
    return pm * cap;
}

// Above the depth xr the cyclic plateau tapers down to p_end between 3 and
// 15 y50; the rising part is not capped.
inline double soft_ct(double x, double ym, double y50, double pm, double pu, double cap, double p_end,
                      const Exponents& e) {
    const double yy = x / ym;
    if (yy <= 3.0 * y50) return ((pm * 0.5) * pu) * std::pow(yy / y50, e.third);
    if (yy <= 15.0 * y50) {
        const double t = ((yy / y50) - 3.0) / 12.0;
        return pm * (cap - ((cap - p_end) * t));
    }
    return pm * p_end;
}

// The stiff clay with free water: the initial line esi*yy cut off by the
// backbone, which is clamped at zero first unless `clamp` is false (the
// untagged curves of the 2026 rules with a negative plateau).
inline double fw_s(double x, double ymul, double esi, double pmul, double ya, double pc, double y50, double As,
                   double plateau, const Exponents& e, bool clamp = true) {
    const double yy = x / ymul;
    const double lin = initial_line(esi, yy);
    double bb;
    if (yy <= ya)
        bb = (0.5 * pc) * std::pow(yy / y50, e.half);
    else if (yy <= 6.0 * ya)
        bb = ((0.5 * pc) * std::pow(yy / y50, e.half)) - ((0.055 * pc) * std::pow((yy - ya) / ya, e.five_quarters));
    else if (yy <= 18.0 * ya)
        bb = (((0.5 * pc) * std::pow(6.0 * As, e.half)) - (0.411 * pc)) - (((0.0625 / y50) * pc) * (yy - (6.0 * ya)));
    else
        bb = plateau;
    if (clamp) bb = max2(bb, 0.0);
    return detail::zero_wins(pmul, min2(lin, bb));
}

inline double fw_c(double x, double ymul, double esi, double pmul, double yp, double Ac, double pc, double y50,
                   double plateau, const Exponents& e, bool clamp = true) {
    const double yy = x / ymul;
    const double lin = initial_line(esi, yy);
    double bb;
    if (yy <= 0.6 * yp)
        bb = (Ac * pc) * (1.0 - std::pow(std::fabs(yy - (0.45 * yp)) / (0.45 * yp), e.five_halves));
    else if (yy <= 1.8 * yp)
        bb = ((0.936 * Ac) * pc) - (((0.085 / y50) * pc) * (yy - (0.6 * yp)));
    else
        bb = plateau;
    if (clamp) bb = max2(bb, 0.0);
    return detail::zero_wins(pmul, min2(lin, bb));
}

// The slope times the deflection first, the divisor last.
inline double lin_fw(double x, double a, double pmul, double d) {
    return detail::zero_wins(detail::zero_wins(a, x), pmul) / d;
}

inline double nfw(double x, double ymul, double pmul, double pu, double y50, double span, double esi,
                  double modified, double cyclic, const Exponents& e, NfwMode mode) {
    const double yy = x / ymul;
    double bb;
    if (cyclic != 0.0)
        bb = yy >= span ? pu : pu * std::pow(yy / span, e.quarter);
    else
        bb = yy <= 16.0 * y50 ? (0.5 * pu) * std::pow(yy / y50, e.quarter) : pu;
    if (modified == 0.0) return pmul * bb;
    if (mode != NfwMode::off && cyclic == 0.0 && yy > (16.0 * y50) * 1.000000001 &&
        (mode != NfwMode::zero_modulus_only || esi == 0.0))
        return pmul * pu;
    return pmul * min2(initial_line(esi, yy), bb);
}

inline double sand(double x, double ymul, double ym, double yu, double C, double n, double pm, double m_slope,
                   double pu, double es0, double pmul) {
    const double yy = x / ymul;
    double env;
    if (yy < ym)
        env = n > 0 ? C * std::pow(yy, 1.0 / n) : pm;
    else if (yy < yu)
        env = pm + (m_slope * (yy - ym));
    else
        env = pu;
    double p = env;
    if (es0 > 0) p = min2(es0 * yy, env);
    return pmul * p;
}

inline double api(double x, double ymul, double es0, double A, double pu, double pmul) {
    const double yy = x / ymul;
    const double arg = (es0 / (A * pu)) * yy;
    return ((pmul * A) * pu) * std::tanh(arg);
}

inline double elastic(double x, double pmul, double es, double ymul) { return initial_line(pmul * es, x / ymul); }

inline double lin3(double x, double a, double d, double pmul) { return (a * (x / d)) * pmul; }

// The cemented silt: (sign of y * pmul) * max(p, 0) at yy = |y| / ymul.
inline double silt_finish(double y, double pmul, double p) {
    const double s = y >= 0 ? 1.0 : -1.0;
    return (s * pmul) * max2(p, 0.0);
}

inline double silt1(double y, double ymul, double es0, double yk, double C, double n, double ym, double yu, double pm,
                    double m_slope, double pu_u, double pmul) {
    const double yy = std::fabs(y) / ymul;
    double p;
    if (es0 > 0 && yy < yk)
        p = es0 * yy;
    else if (yy < ym)
        p = C * std::pow(yy, 1.0 / n);
    else if (yy < yu)
        p = pm + (m_slope * (yy - ym));
    else
        p = pu_u;
    return silt_finish(y, pmul, p);
}

inline double silt2(double y, double ymul, double ymu, double es0, double yu, double pm, double m_slope, double ym,
                    double pu_u, double pmul) {
    const double yy = std::fabs(y) / ymul;
    double p;
    if (yy < ymu)
        p = es0 * yy;
    else if (yy < yu)
        p = pm + (m_slope * (yy - ym));
    else
        p = pu_u;
    return silt_finish(y, pmul, p);
}

inline double silt3(double y, double ymul, double es0, double yur, double pu_u, double pmul) {
    const double yy = std::fabs(y) / ymul;
    return silt_finish(y, pmul, yy < yur ? es0 * yy : pu_u);
}

inline double silt_lin(double y, double ymul, double yu, double pu_u, double pmul) {
    const double yy = std::fabs(y) / ymul;
    return silt_finish(y, pmul, yy >= yu ? pu_u : (pu_u * yy) / yu);
}

// The liquefied sand of Rollins: a power law in millimetres, constant
// beyond 150 mm, the reaction capped at 15.
inline double liq(double x, double ymul, double y_to_mm, double A, double B, double C, double Pd, double p_conv,
                  double pmul) {
    const double ymm = min2(std::fabs(x / ymul) * y_to_mm, 150.0);
    const double p03 = ymm > 0 ? min2(A * std::pow(B * ymm, C), 15.0) : 0.0;
    return ((pmul * Pd) * p03) * p_conv;
}

inline double grollins(double x, double ymul, double y_to_mm, double ymax, double pmul, double pd, double a, double bb,
                       double c, double conv) {
    const double yy = min2(std::fabs(x / ymul) * y_to_mm, ymax);
    if (yy > 0.0) return ((pmul * pd) * min2(a * std::pow(bb * yy, c), 15.0)) * conv;
    return 0.0;
}

inline double weak(double x, double ymul, double yA, double Mir, double pur, double yrm, double pmul,
                   const Exponents& e) {
    const double yy = x / ymul;
    double p;
    if (yy <= yA)
        p = min2(Mir * yy, pur);
    else if (yy < 16.0 * yrm)
        p = min2((pur / 2.0) * std::pow(yy / yrm, e.quarter), pur);
    else
        p = pur;
    return pmul * p;
}

// Rock without strength has no drop; its second line stays zero however far
// the scaled deflection runs.
inline double strong(double x, double ymul, double y1, double es1, double y_break, double p_break, double p1,
                     double es2, double pmul, double pu) {
    const double yy = x / ymul;
    double p;
    if (yy <= y1)
        p = initial_line(es1, yy);
    else if (yy > y_break)
        p = p_break;
    else
        p = p1 + initial_line(es2, yy - y1);
    return detail::zero_wins(pmul, min2(p, pu));
}

inline double line_only(double x, double es, double ym) { return std::fabs(x) <= ym ? es * x : 0.0; }

// The clamp of PyCurve::p for a positive deflection.
inline double clamp0(double v) { return v > 0.0 ? v : 0.0; }

}  // namespace kelvara::core::pycurves::family
