// Every field of every section type as the section editor, the validation
// and the unit converter must see it: key, label (exact characters), quantity,
// US default, SI default of a new section, kind, limits, tab, layout flag,
// hint and choices. One function per field group, in field order; the types
// are put together from them in test_audit_field_tables.cpp.
#pragma once

#include <optional>
#include <vector>

#include "core/base/value.h"
#include "core/catalog/bars.h"
#include "core/catalog/strands.h"
#include "core/fieldspec/fieldspec.h"
#include "core/sections/registry.h"

namespace kelvara::core::sections::field_rows {

using catalog::BAR_SIZES;
using catalog::BAR_SIZES_CATALOG;
using catalog::STRAND_SIZES;
using catalog::STRAND_TYPES;

// One expected field, filled by position as an aggregate. Inserting or reordering members shifts
// the meaning of each row below, and several neighbours share a type, so the compiler may not
// notice. The first ten members are written out in each row; hint and choices may be left off the
// end.
struct Row {
    // Keys repeat across groups, for example diameter in the round, casing, pipe and prestressed
    // ones, so a key identifies a field only within one section type.
    const char* key;
    const char* label;
    // Names a kind of quantity, not a unit: the same "stress" row serves psi and kPa. Empty for
    // counts, ratios, strains, switches and choices, which read the same in both unit systems.
    const char* unit;
    // The literal's type matters as well as its number: float rows are written 0.0, int rows 0,
    // bool rows true or false, and choice rows hold the key of a choice as text.
    Value dflt;
    // The default of a new SI section; none where it equals the US default.
    Value si;
    // One of "float", "int", "bool" or "choice" in the rows below. Bool and choice rows carry no
    // limits, and each choice row gets its list through choices, apart from none of the numeric
    // ones.
    const char* kind;
    // The limits have no separate SI value. That works because each nonzero limit sits on a count
    // or a ratio, such as 2 bars, 300 legs or a loss fraction of 1, while dimensioned fields are
    // bounded by zero, which is the same in both systems.
    std::optional<double> lo;
    std::optional<double> hi;
    // The tab title, matched as text. The same field can sit on different tabs: shear_cap is under
    // Properties for concrete, elastic and user-defined sections but under Material for the steel
    // ones.
    const char* group;
    // "top_bottom", "alt" or empty.
    const char* flag;
    // Since rows are filled by position, a choice row without a hint must still write an empty
    // string here before its list.
    const char* hint = "";
    std::vector<Choice> choices = {};
};

// Marks an SI default that needs no number of its own. It suits text, switches, counts, ratios and
// lengths of 0.0, because zero converts to zero. A nonzero dimensioned default must spell out its
// SI figure instead.
inline const Value same{};
// Shorthand for a missing limit, which differs from a limit of 0.0: offset uses it on both sides
// so that negative values are allowed, while cover stops at zero.
inline constexpr std::nullopt_t no = std::nullopt;

// Kept as a group of its own so that section types whose other groups lack a length can share it.
// ELASTIC_MCAP and AISC carry their own copy of this row, so a change here has to be repeated
// there.
inline std::vector<Row> LENGTH() {
    return {
        {"length", "Length of Section", "depth", 0.0, same, "float", 0.0, no, "Dimensions", ""},
    };
}

// The SI defaults are exact conversions, not rounded metric sizes: 4000 psi × 6.894757 gives
// 27579.028 kPa, and 0.75 in × 25.4 gives 19.05 mm. When a US default changes, recompute the SI
// number with the same factors. The capacity of 0.0 needs no SI figure.
inline std::vector<Row> CONCRETE() {
    return {
        {"fc", "Compressive Strength, f′c", "stress", 4000.0, 27579.028, "float", 0.0, no, "Concrete", ""},
        {"agg_max", "Max. Coarse Aggregate Size", "length_small", 0.75, 19.05, "float", 0.0, no, "Concrete", "",
         "checks bar spacing so concrete can flow"},
        {"shear_cap", "Shear Capacity", "force", 0.0, same, "float", 0.0, no, "Properties", "",
         "used for the LRFD shear check (φVn); applies in LRFD mode"},
    };
}

// Holds the settings of all three patterns at once: num_bars belongs to the circle, n_x and n_y to
// the rectangle. The latter two start at 2 because a face needs a bar at each corner, whereas
// num_bars may be 0. Bar diameter and area default to 0.0, and the area hint describes the
// calculation: a 1 in custom bar gives π·1²/4, about 0.785 in². The cover default converts as 3 in
// × 25.4 = 76.2 mm.
inline std::vector<Row> REBAR_RECT() {
    return {
        {"plain_no_rebars", "Plain Concrete – No Rebars", "", false, same, "bool", no, no, "Rebars", ""},
        {"fy", "Yield Stress, f_y", "stress", 60000.0, 413685.42, "float", 0.0, no, "Rebars", ""},
        {"Es", "Elastic Modulus, Es", "stress", 29000000.0, 199947953.0, "float", 0.0, no, "Rebars", ""},
        {"continue_above", "Continue Rebar Pattern and Size from Section Above", "",
         false, same, "bool", no, no, "Rebars", ""},
        {"bar_size", "Bar Size", "", "US Std. #8", same, "choice", no, no, "Rebars", "",
         "", BAR_SIZES()},
        {"bar_dia", "Bar Diameter", "length_small", 0.0, same, "float", 0.0, no, "Rebars", "",
         "Custom: enter the diameter; area is calculated as πd²/4. Diameter controls bar placement."},
        {"bar_area_manual", "Edit bar area manually", "", false, same, "bool", no, no, "Rebars", "",
         "Custom bars only. Uncheck to calculate area from diameter. Check to enter a nominal or measured area."},
        {"bar_area", "Bar Area", "area_small", 0.0, same, "float", 0.0, no, "Rebars", "",
         "Area per bar used for reinforcement forces and stiffness. Custom defaults to πd²/4; check Edit bar area "
         "manually to override."},
        {"pattern", "Rebar Pattern", "", "circle", same, "choice", no, no, "Rebars", "",
         "", {{"circle", "Circle"}, {"rect", "Rectangle"}, {"manual", "Manual"}}},
        {"num_bars", "Number of Bars", "", 0, same, "int", 0.0, no, "Rebars", "",
         "Circle pattern: number of bars around the circle"},
        {"n_x", "Number of Bars X", "", 3, same, "int", 2.0, no, "Rebars", "",
         "Rectangle pattern: bars along the top and bottom faces"},
        {"n_y", "Number of Bars Y", "", 3, same, "int", 2.0, no, "Rebars", "",
         "Rectangle pattern: bars along the left and right faces"},
        {"bundle", "Bar/Bundle Options", "", "single", same, "choice", no, no, "Rebars", "",
         "", {{"single", "Single Bars"}, {"b2", "2-Bar Bundles"}, {"b3", "3-Bar Bundles"}}},
        {"cover", "Concrete Cover to Edge of Bar", "length_small", 3.0, 76.2, "float", 0.0, no, "Rebars", "",
         "to edge of transverse reinf. if defined"},
        {"ring2", "Use second layer of reinforcement", "", false, same, "bool", no, no, "Rebars", ""},
        {"ring2_num_bars", "Number of Bars 2nd layer", "", 0, same, "int", 0.0, no, "Rebars", ""},
        {"ring2_dist", "Rebar Dist. (outer to inner layer, c/c)", "length_small",
         0.0, same, "float", 0.0, no, "Rebars", "",
         "Radial centre-to-centre distance from the outer to the inner bar layer."},
        {"offset_enabled", "Offset Reinforcement Pattern from Centroid", "",
         false, same, "bool", no, no, "Rebars", ""},
        {"offset", "Offset", "length_small", 0.0, same, "float", no, no, "Rebars", "",
         "Offset of the rebar cage from the section centre; negative values shift it the other way."},
    };
}

// The bar list here comes from BAR_SIZES_CATALOG, not the BAR_SIZES used for longitudinal bars, so
// the two size fields must not be merged. Counts of reinforcement and legs run from 0 to 300. The
// lower limit of 1.0 on fu_fy keeps the ultimate stress from falling below yield: with fy at 60000
// psi the default 1.25 means 75000 psi. Strains and that ratio have no dimension, so they share
// their default in both systems, while spacing goes from 6 in to 152.4 mm.
inline std::vector<Row> TRANS_LEGS() {
    return {
        {"tr_type", "Rebar Type", "", "hoop", same, "choice", no, no, "Trans. Reinf.", "",
         "", {{"spiral", "Spiral"}, {"hoop", "Hoop"}}},
        {"tr_bar_size", "Bar Size", "", "US Std. #4", same, "choice", no, no, "Trans. Reinf.", "",
         "", BAR_SIZES_CATALOG()},
        {"tr_spacing", "Spacing of Transv. Reinf.", "length_small", 6.0, 152.4, "float", 0.0, no, "Trans. Reinf.", ""},
        {"tr_fy", "Yield Stress of Trans. Reinf.", "stress",
         60000.0, 413685.42, "float", 0.0, no, "Trans. Reinf.", ""},
        {"n_trans", "Number of Transverse Reinf.", "", 1, same, "int", 0.0, 300.0, "Trans. Reinf.", ""},
        {"n_legs_x", "Number of Legs X", "", 2, same, "int", 0.0, 300.0, "Trans. Reinf.", ""},
        {"n_legs_y", "Number of Legs Y", "", 2, same, "int", 0.0, 300.0, "Trans. Reinf.", ""},
        {"confined", "Consider Confined Concrete (Mander et al. 1988)", "",
         false, same, "bool", no, no, "Trans. Reinf.", ""},
        {"strain_harden", "Use Strain Hardening (longitudinal)", "", false, same, "bool", no, no, "Trans. Reinf.", ""},
        {"fu_fy", "f_u / f_y", "", 1.25, same, "float", 1.0, no, "Trans. Reinf.", ""},
        {"esh", "ε_sh (strain at hardening)", "", 0.0125, same, "float", 0.0, no, "Trans. Reinf.", ""},
        {"esu", "ε_su (ultimate strain)", "", 0.09, same, "float", 0.0, no, "Trans. Reinf.", ""},
    };
}

// The loss is a fraction between 0 and 1, not a percentage, so 15 % is entered as 0.15. Strand
// counts run from 0 to 150. A force of 0.0 is the default for a new section and needs no SI
// figure, unlike the strand cover, where 1.5 in becomes 38.1 mm. The default strand size contains
// an inch mark, hence the escaped quote; the text has to match character for character.
inline std::vector<Row> PRESTRESS() {
    return {
        {"strand_type", "Prestressing Strand Type", "", "g300", same, "choice", no, no, "Prestressing", "",
         "", STRAND_TYPES()},
        {"strand_size", "Strand/Bar Size", "", "1/2\" 7-wire A=0.153", same, "choice", no, no, "Prestressing", "",
         "", STRAND_SIZES()},
        {"n_strands", "Number of Strands/PS Bars", "", 8, same, "int", 0.0, 150.0, "Prestressing", ""},
        {"ps_force", "Prestress Force Before Losses", "force", 0.0, same, "float", 0.0, no, "Prestressing", ""},
        {"ps_loss_frac", "Fraction of Loss of Prestress", "", 0.15, same, "float", 0.0, 1.0, "Prestressing", "",
         "typical 0.10–0.20; from pile supplier"},
        {"ps_cover", "Cover Over Strands", "length_small", 1.5, 38.1, "float", 0.0, no, "Prestressing", ""},
        {"ps_auto", "Automatically position strand", "", true, same, "bool", no, no, "Prestressing", ""},
        {"ps_pattern", "Strand Pattern", "", "circle", same, "choice", no, no, "Prestressing", "",
         "", {{"circle", "Circle"}, {"square", "Square"}, {"weaksq", "Weak Sq"}}},
    };
}

// Serves every structural shape with one list, so fields for pipes, flanged shapes, bent C
// sections and boxes stand side by side. The "top_bottom" flag is on the outer dimensions, wall
// thickness, plastic moment and inertia, but not on area, modulus, or flange and web thickness.
// Both library fields are flagged "alt". All dimensions and the modulus start at 0.0, so no row
// needs an SI number; in particular elastic_mod has no steel default as Es does in other groups.
inline std::vector<Row> ELASTIC_MCAP() {
    return {
        {"length", "Length of Section", "depth", 0.0, same, "float", 0.0, no, "Dimensions", ""},
        {"structural_shape", "Structural Shape", "", "circular", same, "choice", no, no, "Dimensions", "",
         "", STRUCTURAL_SHAPES()},
        {"aisc_family", "AISC Family", "", "", same, "choice", no, no, "Dimensions", "alt",
         "", AISC_FAMILIES_ELASTIC()},
        {"aisc_size", "AISC Section", "", "", same, "choice", no, no, "Dimensions", "alt",
         "chosen from the AISC library; dimensions, area and moment of inertia are filled in automatically"},
        {"diameter", "Section Diameter", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", "top_bottom"},
        {"struct_diameter", "Pole Diameter", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", "top_bottom",
         "embedded pole only: diameter of the pole itself, used for the bending stresses; the Section Diameter is "
         "the drilled-hole diameter, used for the p-y curves"},
        {"wall_thickness", "Casing/Wall Thickness", "length_small",
         0.0, same, "float", 0.0, no, "Dimensions", "top_bottom"},
        {"width", "Section Width", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", "top_bottom"},
        {"depth", "Section Depth", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", "top_bottom"},
        {"flange_thickness", "Flange Thickness", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", ""},
        {"web_thickness", "Web Thickness", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", ""},
        {"corner_radius", "Corner Radius", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", "",
         "C and Box sections only: outer radius of the bent corners (equal thicknesses)."},
        {"stiffener_length", "Stiffener Length", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", "",
         "Stiffened C section only (0 = regular C)."},
        {"stiffener_thickness", "Stiffener Thickness", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", "",
         "Stiffened C section only (0 = regular C)."},
        {"plas_mom_cap", "Plas. Mom. Cap.", "moment", 0.0, same, "float", 0.0, no, "Properties", "top_bottom"},
        {"auto_props", "Auto-compute Area & Inertia from dimensions", "",
         true, same, "bool", no, no, "Properties", "",
         "checked = computed automatically from the dimensions (top & bottom); unchecked = enter manually"},
        {"area", "Area", "area_sec", 0.0, same, "float", 0.0, no, "Properties", ""},
        {"inertia", "Moment of Inertia", "inertia_sec", 0.0, same, "float", 0.0, no, "Properties", "top_bottom"},
        {"elastic_mod", "Elastic Mod.", "stress", 0.0, same, "float", 0.0, no, "Properties", ""},
        {"shear_cap", "Shear Capacity", "force", 0.0, same, "float", 0.0, no, "Properties", "",
         "used for the LRFD shear check (φVn); applies in LRFD mode"},
    };
}

// Differs from ELASTIC_MCAP in its library fields: the family starts at "HP" with an empty size,
// its choices come from AISC_FAMILIES rather than AISC_FAMILIES_ELASTIC, and neither field is
// flagged. Here wall_thickness is the one "alt" row. Dimensions start at 0.0, but the material has
// real defaults: 50000 psi × 6.894757 = 344737.85 kPa.
inline std::vector<Row> AISC() {
    return {
        {"length", "Length of Section", "depth", 0.0, same, "float", 0.0, no, "Dimensions", ""},
        {"aisc_family", "AISC Family", "", "HP", same, "choice", no, no, "Dimensions", "",
         "", AISC_FAMILIES()},
        {"aisc_size", "AISC Section", "", "", same, "choice", no, no, "Dimensions", "",
         "chosen from the AISC library; dimensions and properties are filled in automatically"},
        {"depth", "Section Depth", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", ""},
        {"wall_thickness", "Wall Thickness", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", "alt"},
        {"flange_width", "Flange Width", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", ""},
        {"flange_thickness", "Flange Thickness", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", ""},
        {"web_thickness", "Web Thickness", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", ""},
        {"area", "Area", "area_sec", 0.0, same, "float", 0.0, no, "Properties", ""},
        {"inertia", "Moment of Inertia", "inertia_sec", 0.0, same, "float", 0.0, no, "Properties", ""},
        {"shear_cap", "Shear Capacity", "force", 0.0, same, "float", 0.0, no, "Material", "",
         "used for the LRFD shear check (φVn); applies in LRFD mode"},
        {"fy", "Yield Stress, f_y", "stress", 50000.0, 344737.85, "float", 0.0, no, "Material", ""},
        {"Es", "Elastic Modulus, Es", "stress", 29000000.0, 199947953.0, "float", 0.0, no, "Material", ""},
    };
}

// Holds just the two outline dimensions; length, concrete and bar fields are in other groups. In
// SI, 18 in × 16 in becomes 457.2 mm × 406.4 mm.
inline std::vector<Row> RECT_CONCRETE() {
    return {
        {"width", "Section Width", "length_small", 18.0, 457.2, "float", 0.0, no, "Dimensions", ""},
        {"depth", "Section Depth", "length_small", 16.0, 406.4, "float", 0.0, no, "Dimensions", ""},
    };
}

// One row, since the diameter fixes the outline. The label is plain "Section Diameter"; the cased
// groups use the same key and defaults but name the casing OD in the label, so the rows are not
// interchangeable.
inline std::vector<Row> ROUND_CONCRETE() {
    return {
        {"diameter", "Section Diameter", "length_small", 36.0, 914.4, "float", 0.0, no, "Dimensions", ""},
    };
}

// Casing strength and stiffness use their own keys, casing_fy and casing_Es, so they can stand in
// one section beside the bars' fy and Es without a clash. The default yield is 36000 psi, or
// 248211.252 kPa, against 60000 psi for bars.
inline std::vector<Row> ROUND_CASING() {
    return {
        {"diameter", "Section Diameter (casing OD)", "length_small", 36.0, 914.4, "float", 0.0, no, "Dimensions", ""},
        {"casing_wall", "Casing Wall Thickness", "length_small", 0.5, 12.7, "float", 0.0, no, "Dimensions", ""},
        {"casing_fy", "Casing Yield Stress, f_y", "stress", 36000.0, 248211.252, "float", 0.0, no, "Material", ""},
        {"casing_Es", "Casing Elastic Modulus, Es", "stress",
         29000000.0, 199947953.0, "float", 0.0, no, "Material", ""},
    };
}

// Not ROUND_CASING with rows added at the end: the core fields come between the casing dimensions
// and the casing material, so the shared rows are written out again and must be changed in both
// places. A pipe core is described by core_diameter and core_wall, which have real defaults of 18
// in and 0.5 in; flanged shapes use depth, flange and web fields, which start at 0.0. The ten core
// types put the bending axis in the key, as in h_strong and h_weak.
inline std::vector<Row> ROUND_CASING_CORE() {
    return {
        {"diameter", "Section Diameter (casing OD)", "length_small", 36.0, 914.4, "float", 0.0, no, "Dimensions", ""},
        {"casing_wall", "Casing Wall Thickness", "length_small", 0.5, 12.7, "float", 0.0, no, "Dimensions", ""},
        {"core_type", "Core/Insert Type", "", "steel_pipe", same, "choice", no, no, "Dimensions", "",
         "", {{"steel_pipe", "Steel Pipe Section"}, {"aisc_strong", "Steel AISC Section Strong Axis"},
          {"aisc_weak", "Steel AISC Section Weak Axis"}, {"h_strong", "Steel H Section Strong Axis"},
          {"h_weak", "Steel H Section Weak Axis"}, {"c_strong", "Steel C Section Strong Axis"},
          {"c_weak", "Steel C Section Weak Axis"}, {"t_strong", "Steel T Section Strong Axis"},
          {"t_weak", "Steel T Section Weak Axis"}, {"box", "Steel Box Section"}}},
        {"core_filled", "Fill Core with Concrete", "", false, same, "bool", no, no, "Dimensions", "",
         "Only for a pipe or a box core."},
        {"core_diameter", "Core/Insert Outer Diameter", "length_small",
         18.0, 457.2, "float", 0.0, no, "Dimensions", ""},
        {"core_wall", "Core Wall Thickness", "length_small", 0.5, 12.7, "float", 0.0, no, "Dimensions", ""},
        {"core_aisc_family", "Core AISC Family", "", "HP", same, "choice", no, no, "Dimensions", "",
         "", AISC_FAMILIES()},
        {"core_aisc_size", "Core AISC Section", "", "", same, "choice", no, no, "Dimensions", ""},
        {"core_depth", "Core Section Depth", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", ""},
        {"core_bf", "Core Flange Width", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", ""},
        {"core_tf", "Core Flange Thickness", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", ""},
        {"core_tw", "Core Web Thickness", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", ""},
        {"casing_fy", "Casing Yield Stress, f_y", "stress", 36000.0, 248211.252, "float", 0.0, no, "Material", ""},
        {"casing_Es", "Casing Elastic Modulus, Es", "stress",
         29000000.0, 199947953.0, "float", 0.0, no, "Material", ""},
        {"core_fy", "Core Yield Stress, f_y", "stress", 36000.0, 248211.252, "float", 0.0, no, "Material", ""},
        {"core_Es", "Core Elastic Modulus, Es", "stress", 29000000.0, 199947953.0, "float", 0.0, no, "Material", ""},
    };
}

inline std::vector<Row> STEEL_PIPE() {
    return {
        {"diameter", "Outer Diameter", "length_small", 24.0, 609.6, "float", 0.0, no, "Dimensions", ""},
        {"wall_thickness", "Wall Thickness", "length_small", 0.5, 12.7, "float", 0.0, no, "Dimensions", ""},
        {"shear_cap", "Shear Capacity", "force", 0.0, same, "float", 0.0, no, "Material", "",
         "used for LRFD shear check (phi Vn)"},
        {"fy", "Yield Stress, f_y", "stress", 36000.0, 248211.252, "float", 0.0, no, "Material", ""},
        {"Es", "Elastic Modulus, Es", "stress", 29000000.0, 199947953.0, "float", 0.0, no, "Material", ""},
    };
}

// Dimensions start at 0.0 and so share one default in both systems. Yield is 36000 psi as for the
// pipe, not the 50000 psi of the C, T and box groups, so the material rows cannot be copied
// blindly between the shapes.
inline std::vector<Row> STEEL_H() {
    return {
        {"depth", "Section Depth", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", ""},
        {"flange_width", "Flange Width", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", ""},
        {"flange_thickness", "Flange Thickness", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", ""},
        {"web_thickness", "Web Thickness", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", ""},
        {"shear_cap", "Shear Capacity", "force", 0.0, same, "float", 0.0, no, "Material", "",
         "used for the LRFD shear check (φVn); applies in LRFD mode"},
        {"fy", "Yield Stress, f_y", "stress", 36000.0, 248211.252, "float", 0.0, no, "Material", ""},
        {"Es", "Elastic Modulus, Es", "stress", 29000000.0, 199947953.0, "float", 0.0, no, "Material", ""},
    };
}

// Row order follows field order, and here the corner and stiffener rows come before flange and web
// thickness, unlike in STEEL_H. Zero is a meaningful value for two of them: a corner radius of 0
// means square corners and a stiffener length of 0 a standard C. The hint on flange width marks it
// as the p-y width.
inline std::vector<Row> STEEL_C() {
    return {
        {"depth", "Section Depth", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", ""},
        {"flange_width", "Flange Width", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", "",
         "Used as the p-y width (strong-axis bending)."},
        {"corner_radius", "Corner Radius", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", "",
         "Outside corner radius; 0 = square corners. Requires equal flange/web/stiffener thickness."},
        {"stiffener_length", "Stiffener Length", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", "",
         "Lip length at the flange tips; 0 = standard C."},
        {"stiffener_thickness", "Stiffener Thickness", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", ""},
        {"flange_thickness", "Flange Thickness", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", ""},
        {"web_thickness", "Web Thickness", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", ""},
        {"shear_cap", "Shear Capacity", "force", 0.0, same, "float", 0.0, no, "Material", "",
         "used for the LRFD shear check (φVn); applies in LRFD mode"},
        {"fy", "Yield Stress, f_y", "stress", 50000.0, 344737.85, "float", 0.0, no, "Material", ""},
        {"Es", "Elastic Modulus, Es", "stress", 29000000.0, 199947953.0, "float", 0.0, no, "Material", ""},
    };
}

// The p-y width hint sits on the depth here, because the T bends about its weak axis, whereas the
// C and box groups put theirs on the flange width. There are no corner or stiffener rows.
inline std::vector<Row> STEEL_T() {
    return {
        {"depth", "Section Depth", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", "",
         "Used as the p-y width (weak-axis bending)."},
        {"flange_width", "Flange Width", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", ""},
        {"flange_thickness", "Flange Thickness", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", ""},
        {"web_thickness", "Web Thickness", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", ""},
        {"shear_cap", "Shear Capacity", "force", 0.0, same, "float", 0.0, no, "Material", "",
         "used for the LRFD shear check (φVn); applies in LRFD mode"},
        {"fy", "Yield Stress, f_y", "stress", 50000.0, 344737.85, "float", 0.0, no, "Material", ""},
        {"Es", "Elastic Modulus, Es", "stress", 29000000.0, 199947953.0, "float", 0.0, no, "Material", ""},
    };
}

// Has the corner radius of the C group but no stiffeners, so its hint asks for equal flange and
// web thickness only. The wording of the p-y hint also differs from the C group's, naming the
// direction parallel to the bending axis.
inline std::vector<Row> STEEL_BOX() {
    return {
        {"depth", "Section Depth", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", ""},
        {"flange_width", "Flange Width", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", "",
         "Used as the p-y width (parallel to the axis of bending)."},
        {"corner_radius", "Corner Radius", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", "",
         "Outside corner radius; 0 = square corners. Requires equal flange/web thickness."},
        {"flange_thickness", "Flange Thickness", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", ""},
        {"web_thickness", "Web Thickness", "length_small", 0.0, same, "float", 0.0, no, "Dimensions", ""},
        {"shear_cap", "Shear Capacity", "force", 0.0, same, "float", 0.0, no, "Material", "",
         "used for the LRFD shear check (φVn); applies in LRFD mode"},
        {"fy", "Yield Stress, f_y", "stress", 50000.0, 344737.85, "float", 0.0, no, "Material", ""},
        {"Es", "Elastic Modulus, Es", "stress", 29000000.0, 199947953.0, "float", 0.0, no, "Material", ""},
    };
}

// No strength or modulus rows: the bending behaviour comes from entered data, and mphi_type says
// whether that is moment against curvature or EI against moment. The diameter is labelled for p-y
// use, with 24 in converted to 609.6 mm.
inline std::vector<Row> USER_NONLINEAR() {
    return {
        {"diameter", "Width/Diameter (for p-y)", "length_small", 24.0, 609.6, "float", 0.0, no, "Dimensions", ""},
        {"shear_cap", "Shear Capacity", "force", 0.0, same, "float", 0.0, no, "Properties", "",
         "used for LRFD shear check (phi Vn)"},
        {"mphi_type", "Type of Nonlinear Bending Input Data", "",
         "m_vs_phi", same, "choice", no, no, "Nonlinear EI", "",
         "", {{"m_vs_phi", "Nonlinear Moment vs. Curvature"}, {"ei_vs_m", "Nonlinear EI vs. Moment"}}},
    };
}

// This and the functions below return a single Row rather than a list, so a section type can place
// each one at its own position among the other fields.
inline Row PS_ROUND_DIAMETER() {
    return {"diameter", "Diameter", "length_small", 24.0, 609.6, "float", 0.0, no, "Dimensions", ""};
}

// Shares key and label with PS_VOID and differs in the default alone: 12 in, or 304.8 mm, which is
// half the 24 in default diameter of the round pile.
inline Row PS_ROUND_VOID() {
    return {"void_diameter", "Diameter of Core Void", "length_small", 12.0, 304.8, "float", 0.0, no, "Dimensions", ""};
}

// The flat-sided piles store their size under "width", so this key also appears in PS_OCT_WIDTH,
// with the same 18 in default but another label.
inline Row PS_SQUARE_WIDTH() {
    return {"width", "Width", "length_small", 18.0, 457.2, "float", 0.0, no, "Dimensions", ""};
}

// A length, not a ratio, so the default needs its SI figure: 1 in is 25.4 mm.
inline Row PS_CHAMFER() {
    return {"chamfer", "Corner Chamfer", "length_small", 1.0, 25.4, "float", 0.0, no, "Dimensions", ""};
}

// The void default of 10 in, or 254 mm, leaves 4 in of wall on each side of an 18 in wide pile,
// (18 − 10) / 2. The 12 in of PS_ROUND_VOID would leave 3 in.
inline Row PS_VOID() {
    return {"void_diameter", "Diameter of Core Void", "length_small", 10.0, 254.0, "float", 0.0, no, "Dimensions", ""};
}

// The label says across flats because an octagon is wider from corner to corner: 18 in across
// flats is about 19.5 in across corners, 18 / cos 22.5°.
inline Row PS_OCT_WIDTH() {
    return {"width", "Width (across flats)", "length_small", 18.0, 457.2, "float", 0.0, no, "Dimensions", ""};
}

}  // namespace kelvara::core::sections::field_rows
