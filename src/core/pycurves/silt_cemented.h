// Cemented silt, a soil with cohesion c and friction angle φ, after Reese.
// The ultimate resistance has a friction component min(Pst, Psd) and a
// cohesion component min(pcs, 9·c·b); one direction's curve is the
// four-segment construction of Reese for c-φ soil: an initial line k·x·y, a
// parabola C·y^(1/n) to the peak m = (ym, 1.5·puφ + puc), a straight line to
// u = (yu, A·puφ) and a plateau, so that the cohesion is lost beyond u. On
// sloping ground each direction gets its own components and its own branch.
#pragma once

#include <cmath>

#include "core/pycurves/families.h"
#include "core/pycurves/py_records.h"
#include "core/pycurves/sand_numerik.h"

namespace kelvara::core::pycurves {

// The deflection constants of the 2026 rules serve sloping ground as well.
inline constexpr bool SILT_SLOPE_2026_CONSTANTS = true;
// A curve without a peak resistance is the zero curve (off: the bare
// initial line, family lin3).
inline constexpr bool SILT_ZERO_PM_IS_ZERO_CURVE = true;
// The 2026 operation order of the cohesion wedge under a slope factor.
inline constexpr bool SILT_SLOPE_2026_ORDER = true;

namespace detail {
// The branches of one direction. Each is evaluated at yy = |y|/ymul and
// gives (sign of y · pmul) · max(p, 0); Prm lists the tag parameters in the
// order the grouped evaluators read them, and its value() calls the one
// definition of the arithmetic (family::silt*).
template <class Prm>
class SiltFn final : public CurveFn {
public:
    explicit SiltFn(const Prm& q) : q_(q) {}
    double operator()(double y) const override { return eval(q_, y); }
    const Prm& prm() const { return q_; }
    static double eval(const Prm& q, double y) { return q.value(y); }

private:
    Prm q_;
};

// "silt_lin": a line from the origin to (yu, pu_u), then the plateau.
struct SiltLinPrm {
    double ymul, yu, pu_u, pmul;
    double value(double y) const { return family::silt_lin(y, ymul, yu, pu_u, pmul); }
};

// "silt1": initial line to yk, parabola to ym, line m→u to yu, plateau.
struct Silt1Prm {
    double ymul, es0, yk, C, n, ym, yu, pm, m_slope, pu_u, pmul;
    double value(double y) const { return family::silt1(y, ymul, es0, yk, C, n, ym, yu, pm, m_slope, pu_u, pmul); }
};

// "silt2": initial line to ymu, line m→u to yu, plateau.
struct Silt2Prm {
    double ymul, ymu, es0, yu, pm, m_slope, ym, pu_u, pmul;
    double value(double y) const { return family::silt2(y, ymul, ymu, es0, yu, pm, m_slope, ym, pu_u, pmul); }
};

// "silt3": initial line to yur, plateau.
struct Silt3Prm {
    double ymul, es0, yur, pu_u, pmul;
    double value(double y) const { return family::silt3(y, ymul, es0, yur, pu_u, pmul); }
};

// One direction's curve from its friction and cohesion components; k is the
// subgrade modulus with the default already in place of a zero.
PyCurve silt_curve_one_side(const PyGeom& g, double puphi, double puc, double k);

// The cohesion wedge under a slope factor f, in the operation order of the
// rule generation that made it: (cu·b)·(terms·f), or pcs·f under the 2022
// rules. No cap: the caller caps it by 9·c·b.
class SlopePcs {
public:
    // The order the switches select.
    static SlopePcs select(double b, double cu, double terms, double pcs);
    static SlopePcs order_2026(double b, double cu, double terms) { return SlopePcs(true, b, cu, terms, 0.0); }
    static SlopePcs order_2022(double pcs) { return SlopePcs(false, 0.0, 0.0, 0.0, pcs); }
    double operator()(double f) const { return uses_2026_order_ ? (cu_ * b_) * (term_ * f) : pcs_ * f; }

private:
    SlopePcs(bool newer, double b, double cu, double terms, double pcs)
        : uses_2026_order_(newer), b_(b), cu_(cu), term_(terms), pcs_(pcs) {}
    bool uses_2026_order_;
    double b_, cu_, term_, pcs_;
};
}  // namespace detail

// The node's curve. eps50 is accepted and not used.
PyCurve silt_cemented(const PyGeom& g, double cu, double phi, double eps50, double k);
// The pu of that curve on level ground, without building it: the same
// steps up to its shape's knee, so that what fails in the curve fails here.
double silt_cemented_level_pu(const PyGeom& g, double cu, double phi, double k);

}  // namespace kelvara::core::pycurves
