// Sand parameter rules: the enhanced-sand wedge angle, the small-strain
// shear modulus, the friction angle against ground slope and batter, and the
// default subgrade modulus outside the friction-angle range behind it.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "core/model_check/soil_check_internal.h"
#include "core/model_check/tables.h"
#include "core/soil_models/registry.h"
#include "core/soil_models/traits.h"

namespace kelvara::core::model_check::soil_rules {

namespace {

// Checks the stored parameters of sands and other frictional soils and adds errors or warnings to
// the context. The small-strain and enhanced sand checks go through one helper that applies a test
// to the materials of each layer and returns the labels of those that match. The slope check works
// on the project's materials instead of its layers, and the default k check goes law by law
// through the rows. The rules share no state beyond the context, so each can be changed without
// regard to the order of the others.
std::vector<std::string> group_labels(const CheckContext& k, bool with_depth,
                                    bool (*testkit)(const SoilMaterial&, std::string_view)) {
    const double embedded_len = embedded_length(k.proj);
    std::vector<std::string> out;
    for (const LayerGroup& gr : layer_groups(*k.layer_rows)) {
        if (gr.mats.empty()) continue;
        // Layers that start at or below the tip are dropped when the caller asks for it; a layer
        // the pile enters only partly stays in.
        if (with_depth && !(gr.top < embedded_len - 1e-9)) continue;
        // One matching material is enough, so a split layer is listed once even if several of its
        // parts fail.
        if (std::any_of(gr.mats.begin(), gr.mats.end(), [&](const SoilMaterial* m) { return testkit(*m, k.units); }))
            out.push_back("layer " + std::to_string(gr.ordinal));
    }
    return out;
}

}  // namespace

void sand_rule(CheckContext& k) {
    const auto sss = group_labels(k, true, [](const SoilMaterial& m, std::string_view) { return detail::g0_missing(m); });
    // Unlike the two shear modulus checks, this one also covers layers below the tip.
    const auto alpha_labels = group_labels(k, false, [](const SoilMaterial& m, std::string_view) { return detail::alpha_enh(m); });
    if (!alpha_labels.empty())
        k.add_finding("error", "ENH-ALPHA",
                 "Enhanced sand: the wedge angle \u03b1 must be less than 45\u00b0: " + joined_list(alpha_labels, ", ") + ".",
                 "Enter \u03b1 below 45\u00b0, or 0 to use \u03c6/2.");
    if (!sss.empty())
        k.add_finding("warning", "SSS-G0-ZERO",
                 "Small Strain Sand layers have no small-strain shear modulus G\u2080; their p-y curves are computed "
                 "as API Sand: " +
                     joined_list(sss, ", ") + ".",
                 "Enter G\u2080 for these layers, or select API Sand.");
    // The test accepts only positive values below the minimum, so a modulus of zero is not
    // reported as too small.
    const auto small_value = group_labels(k, true, [](const SoilMaterial& m, std::string_view u) { return detail::g0_too_small(m, u); });
    if (!small_value.empty()) {
        const bool si = k.units == "SI";
        k.add_finding("warning", "SSS-G0-LOW",
                 std::string("Small Strain Sand G\u2080 is below ") + (si ? "1,000 kPa" : "145 psi") + " (1 MPa) in " +
                     joined_list(small_value, ", ") + "; G\u2080 is entered in " + (si ? "kPa" : "psi") +
                     ", so a value meant in MPa is 1000 times too small.",
                 "Check G\u2080 (for example 90 MPa = 90,000 kPa).");
    }
}

void slope_phi_rule(CheckContext& k) {
    // Without this option neither slope nor batter is compared with the friction angle.
    if (!k.o.incl_batter_slope) return;
    const double batter = k.proj.pile_batter_angle;
    std::vector<double> side = {signed_slope_angle(k.proj)};
    // The left slope joins in only when it is both enabled and given, so the list holds one or two
    // signed angles.
    if (k.proj.slope_left_enabled && k.proj.ground_slope_angle_left)
        side.push_back(signed_slope_angle(k.proj, static_cast<double>(*k.proj.ground_slope_angle_left)));
    // The largest difference decides; between equal ones the larger side.
    std::pair<double, double> largest{std::fabs(side[0] - batter), side[0]};
    // Pairs compare by difference first and by slope second. With a batter of 5 and slopes of 20
    // and -20, the differences are 15 and 25, so theta is 25 and the deciding slope is -20.
    for (std::size_t i = 1; i < side.size(); ++i)
        largest = std::max(largest, std::pair<double, double>{std::fabs(side[i] - batter), side[i]});
    const auto [theta, on_slope] = largest;
    // The wording follows what makes up the angle: no batter leaves the ground slope, no slope
    // leaves the batter, and otherwise both are named.
    const std::string angle_name = std::fabs(batter) < 1e-12   ? "ground slope angle"
                             : std::fabs(on_slope) < 1e-12 ? "pile batter angle"
                                                         : "combined angle (ground slope minus pile batter)";
    const auto used = detail::used_material_indices(k.proj);
    for (std::size_t i = 0; i < k.proj.soils.size(); ++i) {
        const SoilMaterial& m = k.proj.soils[i];
        if (!used.count(i) ||
            !soil_models::traits(m.model_key).is_frictional)
            continue;
        const double phi = detail::material_value(m, "phi", 0.0);
        // A friction angle of zero has to be skipped, since even level ground with a vertical pile
        // would satisfy 0 >= 0 and be reported.
        if (phi <= 0) continue;
        // With a cohesion, a slope as steep as φ still stands.
        const bool cohesive = soil_models::traits(m.model_key).friction_with_cohesion;
        // At 30 degrees against a friction angle of 30, a soil without cohesion fails and one with
        // cohesion passes. The margin works in opposite directions so that rounding does not upset
        // either case.
        const bool failures = cohesive ? theta > phi + 1e-9 : theta >= phi - 1e-9;
        if (!failures) continue;
        k.add_finding("error", "PHI-VS-ANGLE",
                 "Soil " + std::to_string(i + 1) + ": the " + angle_name + " is " + g(theta) + "\u00b0 and is " +
                     (cohesive ? "greater than" : "not smaller than") + " the friction angle of " + g(phi) + "\u00b0.",
                 "The friction angle of this soil must be higher than the " + angle_name + " in order to run.");
    }
}

void k_phi_rule(CheckContext& k) {
    for (const soil_models::SoilLaw* law : soil_models::laws()) {
        const std::string_view label = law->traits().default_k_soil_words;
        const std::string_view code = law->traits().default_k_phi_code;
        // An empty label marks a law without a default k to judge; skipping it also protects the
        // call to front() below.
        if (label.empty()) continue;
        const std::string& mk = law->key();
        bool was_hit = false;
        for (const auto& r : *k.layer_rows) {
            const SoilMaterial* m = r.material.get();
            // A k of exactly zero, or none stored, means the default applies; a k the user entered
            // is not questioned.
            if (!m || m->model_key != mk || detail::material_value(*m, "k", 0.0) != 0.0) continue;
            const Value* phi = m->params.get("phi");
            if (phi && phi->is_none()) continue;
            // A friction angle that is absent reads as 30 and passes, and one stored as none was
            // skipped above. A stored zero reads as 0 and does count as outside.
            const double p = detail::material_value(*m, "phi", 30.0);
            // Both limits belong to the range, so 29 and 41 pass. One row outside is enough, which
            // gives one finding for each law.
            if (p < 29.0 || p > 41.0) {
                was_hit = true;
                break;
            }
        }
        if (!was_hit) continue;
        const std::string_view vowels = "AEIOU";
        // The article is chosen by the first capital letter of the label, so a label starting with
        // a lower-case vowel would get "A".
        const std::string article = vowels.find(label.front()) != std::string_view::npos ? "An" : "A";
        k.add_finding("warning", code,
                 article + " " + std::string(label) +
                     " layer uses the default k, but its friction angle is outside the 29\u00b0 to 41\u00b0 range of "
                     "the data behind the default.",
                 std::string(VORDA_REPORT_ADVICE));
    }
}

}  // namespace kelvara::core::model_check::soil_rules
