// The initial p-y modulus Esi of a Piedmont residual soil, from whichever
// field test the material names. The curve factory, the zero-strength check
// and the soil dialog all ask this one function, so that the check, the
// dialog and the analysis agree on the modulus.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "core/base/value.h"

namespace kelvara::core::soil_physics {

inline constexpr double PIEDMONT_SPT_PCI = 22.0;  // Esi in lb/in³ per SPT blow
inline constexpr double PCI_KN_M3 = 271.4471378;  // kN/m³ per lb/in³

// Esi per unit of the test value, per metre (0.076 and 0.235 per inch for
// the last two).
inline constexpr std::pair<std::string_view, double> PIEDMONT_ALPHA_PER_M[] = {
    {"cpt", 32.030762}, {"dmt", 2.9921259842519685}, {"pmt", 9.251968503937007}};

// The parameter that holds each test's value (SPT reads spt_n60 and a direct
// entry Em; neither is listed).
inline constexpr std::pair<std::string_view, std::string_view> PIEDMONT_TEST_VALUES[] = {
    {"cpt", "cpt_qc"}, {"dmt", "dmt_ed"}, {"pmt", "pmt_ep"}};

// Esi in the base units of the system ("SI": kN/m³, any other value: lb/in³);
// never negative, never fails: a missing, empty, unreadable or non-positive
// input gives 0.0.
double piedmont_esi_from_params(const Map& params, std::string_view units = "SI");

namespace detail {
// The material's test name: the text under piedmont_test in lower case,
// "direct" when that is missing or empty.
std::string piedmont_test_name(const Map& params);
// The PIEDMONT_TEST_VALUES entry of a test name; empty when it has none.
std::string_view piedmont_value_key(std::string_view test);
}  // namespace detail

}  // namespace kelvara::core::soil_physics
