/*
 * Defines the hybrid liquefied sand law, which takes a residual strength, a blow count and a
 * strain. The curve uses all three, but pu depends on the residual strength alone. For that reason
 * pu() and material_pu() share read_residual() and hybrid_pu_of(): the first reads on every call,
 * the second reads once and reuses the number.
 */
#include "core/soil_models/laws/liquefied_sand_hybrid.h"

#include "core/base/lenient.h"
#include "core/pycurves/sand_liquefied.h"
#include "core/pycurves/sand_numerik.h"
#include "core/soil_models/laws/law_helpers.h"
#include "core/soil_models/laws/read_once.h"
#include "core/soil_models/registry.h"
#include "core/soil_models/shared_fields.h"
#include "core/soil_physics/pu_switches.h"

namespace kelvara::core::soil_models::law_classes {

using namespace detail;

namespace {

// clang-format off
std::vector<FieldSpec> liquefied_hybrid_fields() {
    // After the unit kind come default, lower limit and upper limit, so ε₅₀ starts at 0.02 within
    // 0.0005 to 0.5.
    return {
        num("pu_res", "Residual undrained shear strength, S_ur", "cohesion", 0.0,  0,      none),
        num("n160cs", "(N₁)₆₀-cs",                               "",         0.0,  0,      60),
        num("eps50",  "ε₅₀ (residual)",                          "",         0.02, 0.0005, 0.5),
    };
}
// clang-format on

}  // namespace

LiquefiedSandHybridLaw::LiquefiedSandHybridLaw()
    : SoilLaw(
          law_spec("liquefied_sand_hybrid", "Liquefied Sand Hybrid Model", SAND, "sand",
                   liquefied_hybrid_fields()),
          LawTraits{.keeps_actual_top = true,
                    .is_liquefied = true,
                    .averages_at_boundary = true,
                    .multipliers_keep_basis = true,
                    .name_over_massive_rock = "liquefied sand (hybrid)"},
          StrengthRules{}) {}

pycurves::PyCurve LiquefiedSandHybridLaw::curve(const Map& p, const pycurves::PyGeom& g) const {
    const double pu_res = float_or(p, "pu_res", 0.0);
    const double n160cs = float_or(p, "n160cs", 0.0);
    const double eps50 = float_or(p, "eps50", 0.0);
    return pycurves::liquefied_sand_hybrid(g, pu_res, n160cs, eps50);
}

namespace {

// The residual strength, read in psf.
double read_residual(const Map& p) { return float_or(p, "pu_res", 0.0); }

// The lesser of a shallow resistance that grows with depth and a deep limit of 9·c·b. With c = 10
// kPa, b = 1 m and γ = 8 kN/m³, z = 2 m gives min(30 + 16 + 10, 90) = 56 kN/m, and z = 5 m gives
// min(95, 90) = 90.
double hybrid_pu_of(const double& S, const PuInput& in) {
    using pycurves::sand_num::min2;
    const double b = in.b, z = in.z;
    // Zero or negative strength means no resistance, even though the γ·z·b term alone would be
    // positive.
    if (S <= 0) return 0.0;
    // S stays in psf until here, so the stored read does not depend on units. Any name other than
    // "SI" is taken as US and gives psi.
    const double c = in.units == "SI" ? S * soil_physics::PSF_KPA.get() : S * soil_physics::PSF_PSI.get();
    return min2(((3.0 * c) * b + (in.gamma * z) * b) + (0.5 * c) * z, (9.0 * c) * b);
}

}  // namespace

double LiquefiedSandHybridLaw::pu(const Map& p, const PuInput& in) const { return hybrid_pu_of(read_residual(p), in); }

std::unique_ptr<const MaterialPu> LiquefiedSandHybridLaw::material_pu(const Map& p, const PuInput&) const {
    // The input is unnamed because the reading needs neither loading nor units; one read serves
    // every input.
    return read_once(*this, p, [&] { return read_residual(p); }, hybrid_pu_of);
}

}  // namespace kelvara::core::soil_models::law_classes
