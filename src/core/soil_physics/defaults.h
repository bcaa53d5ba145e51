// Default ε50 and subgrade modulus k for a soil left at zero, from its
// strength, the unit system and the loading.
//
// Values arrive and leave in the base units of the system: "US" psi and pci,
// anything else kPa and kN/m³. The rules are defined in psf and pci, and
// three different psf conversions of an SI strength stand side by side on
// purpose: near a band limit they pick different bands, and every curve
// built from these defaults depends on the band picked.
#pragma once

#include <string_view>

#include "core/soil_physics/loading.h"

namespace kelvara::core::soil_physics {

// Stiff-clay band limits in psf, each taken times ULP_BELOW_FACTOR so that a
// strength a relative 1e-9 below a limit already belongs to the band above.
inline constexpr double CU_PSF_LIMITS[3] = {1000.0, 2000.0, 4000.0};
inline constexpr double ULP_BELOW_FACTOR = 0.999999999;
inline constexpr double PSF_TO_KPA = 0.04788026311174;  // kPa per psf
inline constexpr double PCI_TO_KNM3 = 271.447;          // kN/m³ per pci
// The k of stiff clay bands SI strengths in psf as it does US ones.
inline constexpr bool K_CLAY_SI_PSF = true;

namespace detail {
// The strength in psf: cu·144 in "US", cu·20.8854 otherwise.
double cu_psf(double cu, std::string_view units);
}  // namespace detail

double default_eps50_clay(double cu, std::string_view units);
double default_eps50_soft_clay(double cu, std::string_view units);
double default_k_clay(double cu, std::string_view units, std::string_view loading);
// gamma_eff is the effective unit weight at the node; it decides whether the
// node lies below the water table.
double default_k_sand(double phi, std::string_view units, double gamma_eff);
double default_k_silt(double cu, double phi, std::string_view units, double gamma_eff,
                       std::string_view loading = STATIC);

}  // namespace kelvara::core::soil_physics
