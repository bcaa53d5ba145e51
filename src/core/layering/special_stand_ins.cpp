/*
 * Computes wedge coefficients from a friction angle in degrees, and a buried-layer resistance from
 * pile width and optional stress. Each definition drops out when its header macro is set, because
 * the name then comes from py. The resistance path converts width to metres, applies the diameter
 * factor, and converts the result for US units.
 */
#include "core/layering/special_stand_ins.h"

#include <cmath>

#include "core/pycurves/earth_pressure.h"
#include "core/pycurves/sand_numerik.h"

namespace kelvara::core::analysis {

using py::_rad;

#ifndef KELVARA_SILT_C123_PY
SiltC123 _silt_C123(double phi) {
    const double a = _rad(phi / 2.0);
    const double be = _rad(45.0 + phi / 2.0);
    const double phir = _rad(phi);
    const double Ka = py::Ka_rankine(phi);
    const double K0 = 0.4;
    const double tb = std::tan(be), ta = std::tan(a), tphi = std::tan(phir);
    double T = std::tan(be - phir);
    // T is the tangent of 45 - phi/2 degrees, zero at phi = 90; the floor keeps the divisions
    // finite.
    if (std::fabs(T) < 1e-9) T = 1e-9;
    const double C1 = ((((K0 * tphi) * std::sin(be)) / (T * std::cos(a))) + (((tb * tb) * ta) / T)) +
                      ((K0 * tb) * ((tphi * std::sin(be)) - ta));
    const double C2 = (tb / T) - Ka;
    const double C3 = (Ka * (std::pow(tb, 8) - 1.0)) + ((K0 * tphi) * std::pow(tb, 4));
    return {C1, C2, C3};
}
#endif

#ifndef KELVARA_LIQ_F1_PY
namespace {

constexpr double LIQ_F1_BURIED = 8.97617;
constexpr double KN_PER_M_KE_LB_PER_IN = 5.71015;

// The diameter factor of the printed form (no step at 0.3 m).
double pd_cetak(double b_m) {
    // Both branches give about 1.013 at 0.3 m; the logarithm alone would turn negative below about
    // 0.23 m.
    if (b_m >= 0.3) return 3.81 * std::log(b_m) + 5.6;
    return (3.81 * std::log(0.3) + 5.6) * (b_m / 0.3);
}

}  // namespace

double liq_rollins_F1_buried(double b, std::string_view units, std::optional<double> sv_kpa) {
    const bool us = units == "US";
    const double b_m = b * (us ? 0.0254 : 1.0);
    const double Pd = pd_cetak(b_m);
    // An SI call ignores sv_kpa and takes the constant below.
    if (us && sv_kpa) {
        // Negative stress counts as zero, so the power bases stay at least 1.
        const double z = py::sand_num::max2(*sv_kpa / 10.0, 0.0);
        const double A = 3e-07 * std::pow(z + 1.0, 6.05);
        const double B = 2.8 * std::pow(z + 1.0, 0.11);
        const double C = 2.85 * std::pow(z + 1.0, -0.41);
        // The cap of 15 applies before diameter scaling and unit conversion.
        return (Pd * py::sand_num::min2(A * std::pow(B * 150.0, C), 15.0)) * KN_PER_M_KE_LB_PER_IN;
    }
    return (Pd * LIQ_F1_BURIED) * (us ? KN_PER_M_KE_LB_PER_IN : 1.0);
}
#endif

}  // namespace kelvara::core::analysis
