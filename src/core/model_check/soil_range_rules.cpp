// Typical-range warnings on soil strength and friction: soft clay, the
// stiff clays, weak rock and the two sands, vuggy limestone and calcareous
// rock. All are warnings shown after the run.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "core/model_check/soil_check_internal.h"
#include "core/model_check/tables.h"

namespace kelvara::core::model_check::soil_rules {

namespace {

// Whether a value at a node of model mk lies outside [lo, hi] widened by 1e-9.
bool node_outside(const CheckContext& k, std::string_view mk, ValueRange b) {
    const auto vals = detail::values_per_node(k.proj, k.o, *k.layer_rows, mk, [](const SoilMaterial& m) { return detail::material_value(m, "qu"); });
    for (double q : vals)
        if (q < b.lo - 1e-9 || q > b.hi + 1e-9) return true;
    return false;
}

}  // namespace

void soft_cu_rule(CheckContext& k) {
    bool soft_high = false;
    for (const auto& r : *k.layer_rows)
        if (r.material && r.material->model_key == "soft_clay" && detail::material_value(*r.material, "cu") > SOFT_CU_MAX.at(k.units)) {
            soft_high = true;
            break;
        }
    bool interaction = false;
    if (k.has_model("api_soft_clay_j")) {
        const double bound = k.units == "SI" ? 200.0 : 200.0 / PSI_TO_KPA;
        for (const auto& r : *k.layer_rows)
            if (r.material && r.material->model_key == "stiff_clay_fw" && detail::material_value(*r.material, "cu") >= bound) {
                interaction = true;
                break;
            }
    }
    if (soft_high || interaction)
        k.add_finding("warning", "SOFT-CU-HIGH",
                 std::string("The undrained shear strength of a soft clay layer is above the usual range (") +
                     (k.units == "SI" ? "59.85 kPa)." : "1,250 psf)."),
                 std::string(VORDA_REPORT_ADVICE));
}

void range_rule(CheckContext& k) {
    for (const SoilRange& e : SOIL_RANGES) {
        if (!k.has_model(e.model)) continue;
        const ValueRange b = e.ranges.at(k.units);
        const std::string param(e.param);
        // A missing or unreadable value is NaN, which no bound flags.
        auto fetch = [&param](const SoilMaterial& m) {
            const Value* v = m.params.get(param);
            const double nan = std::numeric_limits<double>::quiet_NaN();
            return (v && !v->is_none()) ? detail::material_value(m, param, nan) : nan;
        };
        auto vals = detail::values_per_node(k.proj, k.o, *k.layer_rows, e.model, fetch, true);
        for (double v : detail::integrated_layer_values(k.proj, k.o, *k.layer_rows, e.model, fetch)) vals.push_back(v);
        bool low = false, high = false;
        for (double v : vals) {
            if (v < b.lo - 1e-9)
                low = true;
            else if (v > b.hi + 1e-9)
                high = true;
        }
        const RangeText& texts = *range_text(e.model);
        const bool identical = texts.at(k.units, "LOW") == texts.at(k.units, "HIGH");
        std::vector<std::string> already;
        const std::array<std::pair<bool, std::string_view>, 2> direction = {{{low, "LOW"}, {high, "HIGH"}}};
        for (const auto& [is_present, side] : direction) {
            if (!is_present) continue;
            const std::string& message = texts.at(k.units, side);
            if (std::find(already.begin(), already.end(), message) != already.end()) continue;
            already.push_back(message);
            k.add_finding("warning", std::string(e.code_stem) + "-" + std::string(identical ? "RANGE" : side), message,
                     std::string(VORDA_REPORT_ADVICE));
        }
    }
}

void vuggy_rule(CheckContext& k) {
    const ValueRange b = VUGGY_QU.at(k.units);
    if (node_outside(k, "strong_rock", b))
        k.add_finding("warning", "VUGGY-QU-RANGE",
                 "The uniaxial compressive strength of a vuggy limestone (strong rock) layer is outside the range of "
                 "the test data behind the model.",
                 std::string(VORDA_REPORT_ADVICE));
}

void calcareous_rule(CheckContext& k) {
    const ValueRange b = CALCAREOUS_QU.at(k.units);
    if (node_outside(k, "calcareous_rock", b))
        k.add_finding("warning", "CALC-QU-RANGE",
                 std::string("The uniaxial compressive strength of a calcareous rock layer is outside the limits of ") +
                     (k.units == "SI" ? "500 kPa to 5,000 kPa." : "72 psi to 726 psi."),
                 std::string(VORDA_REPORT_ADVICE));
}

}  // namespace kelvara::core::model_check::soil_rules
