#include "core/pycurves/sand_wedge.h"

#include <cmath>
#include <limits>

#include "core/pycurves/earth_pressure.h"
#include "core/pycurves/sand_numerik.h"

namespace kelvara::core::pycurves {

using namespace sand_num;

WedgeAngleSet wedge_angles(double phi, std::optional<double> alpha) {
    const double h = alpha ? *alpha : phi / 2.0;
    const double a = to_rad(h);
    const double be = to_rad(45.0 + h);
    const double KA = alpha ? power(tan_(to_rad(45.0 - h)), 2) : detail::Ka_rankine(phi);
    return {a, be, KA};
}

double sand_wedge_pst(double b, double x_eq, double gamma, double phi, double K0, std::optional<double> alpha) {
    const auto [a, be, KA] = wedge_angles(phi, alpha);
    const double phir = to_rad(phi);
    const double t_bmp = tan_bmp(be, phir);
    const double term_a = divide(((K0 * x_eq) * tan_(phir)) * sin_(be), t_bmp * cos_(a));
    const double term_b = divide(tan_(be), t_bmp) * (b + ((x_eq * tan_(be)) * tan_(a)));
    const double term_c = ((K0 * x_eq) * tan_(be)) * ((tan_(phir) * sin_(be)) - tan_(a));
    const double term_d = (-KA) * b;
    return (gamma * x_eq) * (((term_a + term_b) + term_c) + term_d);
}

double detail::sand_wedge_pst_slope(double b, double x_eq, double gamma, double phi, double theta,
                                    std::string_view direction, int up_h_pow, double K0, std::optional<double> alpha) {
    const auto [a, be, KA_wedge] = wedge_angles(phi, alpha);
    (void)KA_wedge;  // the sloping wedge takes Coulomb's coefficient instead
    const double phir = to_rad(phi);
    const double thr = to_rad(theta);
    const double tb = tan_(be), ta = tan_(a), tphi = tan_(phir), sb = sin_(be), ca = cos_(a);
    const double t_bmp = tan_bmp(be, phir);
    const double tbt = tb * tan_(thr);
    const double cth = cos_(thr), cph = cos_(phir);
    const double radic = std::sqrt(max2((cth * cth) - (cph * cph), 0.0));
    const double KA = divide(cth * (cth - radic), cth + radic);
    const double term_a = divide(((K0 * x_eq) * tphi) * sb, t_bmp * ca);
    const double term_c = ((K0 * x_eq) * tb) * ((tphi * sb) - ta);
    const double coef_b = divide(tb, t_bmp);
    double P, term_b;
    if (direction == "up") {
        const double denom = 1.0 - tbt;
        if (std::fabs(denom) < 1e-09 || tbt > 1.0) return std::numeric_limits<double>::infinity();
        const double one_m = 1.0 - (tbt * tbt);
        const double D3 = std::fabs(one_m) > 1e-12 ? tbt / one_m : 1000000000.0;
        const double D4 = (1.0 + tbt) / denom;
        P = (3.0 * D3) + 1.0;
        term_b = coef_b * ((b * D4) + (((x_eq * tb) * ta) * power(D4, up_h_pow)));
    } else {
        const double D1 = divide(tbt, tbt + 1.0);
        const double D2 = 1.0 - D1;
        P = ((4.0 * power(D1, 3)) - (3.0 * power(D1, 2))) + 1.0;
        term_b = coef_b * ((b * D2) + ((((x_eq * tb) * ta) * D2) * D2));
    }
    return (gamma * x_eq) * ((((term_a * P) + term_b) + (term_c * P)) - (KA * b));
}

double sand_wedge_psd(double b, double x_act, double gamma, double phi, double K0, std::optional<double> alpha) {
    const auto [a, be, KA] = wedge_angles(phi, alpha);
    (void)a;
    const double tb = tan_(be);
    return ((((KA * b) * gamma) * x_act) * (power(tb, 8) - 1.0)) +
           (((((K0 * b) * gamma) * x_act) * tan_(to_rad(phi))) * power(tb, 4));
}

}  // namespace kelvara::core::pycurves
