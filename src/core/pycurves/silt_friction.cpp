/*
 * Turns a friction angle into wedge coefficients and those into resistance at a depth, as a pair,
 * as its smaller member, or for a slope. The level-ground functions get their coefficients through
 * silt_C123, which keeps a result per thread. silt_slope_up takes nothing from it and works out
 * its own terms on each call, sharing only K0.
 */
#include "core/pycurves/silt_friction.h"

#include <cmath>
#include <limits>

#include "core/base/last_of_real.h"
#include "core/pycurves/earth_pressure.h"
#include "core/pycurves/sand_numerik.h"

namespace kelvara::core::pycurves {

using namespace sand_num;

namespace {
constexpr double K0 = 0.4;
}  // namespace

namespace {

SiltC123 computed_C123(double phi) {
    const double a = to_rad(phi / 2.0);
    const double be = to_rad(45.0 + phi / 2.0);
    const double phir = to_rad(phi);
    const double Ka = detail::Ka_rankine(phi);
    const double tb = tan_(be), ta = tan_(a), tphi = tan_(phir);
    double T = tan_(be - phir);
    // be − phir is 45° − φ/2, so T falls to zero as φ nears 90°; the floor keeps the divisions by
    // T finite.
    if (std::fabs(T) < 1e-09) T = 1e-09;
    const double C1 = ((((K0 * tphi) * sin_(be)) / (T * cos_(a))) + (((tb * tb) * ta) / T)) +
                      ((K0 * tb) * ((tphi * sin_(be)) - ta));
    const double C2 = (tb / T) - Ka;
    const double C3 = (Ka * (std::pow(tb, 8.0) - 1.0)) + ((K0 * tphi) * std::pow(tb, 4.0));
    return {C1, C2, C3};
}

}  // namespace

SiltC123 silt_C123(double phi) {
    // The layering asks one material's pu at thousands of depths: its angle
    // is the last one asked on the thread.
    thread_local LastOfReal<SiltC123> last;
    return last.of(phi, computed_C123);
}

std::pair<double, double> detail::silt_pst_psd(double b, double x_eq, double x_act, double gamma, double phi) {
    if (phi <= 0) return {0.0, 0.0};
    const auto [C1, C2, C3] = silt_C123(phi);
    const double sv = gamma * x_act;
    const double Pst = sv * ((C1 * x_eq) + (C2 * b));
    const double Psd = (sv * C3) * b;
    return {Pst, Psd};
}

double detail::silt_puphi(double b, double x_eq, double x_act, double gamma, double phi) {
    if (phi <= 0) return 0.0;
    const auto [Pst, Psd] = detail::silt_pst_psd(b, x_eq, x_act, gamma, phi);
    return min2(Pst, Psd);
}

double detail::silt_slope_up(double b, double x_eq, double gamma_x, double phi, double theta) {
    const double a = to_rad(phi / 2.0);
    const double be = to_rad(45.0 + phi / 2.0);
    const double phir = to_rad(phi);
    const double tb = tan_(be), ta = tan_(a), tphi = tan_(phir);
    const double mag = to_rad(std::fabs(theta));
    const double t = tb * tan_(mag);
    // t reaches 1 at |θ| = 45° − φ/2, where 1 − t can no longer divide: φ = 30° and θ = 30° give
    // tan 60° · tan 30° = 1.
    if (t >= 0.999999999) return std::numeric_limits<double>::infinity();
    double T = tan_(be - phir);
    if (T == 0.0) T = 1e-09;
    const double D1 = t / (1.0 - t);
    const double D2 = 1.0 / (1.0 - t);
    // On level ground D1 = 0 and D2 = F = 1, so G takes the form of C1 in computed_C123.
    const double F = ((4.0 * std::pow(D1, 3.0)) - (3.0 * std::pow(D1, 2.0))) + 1.0;
    const double cth = cos_(mag);
    const double cph = cos_(phir);
    // Once |θ| exceeds φ the difference is negative; held at zero it gives r = 0 and Ka_th = cth
    // instead of NaN.
    const double r = std::sqrt(max2((cth * cth) - (cph * cph), 0.0));
    const double Ka_th = (cth * (cth - r)) / (cth + r);
    const double G = (((((K0 * tphi) * sin_(be)) * F) / (T * cos_(a))) + (((((tb / T) * tb) * ta) * D2) * D2)) +
                     (((K0 * tb) * ((tphi * sin_(be)) - ta)) * F);
    return gamma_x * (((G * x_eq) + (((tb / T) * b) * D2)) - (Ka_th * b));
}

}  // namespace kelvara::core::pycurves
