// The fixed tables of the section editor and its preview, and the few rules
// that read them: which drawing shape shows a section, whether a section has
// a dimension to draw, which steel outlines are drawn about their weak axis,
// and the strength of a prestressing strand as the analysis takes it.
//
// Window-free on purpose: the section editor, the preview drawing and the
// report figures all read these, and the figures must show a section exactly
// as the editor does. The editor has no tables of its own beside these.
// Nothing here includes Qt.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "core/base/value.h"
#include "core/catalog/prestress_force.h"
#include "core/project/records.h"
#include "core/sections/derived_values.h"

namespace kelvara::drawing::canvas::section_drawing {

// --- Strand strength and unit factors -----------------------------------------

// The strand strength, area and unit factors of the prestress box are the
// catalogue's, which the commands' 70 % force reads too.
using core::catalog::FPU_KSI_DEFAULTS;
using core::catalog::IN2_TO_MM2;
using core::catalog::KSI_TO_MPA;
inline double strand_fpu_ksi_of(const core::Map& params) { return core::catalog::section_strand_fpu_ksi(params); }
inline double strand_area_in2_of(const core::Map& params) { return core::catalog::section_strand_area_in2(params); }

// --- Drawing shapes ---------------------------------------------------------------

// Rolled-shape family (as stored, letter case matters) to drawing shape.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 8> AISC_DRAWING_SHAPES = {{
    {"C", "c"},
    {"MC", "c"},
    {"WT", "t"},
    {"MT", "t"},
    {"ST", "t"},
    {"L", "l"},
    {"2L", "2l"},
    {"HSS", "box"},
}};
// Steel core type of a cased section to the core's drawing shape.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 5> CORE_DRAWING_SHAPES = {{
    {"c_strong", "c"},
    {"c_weak", "c"},
    {"t_strong", "t"},
    {"t_weak", "t"},
    {"box", "box"},
}};
// Structural shape of an elastic section to the drawing shape that shows it.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 12> STRUCTURAL_DRAWING_SHAPES = {{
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

// The entry of one of the tables above, or nullopt.
template <std::size_t N>
constexpr std::optional<std::string_view> look_up(
    const std::array<std::pair<std::string_view, std::string_view>, N>& table, std::string_view key) {
    for (const auto& [k, v] : table)
        if (k == key) return v;
    return std::nullopt;
}

// The drawing shape of a section: the structural shape's entry for the
// elastic types ("round" when the table lacks it); "pipe" for a rolled
// section of the pipe families (any letter case), else the family's entry;
// "c", "t" and "box" for the three plain steel profiles; otherwise the shape
// of the section type in the registry.
std::string_view preview_shape(const core::Section& section);

// True when "diameter", "width" or "depth" holds a number above zero (a text
// holding one counts; values that do not read are skipped).
bool has_section_geometry(const core::Map& params);
bool has_section_geometry(const core::Section& section);

// True when the outline of the section's steel shape is drawn about its weak
// axis (x and y exchanged).
bool bends_about_weak_axis(std::string_view type_key, const core::Map& params);

// --- Section editor tables ----------------------------------------------------------

// The dimension tables of the elastic outlines are the engine's, which
// derives the same values after a command edit.
using core::sections::BOTTOM_FIELDS;
using core::sections::bottom_fields_not_used;
using core::sections::DIMENSION_FIELDS;
using core::sections::PRISMATIC_SHAPES;
using core::sections::shape_dimension_fields;

// The section types, and the structural shapes of the elastic types, whose
// dimensions come from the rolled-shape table.
inline constexpr std::array<std::string_view, 2> AISC_SHAPES = {"aisc_strong", "aisc_weak"};

inline constexpr std::array<std::string_view, 6> PS_TYPES = {
    "round_ps", "round_ps_void", "square_ps", "square_ps_void", "oct_ps", "oct_ps_void",
};
// Types offered the softening adjustment of the moment-curvature curve.
inline constexpr std::array<std::string_view, 10> SOFT_TYPES = {
    "rect_concrete", "round_casing", "round_casing_core", "round_concrete", "round_ps",
    "round_ps_void", "square_ps", "square_ps_void", "oct_ps", "oct_ps_void",
};
// Types offered the equivalent elastoplastic curve: all but the elastic and
// user-defined ones.
inline constexpr std::array<std::string_view, 18> CALTRANS_TYPES = {
    "aisc_strong", "aisc_weak", "rect_concrete", "round_casing", "round_casing_core", "round_concrete",
    "steel_box", "steel_c", "steel_h_strong", "steel_h_weak", "steel_pipe", "steel_t",
    "round_ps", "round_ps_void", "square_ps", "square_ps_void", "oct_ps", "oct_ps_void",
};
// Types offered the estimate of resistance factors and shear capacity.
inline constexpr std::array<std::string_view, 2> ESTRES_TYPES = {"rect_concrete", "round_concrete"};
// Types whose equivalent p-y diameter has a bottom value of its own.
inline constexpr std::array<std::string_view, 2> EQ_DIAMETER_TOP_BOTTOM_TYPES = {"elastic", "elastic_mcap"};
// Pairs of types that carry their common values across a type switch.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 5> PAIRED_TYPES = {{
    {"steel_h_strong", "steel_h_weak"},
    {"aisc_strong", "aisc_weak"},
    {"round_ps", "round_ps_void"},
    {"square_ps", "square_ps_void"},
    {"oct_ps", "oct_ps_void"},
}};
bool are_paired_types(std::string_view a, std::string_view b);
// Concrete types whose bars get the reinforcement warnings.
inline constexpr std::array<std::string_view, 4> WARNED_CONCRETE_TYPES = {
    "rect_concrete", "round_concrete", "round_casing", "round_casing_core"};
// Circular types whose bars the rebar calculator chooses.
inline constexpr std::array<std::string_view, 3> CALCULATOR_TYPES = {"round_concrete", "round_casing",
                                                                    "round_casing_core"};
// Stored SI unit to metre display of the section properties shown in metres.
inline constexpr std::array<std::pair<std::string_view, double>, 3> METRE_FACTORS = {{
    {"area", 1e-06},
    {"inertia", 1e-12},
    {"inertia_bottom", 1e-12},
}};
// Field groups whose numeric fields must not stay zero, and the fields of
// those groups for which zero is a valid value.
inline constexpr std::array<std::string_view, 4> REQUIRED_GROUPS = {"Dimensions", "Material", "Concrete",
                                                                    "Properties"};
inline constexpr std::array<std::string_view, 11> ZERO_ALLOWED_FIELDS = {
    "area_bottom",   "casing_wall", "chamfer",   "corner_radius",    "eq_diameter_py", "eq_diameter_py_bottom",
    "inertia_bottom", "plas_mom_cap_bottom", "shear_cap", "stiffener_length", "stiffener_thickness",
};

// Bottom values that an emptied field removes from a section.
inline constexpr std::array<std::string_view, 8> OPTIONAL_BOTTOM_KEYS = {
    "struct_diameter_bottom", "diameter_bottom", "width_bottom",          "area_bottom",
    "plas_mom_cap_bottom",    "inertia_bottom",  "wall_thickness_bottom", "depth_bottom",
};
// Properties the editor's dependent pass derives; never put back before it runs.
inline constexpr std::array<std::string_view, 4> DERIVED_PROPERTIES = {"area", "inertia", "area_bottom",
                                                                        "inertia_bottom"};
// The stored selection whose changes the editor's commit follows.
inline constexpr std::array<std::string_view, 7> SHADOW_KEYS = {
    "bar_size", "bar_area", "bar_dia", "strand_size", "ps_pattern", "tr_bar_size", "bundle",
};

template <std::size_t N>
constexpr bool is_one_of(const std::array<std::string_view, N>& set, std::string_view key) {
    for (std::string_view k : set)
        if (k == key) return true;
    return false;
}

}  // namespace kelvara::drawing::canvas::section_drawing
