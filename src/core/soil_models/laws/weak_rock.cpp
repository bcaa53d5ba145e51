/*
 * Sets up the weak rock law and the advice shown when qu lies outside its usual range. The
 * constructor joins numeric limits with texts for each unit system, and the curve reads its four
 * inputs from the map and passes them to the builder.
 */
#include "core/soil_models/laws/weak_rock.h"

#include <string>
#include <string_view>
#include <utility>

#include "core/base/lenient.h"
#include "core/pycurves/rock_weak.h"
#include "core/soil_models/laws/law_helpers.h"
#include "core/soil_models/registry.h"
#include "core/soil_models/shared_fields.h"

namespace kelvara::core::soil_models::law_classes {

using namespace detail;

namespace {

// The weak rock curves rest on rock of qu within the usual range; outside it
// they are an extrapolation the user should know of and confirm.
std::string strength_hint(std::string_view lo, std::string_view hi) {
    // The views are turned into strings because a string and a string_view cannot be joined with a
    // plus sign.
    return "Check the uniaxial compressive strength qu of each weak rock layer (the weak rock p-y curves are meant for " +
           std::string(lo) + " to " + std::string(hi) +
           "); confirm a value outside that range from tests, or model the layer with another rock model.";
}

// The texts are taken by value, so the hint is set on a copy and the other texts pass through
// unchanged.
UsualRange::Texts with_hint(UsualRange::Texts texts, std::string hint) {
    texts.hint = std::move(hint);
    return texts;
}

}  // namespace

// The limits appear as numbers and again inside the texts, in kPa and in psi. Nothing ties them
// together, so a changed limit must be edited in both, and in both unit systems.
WeakRockLaw::WeakRockLaw()
    : SoilLaw(
          law_spec("weak_rock", "Weak Rock (Reese)", ROCK, "rock",
                   {qu_field(), erm_field(), rqd_field(), krm_field()}),
          LawTraits{.is_rock = true,
                    .rock_boundary_strength = "qu",
                    .ends_layering = true,
                    .xr_from_rock_stack_top = true,
                    .multipliers_keep_basis = true,
                    .advisory_limit_fields = {"krm"}},
          StrengthRules{.required = {"qu"}, .zero_is_error = true, .resisting = {"Eir"}},
          {{.field = "qu",
            .si = {689.5, 3447.5},
            .us = {100.0, 500.0},
            .code_stem = "WEAKROCK-QU",
            .si_texts = with_hint(below_above_texts("weak rock", "uniaxial compressive strength", "689.5 kPa",
                                                    "3447.5 kPa"),
                                  strength_hint("689.5 kPa", "3447.5 kPa")),
            .us_texts = with_hint(below_above_texts("weak rock", "uniaxial compressive strength", "100 psi", "500 psi"),
                                  strength_hint("100 psi", "500 psi"))}}) {}

pycurves::PyCurve WeakRockLaw::curve(const Map& p, const pycurves::PyGeom& g) const {
    const double qu = float_or(p, "qu", 0.0);
    const double Eir = float_or(p, "Eir", 0.0);
    const double rqd = float_or(p, "rqd", 0.0);
    // A map without krm gets 0.0005, while the other three inputs fall back to zero.
    const double krm = float_or(p, "krm", 0.0005);
    return pycurves::weak_rock(g, qu, Eir, rqd, krm);
}

}  // namespace kelvara::core::soil_models::law_classes
