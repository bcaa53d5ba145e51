// The seven field groups that several section types share. Defaults are in
// US base units; default_params converts them for SI projects.
#include "core/sections/fields_internal.h"
#include "core/sections/registry.h"

// The tables name only the members that differ from a field's defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace kelvara::core::sections::detail {

using fieldspec::FieldKind;

// Kept as a group of its own so that the elastic and AISC lists can both begin with it and show
// the length first.
std::vector<FieldSpec> length_fields() {
    return {
        {.key = "length", .label = "Length of Section", .unit = "depth", .lo = 0.0, .group = GD},
    };
}

// The unit name of each field tells how its default is to be read: 4000 is a stress in psi and
// 0.75 a small length in inches. The shear capacity belongs to group GP rather than GC, so it is
// not shown with the concrete strength and aggregate size although it is returned in the same
// list.
std::vector<FieldSpec> concrete_group() {
    return {
        {.key = "fc", .label = "Compressive Strength, f′c", .unit = "stress", .default_value = 4000.0,
         .lo = 0.0, .group = GC},
        {.key = "agg_max", .label = "Max. Coarse Aggregate Size", .unit = "length_small", .default_value = 0.75,
         .lo = 0.0, .hint = "checks bar spacing so concrete can flow", .group = GC},
        {.key = "shear_cap", .label = "Shear Capacity", .unit = "force", .lo = 0.0, .hint = HINT_SHEAR_LRFD,
         .group = GP},
    };
}

// `allow_rect` controls two things that have to stay in step: the "rect" entry of the pattern
// choices and the n_x and n_y counts that describe such a pattern. Offering one without the other
// would give a pattern with no counts, or counts that no pattern uses. "circle" comes first either
// way and is also the default.
std::vector<FieldSpec> rebar_group(bool allow_rect) {
    std::vector<Choice> patterns = {{"circle", "Circle"}};
    if (allow_rect) patterns.push_back({"rect", "Rectangle"});
    patterns.push_back({"manual", "Manual"});

    // Size, diameter, manual switch and area work as one set. A catalogue size supplies both
    // diameter and area; a custom size takes the entered diameter and gets πd²/4 as its area, so
    // 1.0 in gives about 0.785 in², unless bar_area_manual is on. Diameter and area therefore
    // carry no default here. The default size "US Std. #8" is also the one bar_dia_base assumes
    // when bar_size is missing, so the two should change together.
    std::vector<FieldSpec> out = {
        {.key = "plain_no_rebars", .label = "Plain Concrete – No Rebars", .default_value = false, .kind = FieldKind::Bool,
         .group = GR},
        {.key = "fy", .label = "Yield Stress, f_y", .unit = "stress", .default_value = 60000.0, .lo = 0.0,
         .group = GR},
        {.key = "Es", .label = "Elastic Modulus, Es", .unit = "stress", .default_value = 29000000.0, .lo = 0.0,
         .group = GR},
        {.key = "continue_above", .label = "Continue Rebar Pattern and Size from Section Above",
         .default_value = false, .kind = FieldKind::Bool, .group = GR},
        {.key = "bar_size", .label = "Bar Size", .default_value = "US Std. #8", .kind = FieldKind::Choice,
         .choices = bar_sizes_choices(), .group = GR},
        {.key = "bar_dia", .label = "Bar Diameter", .unit = "length_small", .lo = 0.0,
         .hint = "Custom: enter the diameter; area is calculated as πd²/4. Diameter controls bar placement.",
         .group = GR},
        {.key = "bar_area_manual", .label = "Edit bar area manually", .default_value = false, .kind = FieldKind::Bool,
         .hint = "Custom bars only. Uncheck to calculate area from diameter. Check to enter a nominal or "
                 "measured area.",
         .group = GR},
        {.key = "bar_area", .label = "Bar Area", .unit = "area_small", .lo = 0.0,
         .hint = "Area per bar used for reinforcement forces and stiffness. Custom defaults to πd²/4; check "
                 "Edit bar area manually to override.",
         .group = GR},
        {.key = "pattern", .label = "Rebar Pattern", .default_value = "circle", .kind = FieldKind::Choice,
         .choices = patterns, .group = GR},
        {.key = "num_bars", .label = "Number of Bars", .default_value = 0, .kind = FieldKind::Int, .lo = 0.0,
         .hint = "Circle pattern: number of bars around the circle", .group = GR},
    };
    // These counts are added between num_bars and the bundle option so that the counts of both
    // patterns stand side by side. That position is the reason the group is built in pieces
    // instead of as one list.
    if (allow_rect) {
        // The minimum is 2, not 0 as for num_bars, because a face runs from corner to corner and
        // needs a bar at both ends.
        out.push_back({.key = "n_x", .label = "Number of Bars X", .default_value = 3, .kind = FieldKind::Int, .lo = 2.0,
                       .hint = "Rectangle pattern: bars along the top and bottom faces", .group = GR});
        out.push_back({.key = "n_y", .label = "Number of Bars Y", .default_value = 3, .kind = FieldKind::Int, .lo = 2.0,
                       .hint = "Rectangle pattern: bars along the left and right faces", .group = GR});
    }
    // The second layer and the offset are each led by a switch that is off by default, and the
    // values that go with them start at nothing: 0 bars in the second layer and no distance. The
    // offset is the one length in this group without a lower bound, since its sign gives the
    // direction of the shift; adding .lo = 0.0 to match its neighbours would rule out one of the
    // two directions.
    std::vector<FieldSpec> rest = {
        {.key = "bundle", .label = "Bar/Bundle Options", .default_value = "single", .kind = FieldKind::Choice,
         .choices = {{"single", "Single Bars"}, {"b2", "2-Bar Bundles"}, {"b3", "3-Bar Bundles"}}, .group = GR},
        {.key = "cover", .label = "Concrete Cover to Edge of Bar", .unit = "length_small", .default_value = 3.0,
         .lo = 0.0, .hint = "to edge of transverse reinf. if defined", .group = GR},
        {.key = "ring2", .label = "Use second layer of reinforcement", .default_value = false, .kind = FieldKind::Bool,
         .group = GR},
        {.key = "ring2_num_bars", .label = "Number of Bars 2nd layer", .default_value = 0, .kind = FieldKind::Int,
         .lo = 0.0, .group = GR},
        {.key = "ring2_dist", .label = "Rebar Dist. (outer to inner layer, c/c)", .unit = "length_small",
         .lo = 0.0, .hint = "Radial centre-to-centre distance from the outer to the inner bar layer.",
         .group = GR},
        {.key = "offset_enabled", .label = "Offset Reinforcement Pattern from Centroid", .default_value = false,
         .kind = FieldKind::Bool, .group = GR},
        {.key = "offset", .label = "Offset", .unit = "length_small",
         .hint = "Offset of the rebar cage from the section centre; negative values shift it the other way.",
         .group = GR},
    };
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// `legs` adds the leg counts in X and Y and also changes the default type: with legs it is "hoop",
// without them "spiral". Both types stay on offer in either case.
std::vector<FieldSpec> trans_group(bool legs) {
    // The bar size draws on bar_sizes_catalog_choices, not on the bar_sizes_choices list of the
    // longitudinal bars. Its default "US Std. #4" matches the bar that transverse_bar_dia looks up
    // when the key is missing, so a section without the key and one with the default give the same
    // diameter.
    std::vector<FieldSpec> out = {
        {.key = "tr_type", .label = "Rebar Type", .default_value = legs ? "hoop" : "spiral", .kind = FieldKind::Choice,
         .choices = {{"spiral", "Spiral"}, {"hoop", "Hoop"}}, .group = GT},
        {.key = "tr_bar_size", .label = "Bar Size", .default_value = "US Std. #4", .kind = FieldKind::Choice,
         .choices = bar_sizes_catalog_choices(), .group = GT},
        {.key = "tr_spacing", .label = "Spacing of Transv. Reinf.", .unit = "length_small", .default_value = 6.0,
         .lo = 0.0, .group = GT},
        {.key = "tr_fy", .label = "Yield Stress of Trans. Reinf.", .unit = "stress", .default_value = 60000.0,
         .lo = 0.0, .group = GT},
        {.key = "n_trans", .label = "Number of Transverse Reinf.", .default_value = 1, .kind = FieldKind::Int, .lo = 0.0,
         .hi = 300.0, .group = GT},
    };
    // The leg counts follow the number of transverse bars and come before the confinement and
    // hardening options, which apply with or without legs.
    if (legs) {
        out.push_back({.key = "n_legs_x", .label = "Number of Legs X", .default_value = 2, .kind = FieldKind::Int,
                       .lo = 0.0, .hi = 300.0, .group = GT});
        out.push_back({.key = "n_legs_y", .label = "Number of Legs Y", .default_value = 2, .kind = FieldKind::Int,
                       .lo = 0.0, .hi = 300.0, .group = GT});
    }
    // The ratio f_u / f_y starts at 1.0 because an ultimate stress below yield has no meaning; the
    // default 1.25 on a yield stress of 60000 gives 75000. The two strains are plain ratios, not
    // percentages: 0.09 is 9 %. Each bound concerns its own field only, so the table itself does
    // not require ε_su to exceed ε_sh.
    std::vector<FieldSpec> rest = {
        {.key = "confined", .label = "Consider Confined Concrete (Mander et al. 1988)", .default_value = false,
         .kind = FieldKind::Bool, .group = GT},
        {.key = "strain_harden", .label = "Use Strain Hardening (longitudinal)", .default_value = false,
         .kind = FieldKind::Bool, .group = GT},
        {.key = "fu_fy", .label = "f_u / f_y", .default_value = 1.25, .lo = 1.0, .group = GT},
        {.key = "esh", .label = "ε_sh (strain at hardening)", .default_value = 0.0125, .lo = 0.0, .group = GT},
        {.key = "esu", .label = "ε_su (ultimate strain)", .default_value = 0.09, .lo = 0.0, .group = GT},
    };
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// The default type and size form a pair, because the sizes on offer depend on the type and
// strand_size_for_type replaces a size when the type changes. Whoever changes one default has to
// see that the other still fits.
std::vector<FieldSpec> prestress_group() {
    // The loss is a fraction between 0 and 1, so 15 % is entered as 0.15; a force of 200 before
    // losses then leaves 170. The force itself has no default, since it depends on the strands
    // chosen.
    return {
        {.key = "strand_type", .label = "Prestressing Strand Type", .default_value = "g300", .kind = FieldKind::Choice,
         .choices = strand_types_choices(), .group = GPR},
        {.key = "strand_size", .label = "Strand/Bar Size", .default_value = "1/2\" 7-wire A=0.153",
         .kind = FieldKind::Choice, .choices = strand_sizes_choices(), .group = GPR},
        {.key = "n_strands", .label = "Number of Strands/PS Bars", .default_value = 8, .kind = FieldKind::Int, .lo = 0.0,
         .hi = 150.0, .group = GPR},
        {.key = "ps_force", .label = "Prestress Force Before Losses", .unit = "force", .lo = 0.0, .group = GPR},
        {.key = "ps_loss_frac", .label = "Fraction of Loss of Prestress", .default_value = 0.15, .lo = 0.0,
         .hi = 1.0, .hint = "typical 0.10–0.20; from pile supplier", .group = GPR},
        {.key = "ps_cover", .label = "Cover Over Strands", .unit = "length_small", .default_value = 1.5,
         .lo = 0.0, .group = GPR},
        {.key = "ps_auto", .label = "Automatically position strand", .default_value = true, .kind = FieldKind::Bool,
         .group = GPR},
        {.key = "ps_pattern", .label = "Strand Pattern", .default_value = "circle", .kind = FieldKind::Choice,
         .choices = {{"circle", "Circle"}, {"square", "Square"}, {"weaksq", "Weak Sq"}}, .group = GPR},
    };
}

// Serves the elastic type with and without a plastic moment capacity, so that both keep the same
// keys for outline and properties. The order of the pieces is the order of the fields: length,
// dimensions, moment capacity if wanted, then properties.
std::vector<FieldSpec> elastic_fields(bool with_mcap) {
    std::vector<FieldSpec> out = length_fields();
    // One list holds the dimensions of every outline; shape_dimension_fields says which of them an
    // outline uses. The keys must match those read in auto_elastic_properties, where a missing key
    // counts as 0 instead of raising an error. Fields marked top_bottom can taper and have a
    // "_bottom" twin. Flange, web, corner and stiffener sizes are not marked, as the H, C, T and
    // box outlines are prismatic. The default "circular" is also what apply_elastic_properties
    // assumes when no shape is stored.
    std::vector<FieldSpec> dims = {
        {.key = "structural_shape", .label = "Structural Shape", .default_value = "circular", .kind = FieldKind::Choice,
         .choices = STRUCTURAL_SHAPES(), .group = GD},
        {.key = "aisc_family", .label = "AISC Family", .default_value = "", .kind = FieldKind::Choice,
         .choices = AISC_FAMILIES_ELASTIC(), .group = GD, .alt = true},
        {.key = "aisc_size", .label = "AISC Section", .default_value = "", .kind = FieldKind::Choice,
         .hint = "chosen from the AISC library; dimensions, area and moment of inertia are filled in "
                 "automatically",
         .group = GD, .alt = true},
        {.key = "diameter", .label = "Section Diameter", .unit = "length_small", .lo = 0.0, .group = GD,
         .top_bottom = true},
        {.key = "struct_diameter", .label = "Pole Diameter", .unit = "length_small", .lo = 0.0,
         .hint = "embedded pole only: diameter of the pole itself, used for the bending stresses; the Section "
                 "Diameter is the drilled-hole diameter, used for the p-y curves",
         .group = GD, .top_bottom = true},
        {.key = "wall_thickness", .label = "Casing/Wall Thickness", .unit = "length_small", .lo = 0.0,
         .group = GD, .top_bottom = true},
        {.key = "width", .label = "Section Width", .unit = "length_small", .lo = 0.0, .group = GD,
         .top_bottom = true},
        {.key = "depth", .label = "Section Depth", .unit = "length_small", .lo = 0.0, .group = GD,
         .top_bottom = true},
        {.key = "flange_thickness", .label = "Flange Thickness", .unit = "length_small", .lo = 0.0, .group = GD},
        {.key = "web_thickness", .label = "Web Thickness", .unit = "length_small", .lo = 0.0, .group = GD},
        {.key = "corner_radius", .label = "Corner Radius", .unit = "length_small", .lo = 0.0,
         .hint = "C and Box sections only: outer radius of the bent corners (equal thicknesses).", .group = GD},
        {.key = "stiffener_length", .label = "Stiffener Length", .unit = "length_small", .lo = 0.0,
         .hint = "Stiffened C section only (0 = regular C).", .group = GD},
        {.key = "stiffener_thickness", .label = "Stiffener Thickness", .unit = "length_small", .lo = 0.0,
         .hint = "Stiffened C section only (0 = regular C).", .group = GD},
    };
    out.insert(out.end(), dims.begin(), dims.end());
    // The capacity can differ between the two ends, so it is marked top_bottom like the inertia;
    // its twin plas_mom_cap_bottom is listed in BOTTOM_FIELDS.
    if (with_mcap) {
        out.push_back({.key = "plas_mom_cap", .label = "Plas. Mom. Cap.", .unit = "moment", .lo = 0.0,
                       .group = GP, .top_bottom = true});
    }
    // While auto_props is on, apply_elastic_properties overwrites area and inertia, so typed
    // values last only with the switch off. The default true agrees with that function, which
    // treats a missing switch as on. Area has no bottom twin: for a tapered section the area of
    // the top end is stored, and only the inertia is worked out for both ends.
    std::vector<FieldSpec> props = {
        {.key = "auto_props", .label = "Auto-compute Area & Inertia from dimensions", .default_value = true,
         .kind = FieldKind::Bool,
         .hint = "checked = computed automatically from the dimensions (top & bottom); unchecked = enter "
                 "manually",
         .group = GP},
        {.key = "area", .label = "Area", .unit = "area_sec", .lo = 0.0, .group = GP},
        {.key = "inertia", .label = "Moment of Inertia", .unit = "inertia_sec", .lo = 0.0, .group = GP,
         .top_bottom = true},
        {.key = "elastic_mod", .label = "Elastic Mod.", .unit = "stress", .lo = 0.0, .group = GP},
        {.key = "shear_cap", .label = "Shear Capacity", .unit = "force", .lo = 0.0, .hint = HINT_SHEAR_LRFD,
         .group = GP},
    };
    out.insert(out.end(), props.begin(), props.end());
    return out;
}

// Fields of a rolled shape used as a section type of its own. Unlike the elastic list, it starts
// with a family, "HP", because here the section cannot do without a shape.
std::vector<FieldSpec> aisc_fields() {
    std::vector<FieldSpec> out = length_fields();
    // The empty size is not a shape: derive_after_edit takes the first shape of the family when no
    // name is stored, and rolled_section_values supplies the dimensions, area and inertia, which
    // is why those have no defaults. The width is stored as flange_width, not width as in the
    // elastic list, and proposed_eqd relies on that key for these types. The shear capacity sits
    // with the material values in group GM, where the elastic list has it in GP.
    std::vector<FieldSpec> rest = {
        {.key = "aisc_family", .label = "AISC Family", .default_value = "HP", .kind = FieldKind::Choice,
         .choices = AISC_FAMILIES(), .group = GD},
        {.key = "aisc_size", .label = "AISC Section", .default_value = "", .kind = FieldKind::Choice,
         .hint = "chosen from the AISC library; dimensions and properties are filled in automatically",
         .group = GD},
        {.key = "depth", .label = "Section Depth", .unit = "length_small", .lo = 0.0, .group = GD},
        {.key = "wall_thickness", .label = "Wall Thickness", .unit = "length_small", .lo = 0.0, .group = GD,
         .alt = true},
        {.key = "flange_width", .label = "Flange Width", .unit = "length_small", .lo = 0.0, .group = GD},
        {.key = "flange_thickness", .label = "Flange Thickness", .unit = "length_small", .lo = 0.0, .group = GD},
        {.key = "web_thickness", .label = "Web Thickness", .unit = "length_small", .lo = 0.0, .group = GD},
        {.key = "area", .label = "Area", .unit = "area_sec", .lo = 0.0, .group = GP},
        {.key = "inertia", .label = "Moment of Inertia", .unit = "inertia_sec", .lo = 0.0, .group = GP},
        {.key = "shear_cap", .label = "Shear Capacity", .unit = "force", .lo = 0.0, .hint = HINT_SHEAR_LRFD,
         .group = GM},
        {.key = "fy", .label = "Yield Stress, f_y", .unit = "stress", .default_value = 50000.0, .lo = 0.0,
         .group = GM},
        {.key = "Es", .label = "Elastic Modulus, Es", .unit = "stress", .default_value = 29000000.0, .lo = 0.0,
         .group = GM},
    };
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

}  // namespace kelvara::core::sections::detail
