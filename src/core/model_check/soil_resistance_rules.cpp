// Layers whose soil resists nothing with its inputs as they stand, though
// its strengths are given: a weak rock whose initial mass modulus is left at
// zero builds a curve without any resistance, and the pile would be analysed
// as if the layer were not there.
#include "core/model_check/soil_check_internal.h"
#include "core/soil_models/checks.h"
#include "core/soil_models/registry.h"

namespace kelvara::core::model_check::soil_rules {

namespace {

std::string labels(const std::vector<soil_models::Finding>& fields) {
    std::string s;
    for (std::size_t i = 0; i < fields.size(); ++i) s += (i ? ", " : "") + fields[i].second;
    return s;
}

}  // namespace

void zero_resistance_rule(CheckContext& k) {
    const double E = embedded_length(k.proj);
    std::vector<std::string> items;
    for (const LayerGroup& gr : layer_groups(*k.layer_rows)) {
        if (gr.mats.empty() || !(gr.top < E - 1e-9)) continue;
        const SoilMaterial* m = gr.mats.front();
        // A zero or blank strength is the strength rules' to name.
        if (!soil_models::zero_strength_findings(m->model_key, m->params, k.units).empty()) continue;
        const std::vector<soil_models::Finding> fields = soil_models::zero_resistance_findings(m->model_key, m->params);
        if (fields.empty()) continue;
        items.push_back("layer " + std::to_string(gr.ordinal) + " (" + soil_models::get(m->model_key).label + ": " +
                        labels(fields) + ")");
    }
    if (items.empty()) return;
    k.add_finding("error", "SOIL-RESISTANCE-ZERO",
                  "These soil layers give no lateral soil resistance with their inputs: " + joined_list(items, "; ") +
                      ".",
                  "Enter a positive value for each parameter named; the soil's curve resists nothing without it.");
}

}  // namespace kelvara::core::model_check::soil_rules
