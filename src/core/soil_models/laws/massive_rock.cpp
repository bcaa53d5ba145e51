/*
 * Defines the massive rock law from intact strength, Hoek-Brown inputs and two alternative moduli.
 * The constructor declares the fields and marks the law as rock whose strength at a boundary is
 * read from "sci". curve() then reads the six values and passes them on with the node geometry,
 * leaving the choice between the moduli to the pycurves routine.
 */
#include "core/soil_models/laws/massive_rock.h"

#include "core/base/lenient.h"
#include "core/pycurves/rock_massive.h"
#include "core/soil_models/laws/law_helpers.h"
#include "core/soil_models/registry.h"
#include "core/soil_models/shared_fields.h"

namespace kelvara::core::soil_models::law_classes {

using namespace detail;

namespace {

// clang-format off
std::vector<FieldSpec> massive_rock_fields() {
    // Each entry gives default, lower limit and upper limit after its unit kind: mi starts at 10
    // within 4 to 32. Both moduli may stay zero, and just sci is listed as a required strength.
    return {
        num("sci",       "Uniaxial compressive strength, σ_ci", "stress", 0.0,  0, none),
        num("mi",        "Hoek-Brown index, mᵢ",                "",       10.0, 4, 32),
        num("nu",        "Poisson's ratio, ν",                  "",       0.25, 0, 0.5),
        num("gsi",       "Geologic strength index, GSI",        "",       50.0, 0, 100),
        num("Ei_intact", "Intact rock modulus, Eᵢ",             "stress", 0.0,  0, none,
            "used in Option 1 (Rock Mass Modulus = 0)"),
        num("Erm",       "Rock mass modulus, E_rm",             "stress", 0.0,  0, none,
            "0 → program computes (Opt 1); >0 → ignores intact modulus (Opt 2)"),
    };
}
// clang-format on

}  // namespace

MassiveRockLaw::MassiveRockLaw()
    : SoilLaw(
          law_spec("massive_rock", "Massive rock", ROCK, "rock",
                   massive_rock_fields()),
          LawTraits{.is_rock = true,
                    .strength_is_hoek_brown = true,
                    .rock_boundary_strength = "sci",
                    .ends_layering = true,
                    .initial_modulus_from_pile_ei = true,
                    .movement_without_force = true},
          StrengthRules{.required = {"sci"}}) {}

pycurves::PyCurve MassiveRockLaw::curve(const Map& p, const pycurves::PyGeom& g) const {
    const double sci = float_or(p, "sci", 0.0);
    // The fallbacks for mi, nu and gsi repeat the field defaults, so a map without these keys
    // gives the same curve as an untouched form. Change them together.
    const double mi = float_or(p, "mi", 10.0);
    const double nu = float_or(p, "nu", 0.25);
    const double gsi = float_or(p, "gsi", 50.0);
    const double Ei = float_or(p, "Ei_intact", 0.0);
    const double Erm = float_or(p, "Erm", 0.0);
    return pycurves::massive_rock(g, sci, mi, nu, gsi, Ei, Erm);
}

}  // namespace kelvara::core::soil_models::law_classes
