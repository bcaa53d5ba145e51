/*
 * Derives default stiffness values from strength. The clay and silt rules convert the strength to
 * psf, find its band and take the value of that band, while sand evaluates a curve in the friction
 * angle. Each k is worked out in pci and converted by k_out only at the end, so a new rule must
 * stay in pci until then.
 */
#include "core/soil_physics/defaults.h"

#include <algorithm>
#include <cmath>

namespace kelvara::core::soil_physics {

namespace {

bool is_us(std::string_view units) { return units == "US"; }

// The band of a psf strength against the limits lim[0..2], each test strict.
int band(double c, double lim0, double lim1, double lim2) {
    // A strength equal to a limit falls in the band above, and NaN fails every test and lands in
    // band 3.
    if (c < lim0) return 0;
    if (c < lim1) return 1;
    if (c < lim2) return 2;
    return 3;
}

int stiff_clay_band(double c) {
    return band(c, CU_PSF_LIMITS[0] * ULP_BELOW_FACTOR, CU_PSF_LIMITS[1] * ULP_BELOW_FACTOR, CU_PSF_LIMITS[2] * ULP_BELOW_FACTOR);
}

// k in pci per strength band.
constexpr double K_STATIC[4] = {250.0, 500.0, 1000.0, 2000.0};
constexpr double K_CYCLIC[4] = {100.0, 200.0, 400.0, 800.0};

double k_out(double k_pci, std::string_view units) { return is_us(units) ? k_pci : k_pci * PCI_TO_KNM3; }

}  // namespace

double detail::cu_psf(double cu, std::string_view units) { return is_us(units) ? cu * 144.0 : cu * 20.8854; }

double default_eps50_clay(double cu, std::string_view units) {
    // No strength gives the value of band 1, not the 0.011 of the weakest band.
    if (cu <= 0) return 0.007;
    // The divisor matters near a limit: 47.8803 kPa is 1000.0008 psf here, band 1 and 0.007, but
    // 999.9992 psf by the 20.8854 of cu_psf, band 0 and 0.011.
    const double c = is_us(units) ? detail::cu_psf(cu, units) : cu / PSF_TO_KPA;
    constexpr double EPS50[4] = {0.011, 0.007, 0.005, 0.004};
    return EPS50[stiff_clay_band(c)];
}

double default_eps50_soft_clay(double cu, std::string_view units) {
    const double psf = is_us(units) ? cu * 144.0 : cu * 20.8854;
    // The limits sit half a psf low, so 23.92 kPa, or 499.58 psf, already gives 0.01.
    if (psf < 499.5) return 0.02;
    if (psf < 999.5) return 0.01;
    return 0.005;
}

double default_k_clay(double cu, std::string_view units, std::string_view loading) {
    const bool cyc = loading == CYCLIC;
    // With K_CLAY_SI_PSF true, an SI strength gets the same band here as in default_eps50_clay.
    const double c = (is_us(units) || !K_CLAY_SI_PSF) ? detail::cu_psf(cu, units) : cu / PSF_TO_KPA;
    const int i = stiff_clay_band(c);
    return k_out(cyc ? K_CYCLIC[i] : K_STATIC[i], units);
}

double default_k_sand(double phi, std::string_view units, double gamma_eff) {
    const double ph = std::min(std::max(phi, 0.0), 45.0);
    double k;
    // The line and both polynomials below meet at about 10.21 pci at this angle, so changing one
    // coefficient alone opens a jump in k.
    if (ph <= 27.6423) {
        k = (10.2068 * ph) / 27.6423;
    } else {
        const double t = is_us(units) ? 0.045 : 12.225;
        // A weight exactly at the threshold counts as below under the 2026 rules and as above
        // under the 2022 ones.
        const bool below = py_2026() ? gamma_eff <= t * 1.000000000001 : gamma_eff < t;
        if (below)
            k = (((0.0166 * std::pow(ph, 3.0)) - (1.55262 * std::pow(ph, 2.0))) + (58.42955 * ph)) - 769.18353;
        else
            k = ((0.4168 * std::pow(ph, 2.0)) - (8.1254 * ph)) - 83.664;
    }
    k = std::max(k, 0.0);
    return k_out(k, units);
}

double default_k_silt(double cu, double phi, std::string_view units, double gamma_eff, std::string_view loading) {
    const double psf = is_us(units) ? cu * 144.0 : cu * 20.8854342;
    const bool cyc = loading == CYCLIC;
    // These are the stiff-clay limits already multiplied by ULP_BELOW_FACTOR.
    const int i = band(psf, 999.999999, 1999.999998, 3999.999996);
    const double k_c = cyc ? K_CYCLIC[i] : K_STATIC[i];
    const bool below = is_us(units) ? gamma_eff < 0.04513888888888889 : gamma_eff < 12.225;
    double k_phi;
    if (phi <= 30.0)
        k_phi = below ? 20.0 : 25.0;
    else if (phi <= 36.0)
        k_phi = below ? 60.0 : 90.0;
    else
        k_phi = below ? 125.0 : 225.0;
    // Static, US, 10 psi, 32° and a weight of 0.05: 1440 psf is band 1, so 500 + 90 = 590 pci.
    return k_out(k_c + k_phi, units);
}

}  // namespace kelvara::core::soil_physics
