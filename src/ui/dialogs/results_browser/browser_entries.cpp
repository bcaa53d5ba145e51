/*
 * Decides which chart names the Results / Graphics browser lists and which hint stands under them.
 * input_entries and computed_entries take a BrowserFacts and build their lists from the conditions
 * section_only, response_applies, has_nonlinear_section and interaction_applies. computed_entries
 * filters a fixed table and then appends what special_entries finds among the stored results. The
 * text keys made here are taken apart again by prefix in ResultsBrowser::pick_computed, so both
 * sides have to change together. The project pointer in the facts is dereferenced without a test
 * and must be set.
 */
#include "ui/dialogs/results_browser/browser_entries.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "config/constants.h"
#include "core/base/numtext.h"
#include "core/section_props/nonlinear_gate.h"
#include "ui/dialogs/interaction_demand/demand_data.h"
#include "ui/dialogs/soil_charts/soil_panels.h"
#include "drawing/plots/section_curves.h"

namespace kelvara::ui::dialogs::results_browser {

namespace {

// Gives null for a null map, an absent key or a stored none, so callers can read a non-null result
// as "stored". A falsy value that is not none still passes; input_entries adds its own truthy test
// for "lrfd".
const core::Value* special_of(const core::Map* special, std::string_view key) {
    if (special == nullptr) return nullptr;
    const core::Value* v = special->get(key);
    return v != nullptr && !v->is_none() ? v : nullptr;
}

// Row order is the order in the browser. A row has either result kinds and an empty key, which
// pick_computed plots as a depth chart, or a text key and no kinds.
std::vector<ComputedEntry> base_entries() {
    using K = std::vector<std::string>;
    return {
        {"Deflection y vs. Depth", K{"y"}, ""},
        {"Moment M vs. Depth", K{"moment"}, ""},
        {"Shear Force V vs. Depth", K{"shear"}, ""},
        {"Soil Reaction p vs. Depth", K{"soil_p"}, ""},
        {"Slope vs. Depth", K{"slope"}, ""},
        {"Curvature vs. Depth", K{"curvature"}, ""},
        {"Total Stress vs. Depth", K{"stress"}, ""},
        {"Mobilized EI vs. Depth", K{"ei"}, ""},
        {"Soil Modulus Es vs. Depth", K{"es"}, ""},
        {"Deflection, Moment, Shear, Soil Reaction (4-panel)", K{"y", "moment", "shear", "soil_p"}, ""},
        {"Deflection, Curvature, Moment (3-panel)", K{"y", "curvature", "moment"}, ""},
        {"Summary Charts (pile-head response vs load)", {}, "SUMMARY"},
        {"Top Deflection vs. Top Shear", {}, "SUMMARY:topy_v"},
        {"Maximum Moment vs. Top Shear", {}, "SUMMARY:mmax_v"},
        {"Top Deflection vs. Maximum Moment", {}, "SUMMARY:topy_mmax"},
        {"Ground Deflection vs. Top Shear", {}, "SUMMARY:groundy_v"},
        {"Soil Movement & Pile Deflection vs. Depth", {}, "MOVECMP"},
    };
}

// Must match the title in base_entries letter for letter: computed_entries finds the row to drop
// by this text, and a mismatch would leave the entry listed for a project without soil movements.
constexpr const char* MOVEMENT_TITLE = "Soil Movement & Pile Deflection vs. Depth";

}  // namespace

const std::vector<KeyTitle>& stiffness_curves() {
    // Built once on the first call, so the returned reference stays valid for later callers.
    static const std::vector<KeyTitle> rows = {
        {"k22_y", "K22 vs. Deflection"}, {"k32_y", "K32 vs. Deflection"}, {"k23_r", "K23 vs. Rotation"},
        {"k33_r", "K33 vs. Rotation"},   {"k22_v", "K22 vs. Shear"},      {"k23_v", "K23 vs. Shear"},
        {"k32_m", "K32 vs. Moment"},     {"k33_m", "K33 vs. Moment"},
    };
    return rows;
}

// In this mode computed_entries returns nothing and input_entries leaves out the soil and load
// charts.
bool section_only(const core::Project& proj) { return proj.options.mode == config::MODE_NONLINEAR_EI; }

bool response_applies(const core::Project& proj, const std::vector<core::runs::LoadCaseResult>* results) {
    std::vector<double> values;
    // Collects distinct finite values. Rounding comes before the comparison, so 10 and
    // 10.0000000000001 count as one value and do not by themselves make a response curve, while
    // loads of 50, 50 and 80 leave two values and do.
    const auto add = [&values](double v) {
        if (!std::isfinite(v)) return;
        const double r = core::round_half_even(v, 12);
        if (std::find(values.begin(), values.end(), r) == values.end()) values.push_back(r);
    };
    if (proj.options.mode == config::MODE_LRFD) {
        // Without results the list stays empty and the answer is false, so in LRFD mode the
        // summary charts are not offered before a run.
        if (results != nullptr)
            for (const core::runs::LoadCaseResult& r : *results)
                if (!r.solve.shear.empty()) add(r.solve.shear.front());
        return values.size() >= 2;
    }
    if (proj.pile_head_loads.size() < 2) return false;
    for (const core::PileHeadLoad& load : proj.pile_head_loads) add(load.v1);
    return values.size() >= 2;
}

bool has_nonlinear_section(const core::Project& proj) {
    return std::any_of(proj.sections.begin(), proj.sections.end(),
                       [](const core::Section& s) { return core::section_props::is_nonlinear_section(s); });
}

// A section with an interaction diagram is required first. After that either a second axial thrust
// or the section-only mode is enough: one thrust in another mode gives false, two give true.
bool interaction_applies(const core::Project& proj) {
    if (!interaction_demand::has_interaction_section(proj)) return false;
    if (proj.nonlinear_ei.axial_thrusts.size() > 1) return true;
    return proj.options.mode == config::MODE_NONLINEAR_EI;
}

std::vector<std::pair<std::string, std::string>> special_entries(const core::Map* special) {
    // Columns are the entry key, the stored result it depends on and the title. Two entries may
    // share one result: a stored "pushover" yields both the shear and the moment chart, and "lrfd"
    // both demand charts.
    static const std::vector<std::array<const char*, 3>> table = {
        {"pushover", "pushover", "Pushover Shear Force vs. Deflection"},
        {"pushover_m", "pushover", "Pushover Moment vs. Deflection"},
        {"buckling", "buckling", "Pile Buckling Analysis"},
        {"stiffness", "stiffness", "Pile-Head Stiffness Matrix vs. load level"},
        {"varlen", "varlen", "Top Deflection vs. Pile Length"},
        {"topy_lc", "topy_lc", "Top Deflection vs. Pile Length by Load Case"},
        {"sheardemand", "sheardemand", "Shear Demand vs. Depth"},
        {"lrfd_moment", "lrfd", "LRFD Moment Demand vs. Capacity"},
        {"lrfd_shear", "lrfd", "LRFD Shear Demand vs. Capacity"},
    };
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [key, needs, title] : table)
        if (special_of(special, needs) != nullptr) out.emplace_back(key, title);
    // A stored stiffness result thus gives the matrix entry plus the eight single curves. The "K:"
    // mark keeps the curves apart from the other special entries once computed_entries has put its
    // own prefix in front.
    if (special_of(special, "stiffness") != nullptr)
        for (const KeyTitle& k : stiffness_curves()) out.emplace_back(std::string("K:") + k.key, k.title);
    return out;
}

// Appends in display order, beginning with the geometry, which is listed in every mode. The texts
// are the ITEM_ constants that pick_input compares, so they serve as identifiers as well as
// labels.
std::vector<std::string> input_entries(const BrowserFacts& facts) {
    const core::Project& proj = *facts.project;
    const bool only = section_only(proj);
    const std::string& mode = proj.options.mode;
    std::vector<std::string> out{ITEM_GEOMETRY};
    if (!only) {
        if (!soil_charts::soil_property_panels(proj).empty()) out.emplace_back(ITEM_SOIL_PROPERTIES);
        // Listed whether or not a pile model is stored; pick_input checks for the model when the
        // entry is opened.
        out.emplace_back(ITEM_PY_CURVES);
        out.emplace_back(ITEM_DIST_LOADS);
        out.emplace_back(ITEM_MODIFIERS);
        if (!proj.soil_movements.empty()) out.emplace_back(ITEM_SOIL_MOVEMENT);
        if (std::any_of(proj.soils.begin(), proj.soils.end(),
                        [](const core::SoilMaterial& s) { return s.model_key == "user_py"; }))
            out.emplace_back(ITEM_USER_PY);
    }
    const bool nonlinear = has_nonlinear_section(proj);
    if (nonlinear) {
        out.emplace_back(ITEM_MPHI);
        out.emplace_back(ITEM_EI_M);
    }
    if (interaction_applies(proj)) {
        out.emplace_back(ITEM_INTERACTION);
        // The factored diagram is offered as soon as one section has a truthy
        // "estimate_resistance", and only where the unfactored one is listed too.
        if (std::any_of(proj.sections.begin(), proj.sections.end(), [](const core::Section& s) {
                const core::Value* v = s.params.get("estimate_resistance");
                return v != nullptr && core::truthy(*v);
            }))
            out.emplace_back(ITEM_INTERACTION_FACTORED);
    }
    // The LRFD diagram has one entry per section with an interaction
    // diagram, so that fact alone says whether it would be empty.
    const core::Value* lrfd = special_of(facts.special, "lrfd");
    // The truthy test also rejects a stored but empty "lrfd" list, which would leave the diagram
    // without demand points.
    if (mode == config::MODE_LRFD && lrfd != nullptr && core::truthy(*lrfd) && nonlinear &&
        interaction_demand::has_interaction_section(proj))
        out.emplace_back(ITEM_INTERACTION_LRFD);
    // The mode tests make the two demand diagrams exclusive: LRFD mode takes the stored
    // combinations, other modes the load cases of the last run.
    if (mode != config::MODE_LRFD && facts.has_results() && interaction_demand::has_interaction_section(proj))
        out.emplace_back(ITEM_INTERACTION_LC);
    return out;
}

// Entries are listed before a run as well; pick_computed ignores them until there are results.
std::vector<ComputedEntry> computed_entries(const BrowserFacts& facts) {
    const core::Project& proj = *facts.project;
    if (section_only(proj)) return {};
    const bool summary = response_applies(proj, facts.results);
    std::vector<ComputedEntry> out;
    // The prefix test catches "SUMMARY" and "SUMMARY:topy_v" alike, so the five summary rows come
    // and go together. Moving the rows out is fine because base_entries returns a fresh vector on
    // each call.
    for (ComputedEntry& e : base_entries())
        if (summary || e.key.rfind("SUMMARY", 0) != 0) out.push_back(std::move(e));
    // The entry key "pushover" becomes "KHUSUS:pushover", and "K:k22_y" becomes "KHUSUS:K:k22_y".
    for (auto& [key, title] : special_entries(facts.special)) out.push_back({title, {}, "KHUSUS:" + key});
    if (proj.soil_movements.empty())
        std::erase_if(out, [](const ComputedEntry& e) { return e.title == MOVEMENT_TITLE; });
    return out;
}

std::string hint_text(const BrowserFacts& facts) {
    // Tested first because the computed list is empty in this mode even when results are stored.
    if (section_only(*facts.project)) return "Choose a section curve or interaction diagram from Graphics of Input Data.";
    if (facts.has_results()) return "Double-click a computational result to plot it in the Results / Graphics window.";
    return "Run an analysis (F9) first, then double-click a result to plot.";
}

}  // namespace kelvara::ui::dialogs::results_browser
