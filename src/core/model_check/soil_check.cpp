// Entry of the soil-profile check, the layer table it works on, and the
// shared text and grouping helpers of its rule groups.
#include "core/model_check/soil_check.h"

#include <memory>

#include "core/model_check/readers.h"
#include "core/model_check/soil_check_internal.h"

namespace kelvara::core::model_check {

namespace {
bool has_valid_index(const Layer& lay, std::size_t n_soils) {
    // The index is optional and must lie in 0 to n_soils - 1; with three soils, 3 is already
    // refused.
    return lay.soil_idx && *lay.soil_idx >= 0 && static_cast<std::uint64_t>(*lay.soil_idx) < n_soils;
}
}  // namespace

// Stacks the layers from depth 0, each top being the bottom before it: thicknesses 2 and 3 give 0
// to 2 and 2 to 5. A layer with no valid soil still gets a row, with a null material, so the
// depths below it stay right.
LayerTablePtr detail::layers_with_depth(const Project& proj) {
    std::vector<MatRef> mats(proj.soils.size());
    std::vector<soil_profile::LayerRow> rows;
    rows.reserve(proj.layers.size());
    double z = 0.0;
    for (const Layer& lay : proj.layers) {
        const double t = lay.thickness;
        MatRef m;
        if (has_valid_index(lay, proj.soils.size())) {
            const auto i = static_cast<std::size_t>(*lay.soil_idx);
            // The soil is copied once, on first use, and later layers share that record. Code that
            // compares MatRef pointers depends on this sharing.
            if (!mats[i]) mats[i] = std::make_shared<const SoilMaterial>(proj.soils[i]);
            m = mats[i];
        }
        rows.push_back({z, z + t, m});
        z = z + t;
    }
    return std::make_shared<const SoilLayers>(SoilLayers::ordinary(std::move(rows)));
}

std::set<std::size_t> detail::used_material_indices(const Project& proj) {
    std::set<std::size_t> used;
    for (const Layer& lay : proj.layers)
        if (has_valid_index(lay, proj.soils.size())) used.insert(static_cast<std::size_t>(*lay.soil_idx));
    return used;
}

std::vector<CheckFinding> detail::check_soil(const Project& proj, const ProgramOptions& o, bool fast,
                                   const HostMarkers& host_markers, const MphiService& service) {
    std::vector<CheckFinding> out;
    // Initialisers follow the member order of CheckContext. It holds references to the arguments
    // and to out, so it must not outlive this call. Any unit system other than "SI" is treated as
    // "US".
    soil_rules::CheckContext k{proj,  o,  fast, host_markers, service, o.units == "SI" ? "SI" : "US", detail::layers_with_depth(proj),
                     {},    out};
    // The model set has to be filled before the first rule, since has_model and has_law answer
    // from it alone.
    for (const auto& r : *k.layer_rows)
        if (r.material) k.model.insert(r.material->model_key);

    using namespace soil_rules;
    empty_value_rule(k);
    strength_rule(k);
    zero_resistance_rule(k);
    sand_rule(k);
    soft_cu_rule(k);
    range_rule(k);
    vuggy_rule(k);
    slope_phi_rule(k);
    calcareous_rule(k);
    user_py_rule(k);
    k_phi_rule(k);
    rock_ratio_rule(k);
    piedmont_limit_rule(k);
    loess_cycle_rule(k);
    tip_multiplier_rule(k);
    solution_option_rule(k);
    all_loess_rule(k);
    liquefied_sand_rule(k);
    unit_weight_rule(k);
    missing_unit_weight_rule(k);
    mphi_rule(k);
    movement_side_resistance_rule(k);
    output_depth_rule(k);
    short_profile_rule(k);
    return out;
}

namespace soil_rules {

void CheckContext::add_finding(std::string_view level, std::string_view code, std::string message, std::string advice) {
    out.push_back(CheckFinding{std::string(level), std::string(code), std::move(message), std::move(advice)});
}

// Folds continuation sublayers into the layer above so that messages can use the user's own
// numbering: a layer, its continuation and a second layer get ordinals 1 and 2. A row without
// material also takes a number. The groups hold raw pointers, valid only while the layer table's
// materials live.
std::vector<LayerGroup> layer_groups(const SoilLayers& layer_rows) {
    std::vector<LayerGroup> group_list;
    int n = 0;
    for (const auto& r : layer_rows) {
        // A continuation in the very first row has no group to join and starts one itself.
        if (r.material && !group_list.empty() && r.material->is_split_continuation()) {
            group_list.back().mats.push_back(r.material.get());
            continue;
        }
        n = n + 1;
        LayerGroup gr{n, r.z_top, {}};
        if (r.material) gr.mats.push_back(r.material.get());
        group_list.push_back(std::move(gr));
    }
    return group_list;
}

std::string joined_list(const std::vector<std::string>& items, std::string_view sep) {
    std::string s;
    // The separator goes before each item but the first. Seven items give six and the ellipsis;
    // exactly six give no ellipsis.
    for (std::size_t i = 0; i < items.size() && i < 6; ++i) {
        if (i) s += sep;
        s += items[i];
    }
    if (items.size() > 6) s += " \u2026";
    return s;
}

std::string g(double x) { return format_g_text(x); }

// The result is zero or negative when the stickup is at least as long as the pile.
double embedded_length(const Project& proj) {
    return static_cast<double>(proj.pile_total_length) - static_cast<double>(proj.pile_head_above_ground);
}

}  // namespace soil_rules
}  // namespace kelvara::core::model_check
