// The section editor's fixed tables: which section types share which
// options, which dimensions each elastic outline uses, the drawing shape of
// an outline or a rolled-shape family, the fields whose zero is valid, the
// metre factors and the default strand strengths.
//
// Window-free, so that the rules below the widgets can be tested as tables.
// The preview's scene builder keeps its own copy of the drawing tables
// beside its drawing code; both must show a section alike.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

namespace kelvara::ui::dialogs::section_editor {

using NamedFactor = std::pair<std::string_view, double>;
using NamedText = std::pair<std::string_view, std::string_view>;

template <std::size_t N>
constexpr bool is_one_of(const std::array<std::string_view, N>& set, std::string_view key) {
    for (std::string_view k : set)
        if (k == key) return true;
    return false;
}

template <std::size_t N>
constexpr std::optional<std::string_view> look_up(const std::array<NamedText, N>& table, std::string_view key) {
    for (const auto& [k, v] : table)
        if (k == key) return v;
    return std::nullopt;
}

// --- Section types ---------------------------------------------------------------

inline constexpr std::array<std::string_view, 6> PS_TYPES = {
    "round_ps", "round_ps_void", "square_ps", "square_ps_void", "oct_ps", "oct_ps_void",
};
// Types offered the softening adjustment of the moment-curvature curve.
inline constexpr std::array<std::string_view, 10> SOFT_TYPES = {
    "round_concrete", "rect_concrete", "round_casing", "round_casing_core", "round_ps",
    "round_ps_void",  "square_ps",     "square_ps_void", "oct_ps",          "oct_ps_void",
};
// Types offered the equivalent elastoplastic curve: all but the elastic and
// user-defined ones.
inline constexpr std::array<std::string_view, 18> CALTRANS_TYPES = {
    "round_concrete", "rect_concrete", "round_casing",   "round_casing_core", "round_ps",   "round_ps_void",
    "square_ps",      "square_ps_void", "oct_ps",        "oct_ps_void",       "steel_pipe", "steel_h_strong",
    "steel_h_weak",   "steel_c",        "steel_t",       "steel_box",         "aisc_strong", "aisc_weak",
};
// Types offered the estimate of resistance factors and shear capacity.
inline constexpr std::array<std::string_view, 2> ESTRES_TYPES = {"round_concrete", "rect_concrete"};
// Types whose equivalent p-y diameter has a bottom value of its own.
inline constexpr std::array<std::string_view, 2> EQD_TOP_BOTTOM_TYPES = {"elastic", "elastic_mcap"};
// Concrete types whose bars get the reinforcement warnings.
inline constexpr std::array<std::string_view, 4> WARNED_CONCRETE_TYPES = {
    "rect_concrete", "round_concrete", "round_casing", "round_casing_core"};
// Circular types whose bars the rebar calculator chooses.
inline constexpr std::array<std::string_view, 3> CALCULATOR_TYPES = {"round_concrete", "round_casing",
                                                                    "round_casing_core"};

// Pairs of types that carry their common values across a type switch.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 5> PAIRED_TYPES = {{
    {"steel_h_strong", "steel_h_weak"},
    {"aisc_strong", "aisc_weak"},
    {"round_ps", "round_ps_void"},
    {"square_ps_void", "square_ps"},
    {"oct_ps_void", "oct_ps"},
}};
constexpr bool are_paired(std::string_view a, std::string_view b) {
    for (const auto& [x, y] : PAIRED_TYPES)
        if ((a == x && b == y) || (a == y && b == x)) return true;
    return false;
}

// --- Elastic outlines ----------------------------------------------------------------

// The ten dimension fields the editor walks, each with a "_bottom" twin.
inline constexpr std::array<std::string_view, 10> DIMENSION_FIELDS = {
    "diameter",         "struct_diameter", "wall_thickness", "width",            "depth",
    "flange_thickness", "web_thickness",   "corner_radius",  "stiffener_length", "stiffener_thickness",
};
// The dimension fields an outline uses; {"diameter"} for an outline the
// table does not name.
std::span<const std::string_view> shape_dimension_fields(std::string_view structural_shape);

// The seven bottom-end fields of a tapered elastic section.
inline constexpr std::array<std::string_view, 7> BOTTOM_FIELDS = {
    "width_bottom",           "depth_bottom",   "diameter_bottom",    "wall_thickness_bottom",
    "struct_diameter_bottom", "inertia_bottom", "plas_mom_cap_bottom",
};
// Bottom fields an outline does not use (one value holds along the whole
// section); empty for the outlines the table does not name.
std::span<const std::string_view> bottom_fields_not_used(std::string_view structural_shape);

// Outlines that are always prismatic.
inline constexpr std::array<std::string_view, 7> PRISMATIC_SHAPES = {
    "h_strong", "h_weak", "aisc_strong", "aisc_weak", "c_strong", "t_weak", "box",
};
// Outlines that take their dimensions from the rolled-shape table.
inline constexpr std::array<std::string_view, 2> AISC_SHAPES = {"aisc_strong", "aisc_weak"};

// --- Drawing shapes ---------------------------------------------------------------------

// Elastic outline to the drawing shape that shows it ("round" when absent).
inline constexpr std::array<NamedText, 12> SHAPE_PREVIEW = {{
    {"general", "round"},
    {"rectangular", "rect"},
    {"circular", "round"},
    {"pipe", "pipe"},
    {"h_strong", "h"},
    {"h_weak", "h"},
    {"aisc_strong", "h"},
    {"aisc_weak", "h"},
    {"embedded_pole", "round"},
    {"c_strong", "c"},
    {"t_weak", "t"},
    {"box", "box"},
}};
// Rolled-shape family (as stored, letter case counts) to drawing shape; the
// H-like families keep the shape of their section type.
inline constexpr std::array<NamedText, 8> AISC_DRAWING = {{
    {"C", "c"},
    {"MC", "c"},
    {"WT", "t"},
    {"MT", "t"},
    {"ST", "t"},
    {"L", "l"},
    {"2L", "2l"},
    {"HSS", "box"},
}};
inline constexpr std::array<NamedText, 3> STEEL_PROFILE_DRAWING = {{
    {"steel_c", "c"},
    {"steel_t", "t"},
    {"steel_box", "box"},
}};

// --- Form rules -----------------------------------------------------------------------------

// Stored SI unit to metre display of the section properties.
inline constexpr std::array<NamedFactor, 3> METRE_FACTORS = {{
    {"area", 1e-06},
    {"inertia", 1e-12},
    {"inertia_bottom", 1e-12},
}};
// Field groups whose numeric fields must not stay zero, and the fields of
// those groups for which zero is valid.
inline constexpr std::array<std::string_view, 4> REQUIRED_GROUPS = {"Dimensions", "Material", "Concrete",
                                                                    "Properties"};
inline constexpr std::array<std::string_view, 11> ZERO_ALLOWED = {
    "shear_cap",      "eq_diameter_py", "eq_diameter_py_bottom", "stiffener_length", "stiffener_thickness",
    "area_bottom",    "inertia_bottom", "plas_mom_cap_bottom",   "chamfer",          "corner_radius",
    "casing_wall",
};
// Bottom values that an emptied field removes from a section.
inline constexpr std::array<std::string_view, 8> OPTIONAL_BOTTOM_KEYS = {
    "struct_diameter_bottom", "diameter_bottom", "width_bottom",          "area_bottom",
    "plas_mom_cap_bottom",    "inertia_bottom",  "wall_thickness_bottom", "depth_bottom",
};
// Properties the dependent pass derives; never put back before it runs.
inline constexpr std::array<std::string_view, 4> DERIVED_PROPERTIES = {"area", "inertia", "area_bottom",
                                                                        "inertia_bottom"};
// The stored selection whose changes the commit follows.
inline constexpr std::array<std::string_view, 7> SHADOW_KEYS = {
    "bar_size", "bar_area", "bar_dia", "strand_size", "ps_pattern", "tr_bar_size", "bundle",
};

// --- Strands --------------------------------------------------------------------------------

// fpu (ksi) of a strand type when the strand catalogue has no entry for its size.
inline constexpr std::array<NamedFactor, 6> FPU_KSI_DEFAULTS = {{
    {"g250", 250.0},
    {"g270", 270.0},
    {"g300", 300.0},
    {"smooth145", 145.0},
    {"smooth160", 160.0},
    {"deformed", 155.0},
}};
inline constexpr double IN2_TO_MM2 = 645.16;
inline constexpr double KSI_TO_MPA = 6.894757;

}  // namespace kelvara::ui::dialogs::section_editor
