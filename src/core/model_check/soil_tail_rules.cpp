// The last rule groups of the soil check: moment-curvature diagnostics, soil
// movement under the side-resistance moment, p-y output depths outside the
// embedded pile and a soil profile that ends above the pile tip.
#include <algorithm>
#include <string>

#include "config/constants.h"
#include "core/base/numtext.h"
#include "core/model_check/predicates.h"
#include "core/model_check/soil_check_internal.h"
#include "core/units/units.h"

namespace kelvara::core::model_check {

// Writes one warning for each early_peaks entry, then one for each point_limits entry, in stored
// order. Nothing is filtered here: 0.003 and 150 are only words in the messages, so a change to
// the selection that fills d needs these texts changed with it.
std::vector<CheckFinding> mphi_findings(const DiagnosticsResult& d) {
    std::vector<CheckFinding> out;
    for (const auto& [section, strain_at] : d.early_peaks)
        out.emplace_back("warning", "MPHI-EPS003",
                         "The moment capacity of a nonlinear section is reached at a concrete compressive strain below "
                         "0.003, which usually points to too little reinforcement or prestress.",
                         "Check section '" + section + "' (peak moment reached at a concrete compressive strain of " +
                             format_float(strain_at, ".5f") + ").");
    for (const auto& [section, thrust, n] : d.point_limits)
        out.emplace_back("warning", "MPHI-POINT-LIMIT",
                         "The moment-curvature curve reached its maximum of 150 points for one axial thrust.",
                         "Review section '" + section + "' at axial thrust " + format_float(thrust, "g") + " (" +
                             std::to_string(n) + " calculated values).");
    return out;
}

namespace soil_rules {

namespace {

// Shared by both findings of output_depth_rule, which copy it into a std::string at each use.
constexpr std::string_view DEPTH_ADVICE = "Use output depths between the ground surface and the pile tip.";

}  // namespace

// Fast mode returns before mphi_diagnostics is called, so a fast check carries no moment-curvature
// warnings.
void mphi_rule(CheckContext& k) {
    if (k.fast) return;
    for (CheckFinding& t : mphi_findings(mphi_diagnostics(k.proj, k.service))) k.out.push_back(std::move(t));
}

void movement_side_resistance_rule(CheckContext& k) {
    if (k.o.side_resist_specified && detail::has_soil_movement(k.proj))
        k.add_finding("warning", "MOVE-SIDERES",
                 "Soil movement is combined with the side-resistance moment option. In this combination the soil "
                 "movement does not load the pile (it responds as if the soil were at rest), although the soil "
                 "reaction output still reflects the movement.",
                 "Turn off 'Include Moment due to Side Resistance along Pile' if the soil movement is meant to load "
                 "the pile.");
}

// Output depths are measured from the pile head, so the ground lies at depth h. With h = 2, a
// depth of 1.5 is above the ground and 2.0 is accepted. Each end gives at most one finding, which
// names the depth farthest outside.
void output_depth_rule(CheckContext& k) {
    std::vector<double> depths;
    for (const CurvePoint& p : k.proj.output_depths) depths.push_back(p.x);
    const double h = k.proj.pile_head_above_ground;
    if (h > 0) {
        std::vector<double> top_end;
        for (double d : depths)
            if (d < h - 1e-9) top_end.push_back(d);
        // min_element on an empty list returns its end, which must not be dereferenced.
        if (!top_end.empty())
            k.add_finding("error", "PYOUT-ABOVE-GROUND",
                     "A p-y curve output depth (" + g(*std::min_element(top_end.begin(), top_end.end())) + " " +
                         units::u(k.units, "length") + ") lies above the ground surface.",
                     std::string(DEPTH_ADVICE));
    }
    const double L = k.proj.pile_total_length;
    if (L > 0) {
        // L only tells whether a pile length is entered; the depths are compared with the printed
        // tip depth, again with a margin of 1e-9 so that a depth at the tip passes.
        const double t = printed_tip_depth(k.proj);
        std::vector<double> bottom_end;
        for (double d : depths)
            if (d > t + 1e-9) bottom_end.push_back(d);
        if (!bottom_end.empty())
            k.add_finding("warning", "PYOUT-BELOW-TIP",
                     "A p-y curve output depth (" + g(*std::max_element(bottom_end.begin(), bottom_end.end())) + " " +
                         units::u(k.units, "length") + ") lies below the pile tip; it is skipped.",
                     std::string(DEPTH_ADVICE));
    }
}

void short_profile_rule(CheckContext& k) {
    const LayerTablePtr layer_rows = detail::layers_with_depth(k.proj);
    const double L = k.proj.pile_total_length;
    // Written as !(L > 0) so that a NaN length leaves the rule too, as a zero or negative one
    // does.
    if (!(L > 0) || k.o.mode == config::MODE_NONLINEAR_EI) return;
    // Tip depth below the ground: L = 20 with the head 3 above ground gives z = 17. A profile
    // ending at 15 is then an error, one ending at 17 is not.
    const double z = L - static_cast<double>(k.proj.pile_head_above_ground);
    // An empty profile counts as ending at the ground surface. The last row is taken as the
    // deepest, so the rows must run from top to bottom.
    const double b = layer_rows->empty() ? 0.0 : layer_rows->back().z_bot;
    // Both depths are in the base length unit.
    const std::string length = units::u(k.units, "length");
    if (b < z - 1e-9)
        k.add_finding("error", "PROFILE-ABOVE-TIP",
                 "The soil profile ends at " + g(b) + " " + length + ", above the pile tip at " + g(z) + " " + length +
                     ".",
                 "Extend the lowest soil layer to the pile tip or below.");
}

}  // namespace soil_rules
}  // namespace kelvara::core::model_check
