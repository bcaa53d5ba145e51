// Two pieces of the special soil models that the layering correction
// integrates: the closed-form friction wedge coefficients of cemented silt
// and the F1 integrand of a buried liquefied sand layer. They stand here
// until the special p-y models exist in core/pycurves; both are pure.
#pragma once

#include <optional>
#include <string_view>

namespace kelvara::core::analysis {

// The Reese friction wedge of cemented silt in closed form: Pst =
// σ'v·(C1·x + C2·b), Psd = σ'v·C3·b. phi in degrees.
struct SiltC123 {
    double C1, C2, C3;
};
SiltC123 _silt_C123(double phi);

// The integrand of F1 through a liquefied sand layer buried below other soil
// (force per length in the project's units) for the pile width b in the
// project's length unit. It depends on depth only in a US project given
// the effective stress in kPa.
double liq_rollins_F1_buried(double b, std::string_view units = "SI", std::optional<double> sv_kpa = std::nullopt);

}  // namespace kelvara::core::analysis
