// Loess, liquefied-sand and unit-weight rules.
#include <algorithm>
#include <array>
#include <cctype>

#include "config/constants.h"
#include "core/model_check/soil_check_internal.h"
#include "core/model_check/tables.h"
#include "core/soil_models/traits.h"

namespace kelvara::core::model_check::soil_rules {

namespace {

// Checks cycle counts, liquefied sand depths and unit weights, and reports by adding findings to
// the CheckContext it is given. The rules read the layer rows, the project and the options from
// that context, return nothing, and none reads what another has found. Liquefied sand is judged
// first by row, then by whole layer with split rows joined again, and last at the requested output
// depths. The unit weight rules share the work: one judges positive values against a plausible
// range, the other names zero and negative entries. Depth comparisons mostly carry a 1e-9 margin
// so that rounding at a layer boundary does not change the outcome.
bool is_liquefied_model(std::string_view mk) { return soil_models::traits(mk).is_liquefied; }

// A liquefied law that reads a residual strength rather than depth alone.
bool is_liquefied_hybrid(std::string_view mk) {
    const soil_models::LawTraits& law = soil_models::traits(mk);
    return law.is_liquefied && !law.liquefied_by_depth_only;
}

// Both ends are shifted up by the same margin, so a depth on a boundary belongs to the lower row:
// with rows 0 to 3 and 3 to 6, z = 3 falls in the second. The bottom of the last row therefore
// lies in no row.
bool row_contains(const soil_profile::LayerRow& r, double z) { return r.z_top - 1e-9 <= z && z < r.z_bot - 1e-9; }

// One layer as the user counts it, with its continuation rows folded in. The material pointer is
// borrowed from the first row and stays valid only while the layer rows live.
struct ParentLayer {
    int ordinal;
    std::string model_key;
    double bottom_end;
    const SoilMaterial* mat;
};

}  // namespace

bool is_cyclic(const ProgramOptions& o) {
    std::string t = o.loading_type;
    // The cast to unsigned char is needed because std::tolower is undefined for negative char
    // values.
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
    return t == config::LOADING_CYCLIC;
}

void loess_cycle_rule(CheckContext& k) {
    const std::int64_t ncycles = k.o.n_cycles;
    // Ten cycles still pass and eleven are reported. A high cycle count stored with a loading type
    // other than cyclic is ignored.
    if (is_cyclic(k.o) && k.has_law(&soil_models::LawTraits::at_most_ten_cycles) && ncycles > 10)
        k.add_finding("error", "LOESS-CYCLES",
                 "The loess p-y model is valid for 1 to 10 load cycles; more than 10 cycles are specified.",
                 "Use 10 cycles or fewer.");
}

void all_loess_rule(CheckContext& k) {
    const double embedded_len = embedded_length(k.proj);
    const auto& layer_rows = *k.layer_rows;
    // The profile has to start at or above the ground surface; the negated comparison also turns
    // away a NaN top.
    if (layer_rows.empty() || !(layer_rows[0].z_top <= 1e-9)) return;
    bool is_present = false;
    for (const auto& r : layer_rows) {
        // Rows that start at the pile tip or deeper have no say, so another soil below the tip
        // does not prevent the warning.
        if (!(r.z_top < embedded_len - 1e-9)) continue;
        is_present = true;
        // One row with no material, or with a law that has an initial stiffness, settles the
        // matter and ends the rule.
        if (!r.material || !soil_models::traits(r.material->model_key).lacks_initial_stiffness) return;
    }
    // Without this flag, a pile that reaches no row would pass the loop untouched and be reported
    // as standing wholly in loess.
    if (is_present)
        k.add_finding("warning", "LOESS-ALL-LAYERS",
                 "Every soil layer along the embedded pile uses the loess p-y model. Loess curves have no initial "
                 "stiffness, so this configuration has no solution.",
                 "Define another soil model for at least one layer along the pile.");
}

void liquefied_sand_rule(CheckContext& k) {
    const auto& layer_rows = *k.layer_rows;
    const double lim = LIQ_MAX.at(k.units);
    bool in_set = false;
    // This pass looks at single rows and gives one general finding; the pass over parents below
    // adds a finding with the layer number.
    for (const auto& r : layer_rows)
        if (r.material && is_liquefied_model(r.material->model_key) && r.z_bot > lim) in_set = true;
    if (in_set)
        k.add_finding("warning", "LIQ-DEPTH",
                 "A liquefied sand layer extends deeper than 6.0 m (19.685 ft), the deepest level recommended for the "
                 "liquefied sand p-y curves.",
                 "Check the depth of the liquefied sand layer.");

    std::vector<ParentLayer> parents;
    for (const auto& r : layer_rows) {
        // A continuation row lengthens the layer above instead of opening a new one, so rows 0 to
        // 4 and 4 to 8 of one split layer become layer 1 with its bottom at 8. A continuation in
        // the very first row has nothing to join and opens its own layer.
        if (r.material && r.material->is_split_continuation() && !parents.empty()) {
            parents.back().bottom_end = r.z_bot;
            continue;
        }
        // The number is taken before the row is added, so counting starts at 1. Rows without a
        // material are numbered too, which keeps the later numbers in step with the profile.
        parents.push_back({static_cast<int>(parents.size()) + 1, r.material ? r.material->model_key : std::string(),
                         r.z_bot, r.material.get()});
    }
    for (const ParentLayer& p : parents) {
        const bool hybrid = is_liquefied_hybrid(p.model_key);
        if (is_liquefied_model(p.model_key) && p.bottom_end > lim)
            k.add_finding("warning", "LIQ-LAYER-DEPTH",
                     "Layer " + std::to_string(p.ordinal) + ": the layer extends below the recommended depth limit of the " +
                         (hybrid ? "hybrid liquefied sand model." : "liquefied sand p-y curves."),
                     "Review the applicability of the liquefied sand model at this depth.");
        // The hybrid test must come first: a layer without a material has a null pointer and an
        // empty model key, and the dereference relies on that key having no hybrid law.
        if (hybrid && detail::material_value(*p.mat, "n160cs") > 0 && detail::material_value(*p.mat, "pu_res") > 0)
            k.add_finding("warning", "LIQ-HYBRID-SPT-SU",
                     "Layer " + std::to_string(p.ordinal) +
                         ": both an SPT blow count and a residual shear strength are entered; the hybrid liquefied "
                         "sand curves use the residual shear strength and ignore the SPT value.");
    }

    // Requested curves deeper than the limit in normalized depth.
    const double sigma_limit = k.units == "SI" ? 60.0 : (63.66 / PCF) * 236.28000000000003;
    const double free = k.proj.pile_head_above_ground;
    std::vector<double> too_deep_depths;
    for (const CurvePoint& d : k.proj.output_depths) {
        // Output depths count from the pile head while rows count from the ground. With the head 1
        // above ground, an output depth of 4 gives z = 3; points at or above the ground are
        // skipped.
        const double z = static_cast<double>(d.x) - free;
        if (z <= 0) continue;
        const soil_profile::LayerRow* soil_layer = nullptr;
        // The pointer refers into the layer rows and the search stops at the first match. A depth
        // that lies in no row with a material is passed over.
        for (const auto& r : layer_rows)
            if (r.material && row_contains(r, z)) {
                soil_layer = &r;
                break;
            }
        if (!soil_layer || !is_liquefied_model(soil_layer->material->model_key)) continue;
        const std::string& mk = soil_layer->material->model_key;
        const bool hybrid_si = is_liquefied_hybrid(mk) && k.units == "SI";
        bool too_deep = false;
        if (hybrid_si) {
            // A hybrid run that starts below the surface is never too deep.
            std::optional<double> top_end;
            // Walks down to the row holding z and keeps the top of the unbroken run of this model
            // around it. With hybrid rows 0 to 2 and 4 to 9 and another sand between, z = 7 gives
            // first 0, then a reset, then 4, so the run counts as buried.
            for (const auto& r : layer_rows) {
                if (!r.material || r.material->model_key != mk) {
                    top_end.reset();
                    continue;
                }
                if (!top_end) top_end = r.z_top;
                if (row_contains(r, z)) break;
            }
            const bool buried = top_end && *top_end > 1e-9;
            too_deep = !buried && z > LIQ_MAX.at("SI") + 1e-9;
        } else {
            // Here the limit is a stress, not a depth, so the unit weights of the soil above and
            // the water table decide how deep a curve may lie.
            too_deep = detail::effective_vertical_stress(k.proj, layer_rows, z, k.units) > sigma_limit + 1e-9;
        }
        if (too_deep) too_deep_depths.push_back(z);
    }
    // One finding covers all depths and names the shallowest; the empty check also protects the
    // dereference of min_element.
    if (!too_deep_depths.empty())
        k.add_finding("warning", "LIQ-PY-NORMALIZED",
                 "A requested liquefied sand p-y curve lies deeper (in normalized depth) than the 6.0 m (19.69 ft) "
                 "limit recommended by Rollins et al.",
                 "Review the liquefied-sand p-y output depth " +
                     g(*std::min_element(too_deep_depths.begin(), too_deep_depths.end())) + ".");
}

void unit_weight_rule(CheckContext& k) {
    const bool si = k.units == "SI";
    struct Pass {
        std::string_view ground_word, code;
        ValueRange bound;
        bool for_rock;
    };
    const std::array<Pass, 2> passes = {{
        {"rock", "GAMMA-ROCK", ROCK_GAMMA.at(k.units), true},
        {"soil", "GAMMA-SOIL", SOIL_GAMMA.at(k.units), false},
    }};
    const bool has_water_table = k.proj.water_table_depth.has_value();
    const double wt = has_water_table ? static_cast<double>(*k.proj.water_table_depth) : 0.0;
    const double gamma_w = si ? config::GAMMA_W_SI : 0.0361;
    const DisplayUnit& display = GAMMA_DISPLAY.at(k.units);
    const double display_factor = display.factor;
    const std::string sat(display.label);
    // Rock and soil are judged in separate passes with their own bounds, which gives at most one
    // finding for each.
    for (const Pass& ps : passes) {
        std::vector<double> outer;
        for (const auto& r : *k.layer_rows) {
            if (!r.material || soil_models::traits(r.material->model_key).is_rock != ps.for_rock) continue;
            std::vector<double> gammas;
            // A row cut by the water table yields two values. With water at 2, a row from 0 to 5
            // is tested both moist and submerged, while a row from 2 to 5 is tested submerged
            // alone. Without a water table the unsaturated weight always counts.
            if (!has_water_table || r.z_top < wt - 1e-9) gammas.push_back(r.material->gamma_unsat);
            if (has_water_table && r.z_bot > wt + 1e-9) gammas.push_back(static_cast<double>(r.material->gamma_sat) - gamma_w);
            for (double gv : gammas)
                if (gv > 0 && (gv < ps.bound.lo || gv > ps.bound.hi)) outer.push_back(gv);
        }
        if (outer.empty()) continue;
        // The finding quotes the largest offender, even when another value fell below the lower
        // bound.
        const double large = *std::max_element(outer.begin(), outer.end());
        k.add_finding("warning", ps.code,
                 "An effective unit weight of " + std::string(ps.ground_word) + " lies outside " + g(ps.bound.lo / display_factor) +
                     " to " + g(ps.bound.hi / display_factor) + " " + sat + "; the value may be a typing error.",
                 "Check the unit weight values (largest offending value " + g(large / display_factor) + " " + sat + ").");
    }
}

void missing_unit_weight_rule(CheckContext& k) {
    // A negative unit weight is no missing one: it would pull the soil up.
    // Every material is named, used or not, since a typing error stays one.
    const DisplayUnit& shown = GAMMA_DISPLAY.at(k.units);
    for (const SoilMaterial& m : k.proj.soils) {
        const struct {
            const char* symbol;
            const char* side;
            double value;
        } weights[] = {{"\u03b3 unsat", "above", static_cast<double>(m.gamma_unsat)},
                       {"\u03b3 sat", "below", static_cast<double>(m.gamma_sat)}};
        for (const auto& w : weights)
            if (w.value < 0.0)
                k.add_finding("error", "GAMMA-NEGATIVE",
                              "Soil material '" + m.name + "' has a negative unit weight " + w.side +
                                  " the water table (" + w.symbol + " = " + g(w.value / shown.factor) + " " +
                                  std::string(shown.label) + ").",
                              "Enter a unit weight of zero or more " + std::string(w.side) + " the water table (" +
                                  w.symbol + ") of '" + m.name + "' in the Soil Parameters step.");
    }
    // A material left without a unit weight (a new material starts with 0)
    // gives its layers, and every layer below, no overburden where it
    // lies: the plausibility rule above passes over such values, so they
    // are named here, per material and side of the water table, for the
    // part of the profile the pile reaches.
    const bool has_water_table = k.proj.water_table_depth.has_value();
    const double wt = has_water_table ? static_cast<double>(*k.proj.water_table_depth) : 0.0;
    const double tip = embedded_length(k.proj);
    const DisplayUnit& display = GAMMA_DISPLAY.at(k.units);
    struct Missing {
        const SoilMaterial* material;
        bool below;
    };
    std::vector<Missing> found;
    // Records a material once for each side of the water table, however many rows use it.
    // Materials are compared by address, not by name, and the order of first appearance is kept.
    const auto note = [&](const SoilMaterial* m, bool below) {
        for (const Missing& f : found)
            if (f.material == m && f.below == below) return;
        found.push_back({m, below});
    };
    for (const auto& r : *k.layer_rows) {
        if (!r.material || !(r.z_top < tip - 1e-9)) continue;
        // Cutting the row at the tip keeps water below the pile out of the test: for a row from 0
        // to 10, a tip at 6 and water at 8, the saturated weight is not asked for.
        const double bottom = std::min(r.z_bot, tip);
        // The exact comparison with zero is meant for an untouched entry; negative weights already
        // have their own error above.
        if ((!has_water_table || r.z_top < wt - 1e-9) && static_cast<double>(r.material->gamma_unsat) == 0.0)
            note(r.material.get(), false);
        if (has_water_table && bottom > wt + 1e-9 && static_cast<double>(r.material->gamma_sat) == 0.0)
            note(r.material.get(), true);
    }
    for (const Missing& f : found) {
        const double value = f.below ? static_cast<double>(f.material->gamma_sat)
                                     : static_cast<double>(f.material->gamma_unsat);
        const std::string side = f.below ? "below" : "above";
        const std::string symbol = f.below ? "\u03b3 sat" : "\u03b3 unsat";
        k.add_finding("warning", "GAMMA-MISSING",
                      "Soil material '" + f.material->name + "' has no unit weight " + side +
                          " the water table (" + symbol + " = " + g(value / display.factor) + " " +
                          std::string(display.label) + "): its layers " + side +
                          " the water table, and the layers below them, would be analysed without their "
                          "overburden.",
                      "Enter the total unit weight " + side + " the water table (" + symbol + ") of '" +
                          f.material->name + "' in the Soil Parameters step.");
    }
}

}  // namespace kelvara::core::model_check::soil_rules
