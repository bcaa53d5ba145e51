// Typical-range warnings on soil strength and friction: soft clay, the
// stiff clays, weak rock and the two sands, vuggy limestone and calcareous
// rock. All are warnings shown after the run.
#include <cmath>
#include <limits>
#include <optional>

#include "core/model_check/soil_check_internal.h"
#include "core/model_check/tables.h"
#include "core/soil_models/registry.h"

namespace kelvara::core::model_check::soil_rules {

namespace {

// Whether a qu at a node of a law lies outside its range of that trait,
// widened by 1e-9.
bool node_outside(const CheckContext& k, std::optional<soil_models::RangeBySystem> soil_models::LawTraits::*range) {
    for (const soil_models::SoilLaw* law : soil_models::laws()) {
        const auto& r = law->traits().*range;
        // Laws without this range are skipped. A law that has one but no row in the profile yields
        // no node values, so it cannot trigger the warning.
        if (!r) continue;
        const soil_models::UsualRange::Limits b = r->at(k.units);
        const auto vals = detail::values_per_node(k.proj, k.o, *k.layer_rows, law->key(),
                                                  [](const SoilMaterial& m) { return detail::material_value(m, "qu"); });
        for (double q : vals)
            if (q < b.lo - 1e-9 || q > b.hi + 1e-9) return true;
    }
    return false;
}

}  // namespace

void soft_cu_rule(CheckContext& k) {
    bool soft_high = false;
    for (const auto& r : *k.layer_rows) {
        if (!r.material) continue;
        const auto& max = soil_models::traits(r.material->model_key).soft_clay_cu_maximum;
        // The maximum itself is still accepted here, whereas the strong clay bound further down
        // already counts when it is reached. Both scans cover the whole profile, including rows
        // below the pile tip.
        if (max && detail::material_value(*r.material, "cu") > max->at(k.units)) {
            soft_high = true;
            break;
        }
    }
    bool interaction = false;
    // A strong layer matters only when the profile also has a law that watches for it; otherwise
    // the second scan is skipped.
    if (k.has_law(&soil_models::LawTraits::soft_clay_warning_watches_strong_cu)) {
        for (const auto& r : *k.layer_rows) {
            if (!r.material) continue;
            const auto& bound = soil_models::traits(r.material->model_key).strong_cu_draws_soft_clay_warning;
            if (bound && detail::material_value(*r.material, "cu") >= bound->at(k.units)) {
                interaction = true;
                break;
            }
        }
    }
    // Either cause leads to the same single finding. The figures in its text are fixed strings, so
    // a change to the maximum in the traits does not reach them.
    if (soft_high || interaction)
        k.add_finding("warning", "SOFT-CU-HIGH",
                 std::string("The undrained shear strength of a soft clay layer is above the usual range (") +
                     (k.units == "SI" ? "59.85 kPa)." : "1,250 psf)."),
                 std::string(VORDA_REPORT_ADVICE));
}

namespace {

// The usual-range warnings of one parameter of a law the profile uses.
void law_range_findings(CheckContext& k, const soil_models::SoilLaw& law, const soil_models::UsualRange& e) {
    const soil_models::UsualRange::Limits b = e.limits(k.units);
    const std::string param(e.field);
    // A missing or unreadable value is NaN, which no bound flags.
    auto fetch = [&param](const SoilMaterial& m) {
        const Value* v = m.params.get(param);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // The none test has to come first, because material_value returns 0.0 for a value that is
        // not truthy before it considers the default. A blank would then be judged as a real zero
        // and could be reported as too low.
        return (v && !v->is_none()) ? detail::material_value(m, param, nan) : nan;
    };
    // With linear interpolation, a NaN at either end of a split layer makes every node value of
    // that run NaN, so those nodes raise nothing.
    auto vals = detail::values_per_node(k.proj, k.o, *k.layer_rows, law.key(), fetch, true);
    // The layer end values are added because a range can be exceeded at a layer end that no pile
    // node hits.
    for (double v : detail::integrated_layer_values(k.proj, k.o, *k.layer_rows, law.key(), fetch)) vals.push_back(v);
    bool low = false, high = false;
    // Both flags can be set in one pass, for instance when one layer lies below the range and
    // another above it.
    for (double v : vals) {
        if (v < b.lo - 1e-9)
            low = true;
        else if (v > b.hi + 1e-9)
            high = true;
    }
    const soil_models::UsualRange::Texts& texts = e.texts(k.units);
    // When both sides share one text, the code ends in -RANGE and is added once even if values
    // fall out on both sides. With different texts, -LOW and -HIGH can appear together.
    const bool identical = texts.below == texts.above;
    const std::string hint = texts.hint.empty() ? std::string(VORDA_REPORT_ADVICE) : texts.hint;
    if (low)
        k.add_finding("warning", std::string(e.code_stem) + (identical ? "-RANGE" : "-LOW"), texts.below, hint);
    if (high && !(low && identical))
        k.add_finding("warning", std::string(e.code_stem) + (identical ? "-RANGE" : "-HIGH"), texts.above, hint);
}

}  // namespace

void range_rule(CheckContext& k) {
    // Clays first, then rocks, then sands; within a category the model list's order.
    for (std::string_view category : {soil_models::CLAY, soil_models::ROCK, soil_models::SAND})
        for (const soil_models::SoilLaw* law : soil_models::laws()) {
            // The category loop is the outer one, so the order of findings follows clay, rock,
            // sand and not the order of the profile. Laws of another category, or absent from the
            // profile, are passed over.
            if (law->spec().category != category || !k.has_model(law->key())) continue;
            for (const soil_models::UsualRange& e : law->usual_ranges()) law_range_findings(k, *law, e);
        }
}

void vuggy_rule(CheckContext& k) {
    if (node_outside(k, &soil_models::LawTraits::qu_vuggy_test_data_range))
        k.add_finding("warning", "VUGGY-QU-RANGE",
                 "The uniaxial compressive strength of a vuggy limestone (strong rock) layer is outside the range of "
                 "the test data behind the model.",
                 std::string(VORDA_REPORT_ADVICE));
}

void calcareous_rule(CheckContext& k) {
    // The bounds tested come from the law's trait, while the limits in the message are written out
    // for each unit system; the two have to be changed together.
    if (node_outside(k, &soil_models::LawTraits::qu_calcareous_limits))
        k.add_finding("warning", "CALC-QU-RANGE",
                 std::string("The uniaxial compressive strength of a calcareous rock layer is outside the limits of ") +
                     (k.units == "SI" ? "500 kPa to 5,000 kPa." : "72 psi to 726 psi."),
                 std::string(VORDA_REPORT_ADVICE));
}

}  // namespace kelvara::core::model_check::soil_rules
