// Two pieces of the special soil models that the layering correction
// integrates: the closed-form friction wedge coefficients of cemented silt
// and the F1 integrand of a buried liquefied sand layer. The p-y curve
// module's own operations are used where it offers them; until then the
// same closed forms stand here. Both are pure.
#pragma once

#include <optional>
#include <string_view>

#if __has_include("core/pycurves/silt_friction.h")
#include "core/pycurves/silt_friction.h"
#define KELVARA_SILT_C123_PY 1
#endif
#if __has_include("core/pycurves/sand_liquefied.h")
#include "core/pycurves/sand_liquefied.h"
#define KELVARA_LIQ_F1_PY 1
#endif

namespace kelvara::core::analysis {

#ifdef KELVARA_SILT_C123_PY
using py::_silt_C123;
using py::SiltC123;
#else
// The Reese friction wedge of cemented silt in closed form: Pst =
// σ'v·(C1·x + C2·b), Psd = σ'v·C3·b. phi in degrees.
struct SiltC123 {
    double C1, C2, C3;
};
SiltC123 _silt_C123(double phi);
#endif

#ifdef KELVARA_LIQ_F1_PY
using py::liq_rollins_F1_buried;
#else
// The integrand of F1 through a liquefied sand layer buried below other soil
// (force per length in the project's units) for the pile width b in the
// project's length unit. It depends on depth only in a US project given
// the effective stress in kPa.
double liq_rollins_F1_buried(double b, std::string_view units = "SI", std::optional<double> sv_kpa = std::nullopt);
#endif

}  // namespace kelvara::core::analysis
