// What the rule groups of the soil-profile check share inside the module:
// the working values set up once at entry and the small text and grouping
// helpers.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/model_check/soil_check.h"
#include "core/soil_models/traits.h"

namespace kelvara::core::model_check::soil_rules {

struct CheckContext {
    const Project& proj;
    const ProgramOptions& o;
    bool fast;
    const HostMarkers& host_markers;
    const MphiService& service;
    std::string units;          // "SI" or "US"
    LayerTablePtr layer_rows;
    std::set<std::string> model;  // model keys of the materials in layer_rows
    std::vector<CheckFinding>& out;

    bool has_model(std::string_view mk) const { return model.count(std::string(mk)) != 0; }
    // Whether a material of the profile has a law with that trait.
    bool has_law(bool soil_models::LawTraits::*trait) const {
        for (const std::string& mk : model)
            if (soil_models::traits(mk).*trait) return true;
        return false;
    }
    void add_finding(std::string_view level, std::string_view code, std::string message, std::string advice = {});
};

// A user layer with its continuation sublayers.
struct LayerGroup {
    int ordinal;
    double top;
    std::vector<const SoilMaterial*> mats;
};
std::vector<LayerGroup> layer_groups(const SoilLayers& layer_rows);

// The first six items joined by sep, then " …" when there are more.
std::string joined_list(const std::vector<std::string>& items, std::string_view sep);

// The general number format of the messages.
std::string g(double x);

// Whether the loading type is cyclic, whatever its letter case.
bool is_cyclic(const ProgramOptions& o);

// Depth of the pile tip below the ground surface.
double embedded_length(const Project& proj);

// Rule groups, in the order check_soil runs them.
void empty_value_rule(CheckContext& k);
void strength_rule(CheckContext& k);
// A layer whose soil resists nothing with its inputs (SOIL-RESISTANCE-ZERO).
void zero_resistance_rule(CheckContext& k);
void sand_rule(CheckContext& k);
void soft_cu_rule(CheckContext& k);
void range_rule(CheckContext& k);
void vuggy_rule(CheckContext& k);
void slope_phi_rule(CheckContext& k);
void calcareous_rule(CheckContext& k);
void user_py_rule(CheckContext& k);
void k_phi_rule(CheckContext& k);
void rock_ratio_rule(CheckContext& k);
void piedmont_limit_rule(CheckContext& k);
void loess_cycle_rule(CheckContext& k);
void tip_multiplier_rule(CheckContext& k);
void solution_option_rule(CheckContext& k);
void all_loess_rule(CheckContext& k);
void liquefied_sand_rule(CheckContext& k);
void unit_weight_rule(CheckContext& k);
void missing_unit_weight_rule(CheckContext& k);
void mphi_rule(CheckContext& k);
void movement_side_resistance_rule(CheckContext& k);
void output_depth_rule(CheckContext& k);
void short_profile_rule(CheckContext& k);

}  // namespace kelvara::core::model_check::soil_rules
