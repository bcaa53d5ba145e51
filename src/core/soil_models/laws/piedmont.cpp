/*
 * Defines the Piedmont residual soil law, which rests on a single number, the initial modulus Esi.
 * The user picks a field test, and piedmont_esi_from_params() turns that test's value into Esi.
 * Both the check for missing strength and the curve call this same function, so they agree on what
 * modulus a material has.
 */
#include "core/soil_models/laws/piedmont.h"

#include "core/base/lenient.h"
#include "core/pycurves/piedmont.h"
#include "core/soil_models/laws/law_helpers.h"
#include "core/soil_models/registry.h"
#include "core/soil_models/shared_fields.h"
#include "core/soil_physics/piedmont_esi.h"

namespace kelvara::core::soil_models::law_classes {

using namespace detail;

namespace {

// clang-format off
std::vector<FieldSpec> piedmont_fields() {
    // The choice decides which of the number fields below matters, and the others may stay at
    // zero. The keys are also used by zero_strength_findings() to name a field, so renaming one
    // means changing it there as well.
    return {
        choice("piedmont_test", "Field-test input", "direct",
               {{"direct", "Enter Esi directly"}, {"spt", "SPT N₆₀ correlation"},
                {"cpt", "Cone penetration tip resistance, qc"}, {"dmt", "Dilatometer modulus, Edmt"},
                {"pmt", "Menard pressuremeter modulus, Epmt"}}),
        num("Em",      "Initial p-y modulus, Esi",           "unit_weight", 0.0, 0, none,
            "Used directly when Field-test input is 'Enter Esi directly'."),
        num("spt_n60", "Corrected SPT blow count, N₆₀",      "",            0.0, 0, none,
            "SPT: Esi = 5971.8·N₆₀ kN/m³ (22·N₆₀ lb/in³)."),
        num("cpt_qc",  "Cone tip resistance, qc",            "stress",      0.0, 0, none,
            "CPT: Esi = 32.0308·qc per metre (0.81358·qc per inch)."),
        num("dmt_ed",  "Dilatometer modulus, Edmt",          "stress",      0.0, 0, none,
            "Dilatometer: Esi = 0.076·Edmt per inch."),
        num("pmt_ep",  "Menard pressuremeter modulus, Epmt", "stress",      0.0, 0, none,
            "Pressuremeter: Esi = 0.235·Epmt per inch."),
    };
}
// clang-format on

}  // namespace

PiedmontLaw::PiedmontLaw()
    : SoilLaw(
          law_spec("piedmont", "Piedmont Residual", SPECIAL, "soil",
                   piedmont_fields()),
          LawTraits{.ends_layering = true,
                    .keeps_actual_top = true,
                    .movement_without_force = true,
                    .name_over_massive_rock = "Piedmont residual soil"},
          StrengthRules{}) {}

// The strength of a piedmont material is its initial modulus, given by the
// chosen field test: when the modulus is not positive, the finding names
// that test's field.
std::vector<Finding> PiedmontLaw::zero_strength_findings(const Map& params, std::string_view units) const {
    std::vector<Finding> out;
    // The check is on the resulting modulus, not on a field. A value left over from another test
    // does not help: with "spt" chosen and N₆₀ = 0, a filled qc still leads to a finding. NaN is
    // not above zero and is reported too.
    if (soil_physics::piedmont_esi_from_params(params, units) > 0.0) return out;
    const std::string test = soil_physics::detail::piedmont_test_name(params);
    // The blow count's field name is given here directly; the other tests take theirs from
    // piedmont_value_key().
    std::string field = test == "spt" ? std::string("spt_n60") : std::string(soil_physics::detail::piedmont_value_key(test));
    // A test without a value key of its own falls back to the directly entered modulus, so the
    // finding always names a field.
    if (field.empty()) field = "Em";
    out.emplace_back(field, field_label(field));
    return out;
}

pycurves::PyCurve PiedmontLaw::curve(const Map& p, const pycurves::PyGeom& g) const {
    // The unit system is passed as text because the conversion factors differ between SI and US
    // units.
    return pycurves::piedmont(g, soil_physics::piedmont_esi_from_params(p, units::system_name(g.units)));
}

}  // namespace kelvara::core::soil_models::law_classes
