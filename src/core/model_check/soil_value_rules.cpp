// Blank soil values and zero, negative or missing soil strength.
#include <algorithm>

#include "core/model_check/soil_check_internal.h"
#include "core/soil_models/checks.h"
#include "core/soil_models/registry.h"

namespace kelvara::core::model_check::soil_rules {

using fieldspec::FieldKind;
using fieldspec::FieldSpec;
using fieldspec::TypeSpec;

namespace {

// Decides how strength_rule grades a layer without strength: an error for a listed model key, a
// warning for the others.
bool model_vorda(std::string_view mk) {
    const auto& v = soil_models::VORDA_NUMBERED_STRENGTHS();
    return std::find(v.begin(), v.end(), mk) != v.end();
}

// Joins only the second member, the text for the message; the first is the parameter key that
// strength_rule looks up.
std::string join_items(const std::vector<soil_models::Finding>& pairs) {
    std::string s;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (i) s += ", ";
        s += pairs[i].second;
    }
    return s;
}

// 1-based position of the material in the project's soils; 0 when absent.
std::size_t material_number(const CheckContext& k, const SoilMaterial* mat) {
    // Rows of one soil index share one record: find the first row that
    // holds it and read that layer's index.
    for (std::size_t r = 0; r < k.layer_rows->size(); ++r)
        if ((*k.layer_rows)[r].material.get() == mat) return static_cast<std::size_t>(*k.proj.layers[r].soil_idx) + 1;
    return 0;
}

}  // namespace

// Collects the blanks of all soils into a single error. It walks the layer rows, so a material
// that no layer uses is not reported, and compares pointers, so one shared by several layers is
// listed once.
void empty_value_rule(CheckContext& k) {
    std::vector<std::string> items;
    std::vector<const SoilMaterial*> seen;
    for (const auto& r : *k.layer_rows) {
        const SoilMaterial* m = r.material.get();
        if (!m || std::find(seen.begin(), seen.end(), m) != seen.end()) continue;
        seen.push_back(m);
        const TypeSpec& spec = soil_models::get(m->model_key);
        std::vector<std::string> vacant;
        for (const FieldSpec& f : spec.fields) {
            if (f.kind != FieldKind::Float && f.kind != FieldKind::Int) continue;
            const Value* v = m->params.get(f.key);
            // Only a parameter stored without a value counts as blank. A key absent from the map
            // gives a null pointer and is passed over.
            if (v && v->is_none()) vacant.push_back(f.label);
        }
        if (vacant.empty()) continue;
        std::string item = "soil " + std::to_string(material_number(k, m)) + " '" + m->name + "' (";
        for (std::size_t i = 0; i < vacant.size(); ++i) item += (i ? ", " : "") + vacant[i];
        items.push_back(item + ")");
    }
    if (!items.empty())
        k.add_finding("error", "SOIL-VALUE-BLANK",
                 "Soil parameters are blank (no value entered): " + joined_list(items, "; ") + ".",
                 "Enter a value for each of these parameters in the Soil Parameters step.");
}

// Puts each layer into at most one of three lists, and each list that is not empty becomes one
// finding. A negative value decides first, then strength that is zero throughout the layer.
void strength_rule(CheckContext& k) {
    const double E = embedded_length(k.proj);
    std::vector<std::string> flag_error, flag_warning, all_negative;
    for (const LayerGroup& gr : layer_groups(*k.layer_rows)) {
        // A layer that starts at or below the embedded length is ignored: with E = 12, a top at
        // 11.5 is checked and one at 12 is not. Groups without materials must go here, as front()
        // is read next.
        if (gr.mats.empty() || !(gr.top < E - 1e-9)) continue;
        const std::string& mk = gr.mats.front()->model_key;
        const std::string label = soil_models::get(mk).label;
        const std::string header = "layer " + std::to_string(gr.ordinal) + " (" + label + ": ";
        const bool vorda = model_vorda(mk);
        // Listed models skip this test and are judged only by the zero-strength test below, whose
        // error text covers negative values as well.
        if (!vorda) {
            bool has_negative = false;
            for (const SoilMaterial* m : gr.mats) {
                const auto neg = soil_models::negative_strength_findings(m->model_key, m->params);
                if (neg.empty()) continue;
                all_negative.push_back(header + join_items(neg) + ")");
                has_negative = true;
                // The first material with a negative value speaks for the layer, so the layer
                // appears once in the message.
                break;
            }
            // Keeps the layer from being listed a second time as one without resistance.
            if (has_negative) continue;
        }
        // Blank values are left to the blank-value rule.
        std::vector<std::vector<soil_models::Finding>> kept_findings;
        for (const SoilMaterial* m : gr.mats) {
            std::vector<soil_models::Finding> kept;
            for (auto& pr : soil_models::zero_strength_findings(m->model_key, m->params, k.units)) {
                const Value* v = m->params.get(pr.first);
                if (!(v && v->is_none())) kept.push_back(pr);
            }
            kept_findings.push_back(std::move(kept));
        }
        // Each material of the layer must have a finding left; one material with strength is
        // enough to clear the layer. all_of is true for an empty range, so this relies on the
        // group having materials.
        const bool all_zero = std::all_of(kept_findings.begin(), kept_findings.end(), [](const auto& s) { return !s.empty(); });
        if (!all_zero) continue;
        (vorda ? flag_error : flag_warning).push_back(header + join_items(kept_findings.front()) + ")");
    }
    if (!flag_error.empty())
        k.add_finding("error", "SOIL-STRENGTH-ZERO",
                 "Required soil strength values are zero or negative: " + joined_list(flag_error, "; ") + ".",
                 "Enter positive strength values for these layers.");
    if (!all_negative.empty())
        k.add_finding("error", "SOIL-VALUE-NEGATIVE",
                 "Soil strength or modulus values are negative: " + joined_list(all_negative, "; ") + ".",
                 "Enter zero or positive values for these layers.");
    if (!flag_warning.empty())
        k.add_finding("warning", "SOIL-NO-RESISTANCE",
                 "These soil layers have zero input and will provide no lateral soil resistance: " +
                     joined_list(flag_warning, "; ") + ".",
                 "Enter the soil parameters, or confirm the layer is meant to resist nothing.");
}

}  // namespace kelvara::core::model_check::soil_rules
