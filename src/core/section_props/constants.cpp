/*
 * Holds the lookup tables that map section types, shape codes and strand types to their data, plus
 * one derived coefficient and the warm-up samples. Lookups match keys exactly and report an
 * unknown key as an empty list or nullopt rather than an error. The returned string views point at
 * literals, so they stay valid for the whole run.
 */
#include "core/section_props/constants.h"

#include <cmath>
#include <string>

namespace kelvara::core::section_props {

namespace {

// Copied into the table below when that is first built, so the first lookup must come after this
// constant is initialised.
const Keys H_DIMS = {"depth", "flange_width", "flange_thickness", "web_thickness"};

const std::vector<std::pair<std::string_view, Keys>>& required_dimension_table() {
    static const std::vector<std::pair<std::string_view, Keys>> t = {
        {"rect_concrete", {"width", "depth"}},
        {"round_concrete", {"diameter"}},
        {"round_casing", {"diameter"}},
        {"round_casing_core", {"diameter"}},
        {"steel_pipe", {"diameter", "wall_thickness"}},
        {"steel_h_strong", H_DIMS},
        {"steel_h_weak", H_DIMS},
        {"steel_c", H_DIMS},
        {"steel_t", H_DIMS},
        {"steel_box", H_DIMS},
        {"round_ps", {"diameter"}},
        {"round_ps_void", {"diameter"}},
        {"square_ps", {"width"}},
        {"square_ps_void", {"width"}},
        {"oct_ps", {"width"}},
        {"oct_ps_void", {"width"}},
        {"user_nonlinear", {"diameter"}},
    };
    return t;
}

}  // namespace

const Keys& REQUIRED_DIMENSIONS(std::string_view type_key) {
    // A static empty list lets the function return a reference for unknown types as well.
    static const Keys none;
    for (const auto& [key, keys] : required_dimension_table())
        if (key == type_key) return keys;
    return none;
}

std::optional<std::string_view> VOID_OUTER_DIMENSION(std::string_view type_key) {
    if (type_key == "round_ps_void") return "diameter";
    if (type_key == "square_ps_void" || type_key == "oct_ps_void") return "width";
    return std::nullopt;
}

std::optional<std::string_view> ELASTIC_CODE_SHAPE(long long code) {
    static constexpr std::array<std::string_view, 9> names = {
        "rectangular", "circular",    "pipe",       "h_strong", "h_weak",
        "embedded_pole", "aisc_strong", "aisc_weak", "general"};
    // The range check comes before the shift to a zero-based index: code 1 reads names[0], code 9
    // reads names[8], and 0 or 10 gives nullopt.
    if (code < 1 || code > 9) return std::nullopt;
    return names[static_cast<std::size_t>(code - 1)];
}

std::optional<StrandMat> STRAND_MATERIAL(std::string_view strand_type) {
    static constexpr std::array<std::pair<std::string_view, StrandMat>, 7> table = {{
        {"g250", {"strand", 250.0}},
        {"g270", {"strand", 270.0}},
        {"g300", {"strand", 300.0}},
        {"smooth145", {"bar", 145.0}},
        {"smooth160", {"bar", 160.0}},
        {"deformed", {"bar", 150.0}},
        {"cfcc", {"cfcc", 354.0}},
    }};
    // The strength is in ksi whatever unit system the project uses, so callers working in other
    // units must convert it.
    for (const auto& [key, mat] : table)
        if (key == strand_type) return mat;
    return std::nullopt;
}

double VC_COEF_SI() {
    // Evaluates to about 0.166. It is computed on the first call and then kept; the order of the
    // operations fixes the last bits of the result.
    static const double k = 2.0 * std::sqrt(145.03773773020922) * 4.4482216152605 / 645.16;
    return k;
}

std::vector<Section> warmup_sections() {
    auto sec = [](std::string type_key, Map params) {
        Section s;
        s.type_key = std::move(type_key);
        s.params = std::move(params);
        return s;
    };
    // The samples set bar counts and confinement but no dimensions, so invalid_dimensions would
    // report each of them. They suit code that supplies its own defaults, not code that calls
    // check_dimensions first.
    return {
        sec("round_concrete", Map{{"num_bars", 8}}),
        sec("round_concrete", Map{{"num_bars", 8}, {"confined", true}}),
        sec("rect_concrete", Map{{"num_bars", 8}, {"confined", true}}),
        sec("round_ps", Map{}),
        sec("round_casing_core", Map{{"num_bars", 8}}),
    };
}

}  // namespace kelvara::core::section_props
