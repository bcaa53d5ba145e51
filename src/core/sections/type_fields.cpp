// The fields that one section type declares itself, placed after its length
// field. Defaults are in US base units.
#include "core/sections/fields_internal.h"
#include "core/sections/registry.h"

// The tables name only the members that differ from a field's defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace kelvara::core::sections::detail {

using fieldspec::FieldKind;

namespace {

// Shear capacity, yield stress and modulus of the stand-alone steel types.
std::vector<FieldSpec> steel_material(double fy, const char* shear_hint) {
    // Only the yield stress and the shear hint vary between callers; the modulus is the same for
    // each. Designated initialisers have to follow the order in which FieldSpec declares its
    // members, so a new attribute cannot be put just anywhere in a row.
    return {
        {.key = "shear_cap", .label = "Shear Capacity", .unit = "force", .lo = 0.0, .hint = shear_hint,
         .group = GM},
        {.key = "fy", .label = "Yield Stress, f_y", .unit = "stress", .default_value = fy, .lo = 0.0, .group = GM},
        {.key = "Es", .label = "Elastic Modulus, Es", .unit = "stress", .default_value = 29000000.0, .lo = 0.0,
         .group = GM},
    };
}

// Appends b after a, so the dimension fields of a type come before its material fields. The first
// list is taken by value and grown, which leaves the caller's own list unchanged.
std::vector<FieldSpec> joined(std::vector<FieldSpec> a, const std::vector<FieldSpec>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One row of the dimension tables: a length in the small-length unit, with 0 as its lower bound
// and placed in the GD group. The hint is optional because most labels explain themselves.
FieldSpec small_length(const char* key, const char* label, double dflt, const char* hint = "") {
    return {.key = key, .label = label, .unit = "length_small", .default_value = dflt, .lo = 0.0, .hint = hint,
            .group = GD};
}

}  // namespace

// Only the outline is declared here. The keys "width" and "depth" are also used by other types,
// with other defaults, so a lookup by key needs the section type as well.
std::vector<FieldSpec> rect_concrete_own() {
    return {
        small_length("width", "Section Width", 18.0),
        small_length("depth", "Section Depth", 16.0),
    };
}

std::vector<FieldSpec> round_concrete_own() {
    // A single length describes the outline, so there is no width or depth key for this type.
    return {small_length("diameter", "Section Diameter", 36.0)};
}

// The diameter is measured over the casing, so the defaults leave 36 - 2 * 0.5 = 35 inside the
// wall. The casing has its own casing_fy and casing_Es because continue_reinforcement copies fy
// and Es from the section above; with shared keys it would overwrite the casing steel too.
std::vector<FieldSpec> round_casing_own() {
    return {
        small_length("diameter", "Section Diameter (casing OD)", 36.0),
        small_length("casing_wall", "Casing Wall Thickness", 0.5),
        {.key = "casing_fy", .label = "Casing Yield Stress, f_y", .unit = "stress", .default_value = 36000.0,
         .lo = 0.0, .group = GM},
        {.key = "casing_Es", .label = "Casing Elastic Modulus, Es", .unit = "stress", .default_value = 29000000.0,
         .lo = 0.0, .group = GM},
    };
}

// Casing, core and bars each keep their own strength and modulus keys. The core starts as a pipe
// of 18 with a 0.5 wall, while depth, flange and web start at 0. The core_aisc_size row has no
// choices of its own and starts empty; settle_catalogue_name checks a typed size against
// core_aisc_family. Its fallback family "HP" repeats the default given here, so the two should
// change together.
std::vector<FieldSpec> round_casing_core_own() {
    return {
        small_length("diameter", "Section Diameter (casing OD)", 36.0),
        small_length("casing_wall", "Casing Wall Thickness", 0.5),
        {.key = "core_type", .label = "Core/Insert Type", .default_value = "steel_pipe", .kind = FieldKind::Choice,
         .choices = {{"steel_pipe", "Steel Pipe Section"},
                     {"aisc_strong", "Steel AISC Section Strong Axis"},
                     {"aisc_weak", "Steel AISC Section Weak Axis"},
                     {"h_strong", "Steel H Section Strong Axis"},
                     {"h_weak", "Steel H Section Weak Axis"},
                     {"c_strong", "Steel C Section Strong Axis"},
                     {"c_weak", "Steel C Section Weak Axis"},
                     {"t_strong", "Steel T Section Strong Axis"},
                     {"t_weak", "Steel T Section Weak Axis"},
                     {"box", "Steel Box Section"}},
         .group = GD},
        {.key = "core_filled", .label = "Fill Core with Concrete", .default_value = false, .kind = FieldKind::Bool,
         .hint = "Only for a pipe or a box core.", .group = GD},
        small_length("core_diameter", "Core/Insert Outer Diameter", 18.0),
        small_length("core_wall", "Core Wall Thickness", 0.5),
        {.key = "core_aisc_family", .label = "Core AISC Family", .default_value = "HP", .kind = FieldKind::Choice,
         .choices = AISC_FAMILIES(), .group = GD},
        {.key = "core_aisc_size", .label = "Core AISC Section", .default_value = "", .kind = FieldKind::Choice,
         .group = GD},
        small_length("core_depth", "Core Section Depth", 0.0),
        small_length("core_bf", "Core Flange Width", 0.0),
        small_length("core_tf", "Core Flange Thickness", 0.0),
        small_length("core_tw", "Core Web Thickness", 0.0),
        {.key = "casing_fy", .label = "Casing Yield Stress, f_y", .unit = "stress", .default_value = 36000.0,
         .lo = 0.0, .group = GM},
        {.key = "casing_Es", .label = "Casing Elastic Modulus, Es", .unit = "stress", .default_value = 29000000.0,
         .lo = 0.0, .group = GM},
        {.key = "core_fy", .label = "Core Yield Stress, f_y", .unit = "stress", .default_value = 36000.0,
         .lo = 0.0, .group = GM},
        {.key = "core_Es", .label = "Core Elastic Modulus, Es", .unit = "stress", .default_value = 29000000.0,
         .lo = 0.0, .group = GM},
    };
}

// The diameter is the outside one: the defaults give a bore of 24 - 2 * 0.5 = 23. This type takes
// the plain shear hint, where the open and box shapes below take the LRFD one.
std::vector<FieldSpec> steel_pipe_own() {
    return joined(
        {
            small_length("diameter", "Outer Diameter", 24.0),
            small_length("wall_thickness", "Wall Thickness", 0.5),
        },
        steel_material(36000.0, HINT_SHEAR_PLAIN));
}

// The dimensions start at 0 because no particular shape is assumed, so they carry no usable
// outline until values are entered. The yield default is 36000, against 50000 for the C, T and box
// types.
std::vector<FieldSpec> steel_h_own() {
    return joined(
        {
            small_length("depth", "Section Depth", 0.0),
            small_length("flange_width", "Flange Width", 0.0),
            small_length("flange_thickness", "Flange Thickness", 0.0),
            small_length("web_thickness", "Web Thickness", 0.0),
        },
        steel_material(36000.0, HINT_SHEAR_LRFD));
}

// The zero defaults have a meaning for two of the fields: corner_radius 0 gives square corners and
// stiffener_length 0 gives a C without lips. For the other dimensions 0 is just the starting
// value.
std::vector<FieldSpec> steel_c_own() {
    return joined(
        {
            small_length("depth", "Section Depth", 0.0),
            small_length("flange_width", "Flange Width", 0.0, "Used as the p-y width (strong-axis bending)."),
            small_length("corner_radius", "Corner Radius", 0.0,
                         "Outside corner radius; 0 = square corners. Requires equal flange/web/stiffener "
                         "thickness."),
            small_length("stiffener_length", "Stiffener Length", 0.0,
                         "Lip length at the flange tips; 0 = standard C."),
            small_length("stiffener_thickness", "Stiffener Thickness", 0.0),
            small_length("flange_thickness", "Flange Thickness", 0.0),
            small_length("web_thickness", "Web Thickness", 0.0),
        },
        steel_material(50000.0, HINT_SHEAR_LRFD));
}

// Here the depth serves as the p-y width, where the C and box types use the flange width, so the
// hint sits on a different row.
std::vector<FieldSpec> steel_t_own() {
    return joined(
        {
            small_length("depth", "Section Depth", 0.0, "Used as the p-y width (weak-axis bending)."),
            small_length("flange_width", "Flange Width", 0.0),
            small_length("flange_thickness", "Flange Thickness", 0.0),
            small_length("web_thickness", "Web Thickness", 0.0),
        },
        steel_material(50000.0, HINT_SHEAR_LRFD));
}

// The same rows as the C type without the stiffener pair, which is why its corner hint asks for
// equal thickness of flange and web only.
std::vector<FieldSpec> steel_box_own() {
    return joined(
        {
            small_length("depth", "Section Depth", 0.0),
            small_length("flange_width", "Flange Width", 0.0,
                         "Used as the p-y width (parallel to the axis of bending)."),
            small_length("corner_radius", "Corner Radius", 0.0,
                         "Outside corner radius; 0 = square corners. Requires equal flange/web thickness."),
            small_length("flange_thickness", "Flange Thickness", 0.0),
            small_length("web_thickness", "Web Thickness", 0.0),
        },
        steel_material(50000.0, HINT_SHEAR_LRFD));
}

// Solid and hollow piles share this list. A solid one gets no void_diameter row at all, rather
// than one set to 0.
std::vector<FieldSpec> round_ps_own(bool with_void) {
    std::vector<FieldSpec> out = {small_length("diameter", "Diameter", 24.0)};
    // With the defaults the ring is (24 - 12) / 2 = 6 thick.
    if (with_void) out.push_back(small_length("void_diameter", "Diameter of Core Void", 12.0));
    return out;
}

// The chamfer belongs to both variants; only the void row depends on the flag.
std::vector<FieldSpec> square_ps_own(bool with_void) {
    std::vector<FieldSpec> out = {
        small_length("width", "Width", 18.0),
        small_length("chamfer", "Corner Chamfer", 1.0),
    };
    // With the defaults (18 - 10) / 2 = 4 remains between the void and the middle of a face.
    if (with_void) out.push_back(small_length("void_diameter", "Diameter of Core Void", 10.0));
    return out;
}

std::vector<FieldSpec> oct_ps_own(bool with_void) {
    // Across flats is the smaller measure of an octagon: 18 across flats is 18 / cos(22.5
    // degrees), about 19.5, across corners.
    std::vector<FieldSpec> out = {small_length("width", "Width (across flats)", 18.0)};
    if (with_void) out.push_back(small_length("void_diameter", "Diameter of Core Void", 10.0));
    return out;
}

// The curves are not a field of this list: they live in params under "mphi_thrusts", where
// align_usermphi_thrusts reads and rewrites them. The mphi_type row only says how the curves are
// given, and its default is the first of its choices.
std::vector<FieldSpec> user_nonlinear_own() {
    return {
        small_length("diameter", "Width/Diameter (for p-y)", 24.0),
        {.key = "shear_cap", .label = "Shear Capacity", .unit = "force", .lo = 0.0, .hint = HINT_SHEAR_PLAIN,
         .group = GP},
        {.key = "mphi_type", .label = "Type of Nonlinear Bending Input Data", .default_value = "m_vs_phi",
         .kind = FieldKind::Choice,
         .choices = {{"m_vs_phi", "Nonlinear Moment vs. Curvature"}, {"ei_vs_m", "Nonlinear EI vs. Moment"}},
         .group = "Nonlinear EI"},
    };
}

}  // namespace kelvara::core::sections::detail
