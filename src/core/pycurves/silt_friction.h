// The friction part of the ultimate resistance of cemented silt (a c-φ
// soil): the Reese friction wedge in closed form and the flow around the
// pile at depth, on level ground and for the uphill direction of sloping
// ground. The stress is always taken at the actual depth; the equivalent
// depth of the layering correction enters only the geometric term C1·x.
// Angles in degrees; pure functions with a fixed operation order.
#pragma once

#include <utility>

namespace kelvara::core::pycurves {

struct SiltC123 {
    double C1, C2, C3;
};

// The wedge coefficients: Pst = σ'v·(C1·x + C2·b), Psd = σ'v·C3·b.
SiltC123 silt_C123(double phi);

namespace detail {
// min(Pst, Psd) on level ground; 0.0 for φ ≤ 0.
double silt_puphi(double b, double x_eq, double x_act, double gamma, double phi);

// (Pst, Psd) apart; (0.0, 0.0) for φ ≤ 0.
std::pair<double, double> silt_pst_psd(double b, double x_eq, double x_act, double gamma, double phi);

// The uphill wedge Pst,up for the stress gamma_x = γ·x_act and the slope
// |theta|; +infinity when the slope is too steep for the wedge to form.
// Callers pass φ > 0 only.
double silt_slope_up(double b, double x_eq, double gamma_x, double phi, double theta);
}  // namespace detail

}  // namespace kelvara::core::pycurves
