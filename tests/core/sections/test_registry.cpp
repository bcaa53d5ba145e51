// The section-type registry: the types, their field composition and tabs,
// the sub-tables, the choice lists, the global options and the factors.
#include "core/sections/registry.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "core/catalog/bars.h"
#include "core/catalog/strands.h"

namespace kelvara::core::sections {

using catalog::BAR_SIZES;
using catalog::BAR_SIZES_CATALOG;
using catalog::STRAND_SIZES;
using catalog::STRAND_TYPES;
using fieldspec::FieldKind;

namespace {

// Pins the section-type registry as literal tables, so that a change to a type, a field, a choice
// list or a unit factor has to be made here as well. The small helpers turn records into
// comparable lists and find single fields; the tests then go from whole types to field
// composition, chosen attributes, hints, choices, sub-tables, options and factors. Order counts
// nearly throughout, because types, fields and tabs are compared position by position. Several
// checks compare addresses instead of values, to show that look-ups lead to the one set of records
// built by the registry. This function splits on white space, which lets the long key lists below
// be written as wrapped strings.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Keeps the registry order, so a comparison with a listed sequence fails on a moved field as well
// as on a missing one.
std::vector<std::string> field_keys(const TypeSpec& t) {
    std::vector<std::string> out;
    for (const auto& f : t.fields) out.push_back(f.key);
    return out;
}

// Returns a reference into the registry, valid as long as the registry is. A key that the type
// lacks throws, which fails the running test with the names in the message. An unknown type name
// is not caught as such: get falls back to elastic, and the key is then searched there.
const FieldSpec& field(std::string_view type, std::string_view key) {
    for (const auto& f : get(type).fields)
        if (f.key == key) return f;
    throw std::runtime_error("no field " + std::string(key) + " in " + std::string(type));
}

// The counterpart of field for checks of absence, where a missing key is an answer and not an
// error. It shares the fallback: an unknown type is answered for elastic.
bool has_field(std::string_view type, std::string_view key) {
    for (const auto& f : get(type).fields)
        if (f.key == key) return true;
    return false;
}

// Expected attributes of one type. An empty table text means that the type has no sub-table;
// otherwise it names the key of the single one it must have.
struct TypeRow {
    const char* key;
    const char* label;
    const char* category;
    const char* shape;
    const char* table;
    const char* note;
};

TEST(SectionTypes, TableInDropdownOrder) {
    // The row order is part of the expectation, since rows and registry entries are paired by
    // index. A new type goes in at its dropdown position, and the counts of 21 in the tests need
    // raising with it.
    const std::vector<TypeRow> expected = {
        {"elastic", "Elastic Section (Non-yielding)", "Elastic", "elastic", "",
         "No defined moment capacity. Default section type."},
        {"elastic_mcap", "Elastic Section with Specified Moment Capacity", "Elastic", "elastic", "",
         "Elastic-perfectly-plastic via specified plastic moment capacity."},
        {"rect_concrete", "Rectangular Concrete Section", "Concrete", "rect", "rebar_layout", ""},
        {"round_concrete", "Round Concrete Shaft (Bored Pile)", "Concrete", "round", "rebar_layout", ""},
        {"round_casing", "Round Concrete Shaft with Permanent Casing", "Concrete", "round", "rebar_layout", ""},
        {"round_casing_core", "Round Shaft with Casing and Core/Insert", "Concrete", "round", "rebar_layout", ""},
        {"steel_pipe", "Steel Pipe Section", "Steel", "pipe", "", ""},
        {"steel_h_strong", "Steel H Section Strong Axis", "Steel", "h", "", ""},
        {"steel_h_weak", "Steel H Section Weak Axis", "Steel", "h", "", ""},
        {"steel_c", "Steel C Section (Strong Axis)", "Steel", "h", "", ""},
        {"steel_t", "Steel T Section (Weak Axis)", "Steel", "h", "", ""},
        {"steel_box", "Steel Box Section", "Steel", "rect", "", ""},
        {"aisc_strong", "Steel AISC Section Strong Axis", "Steel", "h", "", ""},
        {"aisc_weak", "Steel AISC Section Weak Axis", "Steel", "h", "", ""},
        {"round_ps", "Round Prestressed Concrete", "Prestressed", "round", "strand_layout", ""},
        {"round_ps_void", "Round Prestressed Concrete with Void", "Prestressed", "round", "strand_layout", ""},
        {"square_ps", "Square Prestressed Concrete", "Prestressed", "rect", "strand_layout", ""},
        {"square_ps_void", "Square Prestressed Concrete with Void", "Prestressed", "rect", "strand_layout", ""},
        {"oct_ps", "Octagonal Prestressed Concrete", "Prestressed", "octagon", "strand_layout",
         "Corner chamfer computed internally to form the octagon."},
        {"oct_ps_void", "Octagonal Prestressed Concrete with Void", "Prestressed", "octagon", "strand_layout",
         "Corner chamfer computed internally to form the octagon."},
        {"user_nonlinear", "User Defined Non-linear Bending Section", "Special", "elastic", "",
         "User supplies nonlinear bending data per axial thrust: choose the data type, add axial thrust values, "
         "then enter the curve for each thrust."},
    };
    const auto& types = SECTION_TYPES();
    // Has to be an ASSERT: the loop indexes expected by the registry's size and would run past its
    // end if the registry were longer.
    ASSERT_EQ(types.size(), expected.size());
    for (std::size_t i = 0; i < types.size(); ++i) {
        SCOPED_TRACE(expected[i].key);
        const TypeSpec& t = types[i];
        EXPECT_EQ(t.key, expected[i].key);
        EXPECT_EQ(t.label, expected[i].label);
        EXPECT_EQ(t.category, expected[i].category);
        EXPECT_EQ(t.shape, expected[i].shape);
        EXPECT_EQ(t.note, expected[i].note);
        // The conversion to std::string allows a test for emptiness by content; comparing the char
        // pointer itself would say nothing about the text.
        if (std::string(expected[i].table).empty()) {
            EXPECT_TRUE(t.tables.empty());
        } else {
            // Exactly one sub-table must exist before tables[0] is read, so a missing one ends the
            // test here.
            ASSERT_EQ(t.tables.size(), 1u);
            EXPECT_EQ(t.tables[0].key, expected[i].table);
        }
        ASSERT_TRUE(BY_KEY().contains(t.key));
        // The index holds pointers into the SECTION_TYPES vector, not copies. The vector must
        // therefore not grow or move once the index is built, or these pointers would dangle.
        EXPECT_EQ(BY_KEY().at(t.key), &t);
    }
    // Together with the look-ups in the loop this rules out extra keys in the index. Two types
    // with the same key would also show, as they would share one entry and leave fewer than 21.
    EXPECT_EQ(BY_KEY().size(), 21u);
}

// Expected make-up of one type: the number of fields, their keys in order as one space-separated
// text, and the tabs in the order in which the fields first mention them.
struct Composition {
    const char* key;
    std::size_t count;
    const char* keys;
    std::vector<std::string> tabs;
};

TEST(SectionTypes, FieldsInOrderAndTabs) {
    // Related types differ by whole groups of fields, which helps when editing the rows.
    // rect_concrete has 37 fields against 32 in round_concrete: width and depth replace diameter,
    // which adds one, and n_x, n_y, n_legs_x and n_legs_y add four. round_casing_core has the 25
    // of round_casing plus 12 whose keys start with core_. A field added to a shared group means
    // changing the count and the keys in each type that uses it.
    const std::vector<Composition> table = {
        {"elastic", 19,
         "length structural_shape aisc_family aisc_size diameter struct_diameter "
         "wall_thickness width depth flange_thickness web_thickness corner_radius "
         "stiffener_length stiffener_thickness auto_props area inertia elastic_mod "
         "shear_cap",
         {"Dimensions", "Properties"}},
        {"elastic_mcap", 20,
         "length structural_shape aisc_family aisc_size diameter struct_diameter "
         "wall_thickness width depth flange_thickness web_thickness corner_radius "
         "stiffener_length stiffener_thickness plas_mom_cap auto_props area inertia "
         "elastic_mod shear_cap",
         {"Dimensions", "Properties"}},
        {"rect_concrete", 37,
         "length width depth fc agg_max shear_cap plain_no_rebars fy Es continue_above "
         "bar_size bar_dia bar_area_manual bar_area pattern num_bars n_x n_y bundle "
         "cover ring2 ring2_num_bars ring2_dist offset_enabled offset tr_type "
         "tr_bar_size tr_spacing tr_fy n_trans n_legs_x n_legs_y confined strain_harden "
         "fu_fy esh esu",
         {"Dimensions", "Concrete", "Properties", "Rebars", "Trans. Reinf."}},
        {"round_concrete", 32,
         "length diameter fc agg_max shear_cap plain_no_rebars fy Es continue_above "
         "bar_size bar_dia bar_area_manual bar_area pattern num_bars bundle cover ring2 "
         "ring2_num_bars ring2_dist offset_enabled offset tr_type tr_bar_size tr_spacing "
         "tr_fy n_trans confined strain_harden fu_fy esh esu",
         {"Dimensions", "Concrete", "Properties", "Rebars", "Trans. Reinf."}},
        {"round_casing", 25,
         "length diameter casing_wall casing_fy casing_Es fc agg_max shear_cap "
         "plain_no_rebars fy Es continue_above bar_size bar_dia bar_area_manual bar_area "
         "pattern num_bars bundle cover ring2 ring2_num_bars ring2_dist offset_enabled "
         "offset",
         {"Dimensions", "Material", "Concrete", "Properties", "Rebars"}},
        {"round_casing_core", 37,
         "length diameter casing_wall core_type core_filled core_diameter core_wall "
         "core_aisc_family core_aisc_size core_depth core_bf core_tf core_tw casing_fy "
         "casing_Es core_fy core_Es fc agg_max shear_cap plain_no_rebars fy Es "
         "continue_above bar_size bar_dia bar_area_manual bar_area pattern num_bars "
         "bundle cover ring2 ring2_num_bars ring2_dist offset_enabled offset",
         {"Dimensions", "Material", "Concrete", "Properties", "Rebars"}},
        {"steel_pipe", 6,
         "length diameter wall_thickness shear_cap fy Es",
         {"Dimensions", "Material"}},
        {"steel_h_strong", 8,
         "length depth flange_width flange_thickness web_thickness shear_cap fy Es",
         {"Dimensions", "Material"}},
        {"steel_h_weak", 8,
         "length depth flange_width flange_thickness web_thickness shear_cap fy Es",
         {"Dimensions", "Material"}},
        {"steel_c", 11,
         "length depth flange_width corner_radius stiffener_length stiffener_thickness "
         "flange_thickness web_thickness shear_cap fy Es",
         {"Dimensions", "Material"}},
        {"steel_t", 8,
         "length depth flange_width flange_thickness web_thickness shear_cap fy Es",
         {"Dimensions", "Material"}},
        {"steel_box", 9,
         "length depth flange_width corner_radius flange_thickness web_thickness "
         "shear_cap fy Es",
         {"Dimensions", "Material"}},
        {"aisc_strong", 13,
         "length aisc_family aisc_size depth wall_thickness flange_width "
         "flange_thickness web_thickness area inertia shear_cap fy Es",
         {"Dimensions", "Properties", "Material"}},
        {"aisc_weak", 13,
         "length aisc_family aisc_size depth wall_thickness flange_width "
         "flange_thickness web_thickness area inertia shear_cap fy Es",
         {"Dimensions", "Properties", "Material"}},
        {"round_ps", 13,
         "length diameter fc agg_max shear_cap strand_type strand_size n_strands "
         "ps_force ps_loss_frac ps_cover ps_auto ps_pattern",
         {"Dimensions", "Concrete", "Properties", "Prestressing"}},
        {"round_ps_void", 14,
         "length diameter void_diameter fc agg_max shear_cap strand_type strand_size "
         "n_strands ps_force ps_loss_frac ps_cover ps_auto ps_pattern",
         {"Dimensions", "Concrete", "Properties", "Prestressing"}},
        {"square_ps", 14,
         "length width chamfer fc agg_max shear_cap strand_type strand_size n_strands "
         "ps_force ps_loss_frac ps_cover ps_auto ps_pattern",
         {"Dimensions", "Concrete", "Properties", "Prestressing"}},
        {"square_ps_void", 15,
         "length width chamfer void_diameter fc agg_max shear_cap strand_type "
         "strand_size n_strands ps_force ps_loss_frac ps_cover ps_auto ps_pattern",
         {"Dimensions", "Concrete", "Properties", "Prestressing"}},
        {"oct_ps", 13,
         "length width fc agg_max shear_cap strand_type strand_size n_strands ps_force "
         "ps_loss_frac ps_cover ps_auto ps_pattern",
         {"Dimensions", "Concrete", "Properties", "Prestressing"}},
        {"oct_ps_void", 14,
         "length width void_diameter fc agg_max shear_cap strand_type strand_size "
         "n_strands ps_force ps_loss_frac ps_cover ps_auto ps_pattern",
         {"Dimensions", "Concrete", "Properties", "Prestressing"}},
        {"user_nonlinear", 4,
         "length diameter shear_cap mphi_type",
         {"Dimensions", "Properties", "Nonlinear EI"}},
    };
    // With equal sizes, a type added to the registry but not to this table fails at once instead
    // of going unchecked.
    ASSERT_EQ(table.size(), SECTION_TYPES().size());
    for (const auto& row : table) {
        SCOPED_TRACE(row.key);
        const TypeSpec& t = get(row.key);
        // Needed because get never reports an unknown key: a misspelled row would otherwise be
        // compared with the elastic record and give misleading failures.
        ASSERT_EQ(t.key, row.key);
        // The count repeats what the key list implies, but guards against a slip in the list
        // itself, such as two keys run together where a wrapped string lacks its space.
        EXPECT_EQ(t.fields.size(), row.count);
        EXPECT_EQ(field_keys(t), words(row.keys));
        EXPECT_EQ(groups_for(row.key), row.tabs);
        // Every type starts with the section length and has a shear capacity.
        EXPECT_EQ(t.fields.front().key, "length");
        EXPECT_EQ(t.fields.front().label, "Length of Section");
        EXPECT_EQ(t.fields.front().unit, "depth");
        EXPECT_EQ(t.fields.front().group, "Dimensions");
        // The shear capacity sits with the material values for steel types, which is why their tab
        // lists have no Properties tab for it. The AISC types do have that tab, but owing to area
        // and inertia.
        const bool steel = t.category == "Steel";
        EXPECT_EQ(field(row.key, "shear_cap").group, steel ? "Material" : "Properties");
    }
}

TEST(SectionTypes, EveryTypeOwnsItsFieldRecords) {
    // Collects addresses, not contents. insert reports false when an address is already there, so
    // two types that shared one field record would fail, while equal fields in separate records
    // pass.
    std::set<const FieldSpec*> seen;
    for (const auto& t : SECTION_TYPES())
        for (const auto& f : t.fields) EXPECT_TRUE(seen.insert(&f).second) << t.key << "." << f.key;
    // Built once: the same records on every look-up.
    EXPECT_EQ(&get("rect_concrete").fields[3], &SECTION_TYPES()[2].fields[3]);
    // The accessor returns a reference to the same vector on each call; pointers kept from one
    // call, such as those in BY_KEY, rely on that.
    EXPECT_EQ(&SECTION_TYPES(), &SECTION_TYPES());
}

// One row per field attribute worth pinning: label, quantity, default, kind,
// limits, tab, flags and hint of selected fields.
struct FieldRow {
    const char* type;
    const char* key;
    const char* label;
    const char* unit;
    // Held as a Value, not a double, so the comparison covers the kind too: num_bars expects the
    // integer 0, bar_area the float 0.0.
    Value dflt;
    const char* kind;
    // An empty optional means no limit, which differs from a limit of 0.0. Offset has none and so
    // may be negative, while most other lengths start at 0.0.
    std::optional<double> lo;
    std::optional<double> hi;
    const char* group;
    bool top_bottom;
    bool alt;
};

TEST(SectionFields, SelectedAttributes) {
    // A short name for the empty limit, to keep the table rows readable.
    const std::nullopt_t no = std::nullopt;
    // Lists mainly fields whose attributes depend on the type, where a shared builder could easily
    // pass the wrong one. The yield stress fy starts at 60000 for rebars, at 36000 for pipes and H
    // sections and at 50000 for C, box and AISC sections; tr_type starts as hoop in the
    // rectangular section and spiral in the round one; the void diameter is 12.0 in round_ps_void
    // but 10.0 in square_ps_void.
    const std::vector<FieldRow> table = {
        {"rect_concrete", "fc", "Compressive Strength, f′c", "stress", 4000.0, "float", 0.0, no, "Concrete", false,
         false},
        {"rect_concrete", "agg_max", "Max. Coarse Aggregate Size", "length_small", 0.75, "float", 0.0, no,
         "Concrete", false, false},
        {"rect_concrete", "plain_no_rebars", "Plain Concrete – No Rebars", "", false, "bool", no, no, "Rebars",
         false, false},
        {"rect_concrete", "fy", "Yield Stress, f_y", "stress", 60000.0, "float", 0.0, no, "Rebars", false, false},
        {"rect_concrete", "bar_size", "Bar Size", "", "US Std. #8", "choice", no, no, "Rebars", false, false},
        {"rect_concrete", "bar_area", "Bar Area", "area_small", 0.0, "float", 0.0, no, "Rebars", false, false},
        {"rect_concrete", "num_bars", "Number of Bars", "", 0, "int", 0.0, no, "Rebars", false, false},
        {"rect_concrete", "n_x", "Number of Bars X", "", 3, "int", 2.0, no, "Rebars", false, false},
        {"rect_concrete", "offset", "Offset", "length_small", 0.0, "float", no, no, "Rebars", false, false},
        {"rect_concrete", "tr_type", "Rebar Type", "", "hoop", "choice", no, no, "Trans. Reinf.", false, false},
        {"round_concrete", "tr_type", "Rebar Type", "", "spiral", "choice", no, no, "Trans. Reinf.", false, false},
        {"rect_concrete", "tr_bar_size", "Bar Size", "", "US Std. #4", "choice", no, no, "Trans. Reinf.", false,
         false},
        {"rect_concrete", "n_legs_y", "Number of Legs Y", "", 2, "int", 0.0, 300.0, "Trans. Reinf.", false, false},
        {"round_concrete", "n_trans", "Number of Transverse Reinf.", "", 1, "int", 0.0, 300.0, "Trans. Reinf.",
         false, false},
        {"round_concrete", "fu_fy", "f_u / f_y", "", 1.25, "float", 1.0, no, "Trans. Reinf.", false, false},
        {"round_concrete", "esh", "ε_sh (strain at hardening)", "", 0.0125, "float", 0.0, no, "Trans. Reinf.",
         false, false},
        {"round_casing", "diameter", "Section Diameter (casing OD)", "length_small", 36.0, "float", 0.0, no,
         "Dimensions", false, false},
        {"round_casing_core", "core_type", "Core/Insert Type", "", "steel_pipe", "choice", no, no, "Dimensions",
         false, false},
        {"round_casing_core", "core_aisc_family", "Core AISC Family", "", "HP", "choice", no, no, "Dimensions",
         false, false},
        {"round_casing_core", "core_Es", "Core Elastic Modulus, Es", "stress", 29000000.0, "float", 0.0, no,
         "Material", false, false},
        {"steel_pipe", "fy", "Yield Stress, f_y", "stress", 36000.0, "float", 0.0, no, "Material", false, false},
        {"steel_h_weak", "fy", "Yield Stress, f_y", "stress", 36000.0, "float", 0.0, no, "Material", false, false},
        {"steel_c", "fy", "Yield Stress, f_y", "stress", 50000.0, "float", 0.0, no, "Material", false, false},
        {"steel_box", "fy", "Yield Stress, f_y", "stress", 50000.0, "float", 0.0, no, "Material", false, false},
        {"aisc_weak", "fy", "Yield Stress, f_y", "stress", 50000.0, "float", 0.0, no, "Material", false, false},
        {"aisc_strong", "wall_thickness", "Wall Thickness", "length_small", 0.0, "float", 0.0, no, "Dimensions",
         false, true},
        {"aisc_strong", "area", "Area", "area_sec", 0.0, "float", 0.0, no, "Properties", false, false},
        {"elastic", "structural_shape", "Structural Shape", "", "circular", "choice", no, no, "Dimensions", false,
         false},
        {"elastic", "aisc_family", "AISC Family", "", "", "choice", no, no, "Dimensions", false, true},
        {"elastic", "diameter", "Section Diameter", "length_small", 0.0, "float", 0.0, no, "Dimensions", true,
         false},
        {"elastic", "inertia", "Moment of Inertia", "inertia_sec", 0.0, "float", 0.0, no, "Properties", true,
         false},
        {"elastic", "auto_props", "Auto-compute Area & Inertia from dimensions", "", true, "bool", no, no,
         "Properties", false, false},
        {"elastic_mcap", "plas_mom_cap", "Plas. Mom. Cap.", "moment", 0.0, "float", 0.0, no, "Properties", true,
         false},
        {"round_ps", "strand_size", "Strand/Bar Size", "", "1/2\" 7-wire A=0.153", "choice", no, no,
         "Prestressing", false, false},
        {"round_ps", "strand_type", "Prestressing Strand Type", "", "g300", "choice", no, no, "Prestressing",
         false, false},
        {"oct_ps", "n_strands", "Number of Strands/PS Bars", "", 8, "int", 0.0, 150.0, "Prestressing", false,
         false},
        {"oct_ps", "ps_loss_frac", "Fraction of Loss of Prestress", "", 0.15, "float", 0.0, 1.0, "Prestressing",
         false, false},
        {"oct_ps", "width", "Width (across flats)", "length_small", 18.0, "float", 0.0, no, "Dimensions", false,
         false},
        {"square_ps", "width", "Width", "length_small", 18.0, "float", 0.0, no, "Dimensions", false, false},
        {"round_ps_void", "void_diameter", "Diameter of Core Void", "length_small", 12.0, "float", 0.0, no,
         "Dimensions", false, false},
        {"square_ps_void", "void_diameter", "Diameter of Core Void", "length_small", 10.0, "float", 0.0, no,
         "Dimensions", false, false},
        {"user_nonlinear", "diameter", "Width/Diameter (for p-y)", "length_small", 24.0, "float", 0.0, no,
         "Dimensions", false, false},
        {"user_nonlinear", "mphi_type", "Type of Nonlinear Bending Input Data", "", "m_vs_phi", "choice", no, no,
         "Nonlinear EI", false, false},
    };
    for (const auto& r : table) {
        // Names type and field in each failure message; without it a mismatch in the loop would
        // not tell which row it belongs to.
        SCOPED_TRACE(std::string(r.type) + "." + r.key);
        const FieldSpec& f = field(r.type, r.key);
        EXPECT_EQ(f.label, r.label);
        EXPECT_EQ(f.unit, r.unit);
        EXPECT_EQ(f.default_value, r.dflt);  // kinds too: 0 is not 0.0
        EXPECT_EQ(field_kind_name(f.kind), r.kind);
        // Optionals are equal only if both are empty or both hold the same number, so a limit that
        // was dropped fails just like one that was changed.
        EXPECT_EQ(f.lo, r.lo);
        EXPECT_EQ(f.hi, r.hi);
        EXPECT_EQ(f.group, r.group);
        EXPECT_EQ(f.top_bottom, r.top_bottom);
        EXPECT_EQ(f.alt, r.alt);
    }
}

TEST(SectionFields, Hints) {
    const std::string lrfd = "used for the LRFD shear check (φVn); applies in LRFD mode";
    const std::string plain = "used for LRFD shear check (phi Vn)";
    for (const auto& t : SECTION_TYPES()) {
        // Two types carry a differently worded hint for the same field. Giving all types one
        // wording means changing this condition along with the registry.
        const bool old = t.key == "steel_pipe" || t.key == "user_nonlinear";
        EXPECT_EQ(field(t.key, "shear_cap").hint, old ? plain : lrfd) << t.key;
    }
    EXPECT_EQ(field("rect_concrete", "bar_dia").hint,
              "Custom: enter the diameter; area is calculated as πd²/4. Diameter controls bar placement.");
    EXPECT_EQ(field("round_ps", "ps_loss_frac").hint, "typical 0.10–0.20; from pile supplier");
    EXPECT_EQ(field("steel_c", "corner_radius").hint,
              "Outside corner radius; 0 = square corners. Requires equal flange/web/stiffener thickness.");
    EXPECT_EQ(field("elastic", "corner_radius").hint,
              "C and Box sections only: outer radius of the bent corners (equal thicknesses).");
    EXPECT_EQ(field("steel_t", "depth").hint, "Used as the p-y width (weak-axis bending).");
    EXPECT_EQ(field("aisc_strong", "aisc_size").hint,
              "chosen from the AISC library; dimensions and properties are filled in automatically");
    EXPECT_EQ(field("round_casing_core", "core_filled").hint, "Only for a pipe or a box core.");
}

TEST(SectionFields, RectangularOnlyFieldsAndTransverseGroup) {
    for (const auto& t : SECTION_TYPES()) {
        // The grid counts and leg counts belong to rect_concrete alone. Comparing has_field with
        // the flag checks both directions: present there, absent in the 20 others.
        const bool rect = t.key == "rect_concrete";
        for (const char* k : {"n_x", "n_y", "n_legs_x", "n_legs_y"}) EXPECT_EQ(has_field(t.key, k), rect) << t.key;
    }
    for (const char* type : {"round_casing", "round_casing_core"})
        for (const char* k : {"tr_type", "confined", "strain_harden"}) EXPECT_FALSE(has_field(type, k)) << type;
    // Choices are compared in order, value and label together. The rectangle pattern is offered
    // only for the rectangular section, while the round types go straight from circle to manual.
    EXPECT_EQ(field("rect_concrete", "pattern").choices,
              (std::vector<Choice>{{"circle", "Circle"}, {"rect", "Rectangle"}, {"manual", "Manual"}}));
    for (const char* type : {"round_concrete", "round_casing", "round_casing_core"})
        EXPECT_EQ(field(type, "pattern").choices, (std::vector<Choice>{{"circle", "Circle"}, {"manual", "Manual"}}));
    EXPECT_FALSE(has_field("elastic", "plas_mom_cap"));
}

TEST(SectionFields, ChoiceListsFromCatalogues) {
    EXPECT_EQ(field("rect_concrete", "bar_size").choices, BAR_SIZES());
    // Longitudinal and transverse bars draw on two different accessors, BAR_SIZES and
    // BAR_SIZES_CATALOG, so one must not be swapped for the other when the field builders are
    // merged or moved.
    EXPECT_EQ(field("rect_concrete", "tr_bar_size").choices, BAR_SIZES_CATALOG());
    EXPECT_EQ(field("oct_ps_void", "strand_type").choices, STRAND_TYPES());
    EXPECT_EQ(field("oct_ps_void", "strand_size").choices, STRAND_SIZES());
    EXPECT_EQ(field("elastic", "structural_shape").choices, STRUCTURAL_SHAPES());
    // The elastic types use their own family list, the AISC types and the core use the full one.
    // The ChoiceLists test shows that the two differ by the Pipe entry.
    EXPECT_EQ(field("elastic_mcap", "aisc_family").choices, AISC_FAMILIES_ELASTIC());
    EXPECT_EQ(field("aisc_strong", "aisc_family").choices, AISC_FAMILIES());
    EXPECT_EQ(field("round_casing_core", "core_aisc_family").choices, AISC_FAMILIES());
    // The record itself has no sizes to offer, so code that builds a dropdown cannot take them
    // from choices.
    EXPECT_TRUE(field("aisc_weak", "aisc_size").choices.empty());
    // The size is asserted first because the next check reads index 5.
    ASSERT_EQ(field("round_casing_core", "core_type").choices.size(), 10u);
    EXPECT_EQ(field("round_casing_core", "core_type").choices[5], (Choice{"c_strong", "Steel C Section Strong Axis"}));
}

TEST(ChoiceLists, ShapesAndFamilies) {
    ASSERT_EQ(STRUCTURAL_SHAPES().size(), 12u);
    EXPECT_EQ(STRUCTURAL_SHAPES().front(), (Choice{"general", "General shape (manual A & I)"}));
    EXPECT_EQ(STRUCTURAL_SHAPES()[8], (Choice{"embedded_pole", "Embedded Pole"}));
    EXPECT_EQ(STRUCTURAL_SHAPES().back(), (Choice{"box", "Box Section"}));
    // This also protects the erase at position 4 further down, which needs a list of at least five
    // entries.
    ASSERT_EQ(AISC_FAMILIES().size(), 14u);
    // Fixes the position that the erase below relies on. If the families are reordered, this fails
    // first and points to the reason.
    EXPECT_EQ(AISC_FAMILIES()[4], (Choice{"Pipe", "Pipe"}));
    EXPECT_EQ(AISC_FAMILIES().back(), (Choice{"HSS Round", "HSS (round)"}));
    // A copy, so that erasing an entry leaves the registry's list alone. The elastic list must
    // equal the full one without Pipe, with the other 13 families in the same order; a family
    // added to one list only will fail here.
    std::vector<Choice> without_pipe = AISC_FAMILIES();
    without_pipe.erase(without_pipe.begin() + 4);
    EXPECT_EQ(AISC_FAMILIES_ELASTIC(), without_pipe);
}

TEST(SubTables, RebarAndStrandColumns) {
    const TableSpec& r = REBAR_TABLE();
    EXPECT_EQ(r.key, "rebar_layout");
    EXPECT_EQ(r.title, "Manual Rebar Layout (X-Y from centroid)");
    EXPECT_EQ(r.min_rows, 1);
    ASSERT_EQ(r.columns.size(), 3u);
    EXPECT_EQ(r.columns[0].default_value, Value("US Std. #8"));
    EXPECT_EQ(r.columns[0].choices, BAR_SIZES_CATALOG());
    EXPECT_EQ(r.columns[1].label, "X Coordinate");
    EXPECT_EQ(r.columns[2].unit, "length_small");
    // Coordinates are measured from the centroid, so they need negative values and must have no
    // lower limit.
    EXPECT_FALSE(r.columns[2].lo.has_value());

    const TableSpec& s = STRAND_TABLE();
    EXPECT_EQ(s.key, "strand_layout");
    EXPECT_EQ(s.title, "Strand Sizes and Positions (X-Y from centroid)");
    ASSERT_EQ(s.columns.size(), 4u);
    EXPECT_EQ(s.columns[0].kind, FieldKind::Choice);
    // As with aisc_size, the column is of the choice kind but brings no choices of its own; a
    // consumer has to get them elsewhere.
    EXPECT_TRUE(s.columns[0].choices.empty());
    EXPECT_EQ(s.columns[0].default_value, Value(""));
    EXPECT_EQ(s.columns[3].label, "Strand Area");
    EXPECT_EQ(s.columns[3].default_value, Value(0.153));
    // The area column has a lower limit of 0.0, unlike the coordinate column checked next, which
    // has none.
    EXPECT_EQ(s.columns[3].lo, 0.0);
    EXPECT_FALSE(s.columns[1].lo.has_value());

    // Compared by value, not by address: a type may hold its own copy of the table, but the
    // contents have to match the shared definition.
    EXPECT_EQ(get("round_casing").tables[0], r);
    EXPECT_EQ(get("oct_ps").tables[0], s);
}

TEST(GlobalOptions, FieldsDefaultsAndUnits) {
    const auto& f = OPTION_FIELDS();
    ASSERT_EQ(f.size(), 6u);
    const std::vector<std::string> keys = {"adjust_softening", "caltrans_eq", "estimate_resistance",
                                           "use_eq_diameter_py", "eq_diameter_py", "eq_diameter_py_bottom"};
    // Three lists have to stay in step: the keys here, the option fields and the default map. The
    // map is read by position through entries, so its insertion order is checked along with its
    // values, and default_params appends the options in that same order.
    for (std::size_t i = 0; i < f.size(); ++i) {
        EXPECT_EQ(f[i].key, keys[i]);
        EXPECT_EQ(f[i].group, "Options");
        EXPECT_EQ(GLOBAL_OPTION_DEFAULTS().entries()[i].first, keys[i]);
        EXPECT_EQ(GLOBAL_OPTION_DEFAULTS().entries()[i].second, f[i].default_value);
    }
    EXPECT_EQ(f[1].label, "Compute Equivalent Elastoplastic Moment Curvature (CALTRANS)");
    EXPECT_EQ(f[0].default_value, Value(true));
    EXPECT_EQ(f[4].unit, "length_small");
    EXPECT_EQ(f[4].lo, 0.0);
    EXPECT_EQ(f[5].hint, "tapered Elastic sections; 0 = same as the top value");
    // Only the two diameters have a quantity; the other four options have no entry at all, so a
    // look-up must allow for a missing key.
    EXPECT_EQ(GLOBAL_OPTION_UNITS(),
              (Map{{"eq_diameter_py", "length_small"}, {"eq_diameter_py_bottom", "length_small"}}));
}

TEST(UsToSi, FactorsAsListed) {
    const auto& v = US_TO_SI();
    // The size and the first entry pin the list as an ordered sequence of pairs, whereas the
    // look-ups below go by name.
    ASSERT_EQ(v.size(), 13u);
    EXPECT_EQ(v.front(), (std::pair<std::string, double>{"stress", 6.894757}));
    // Section quantities do not share one length unit: this factor is 0.0254 to the fourth power,
    // about 4.1623143e-07, while area_sec is 25.4 squared, 645.16. One must not be derived from
    // the other.
    EXPECT_EQ(us_to_si_factor("inertia"), 4.1623143e-07);
    // Close to stress times inertia, but a constant of its own: 6.894757 * 4.1623143e-07 gives
    // about 2.869814566e-06, which differs in the eighth digit. Computing it from the two listed
    // factors would fail this exact comparison.
    EXPECT_EQ(us_to_si_factor("ei"), 2.8698146573014643e-06);
    EXPECT_EQ(us_to_si_factor("moment"), 0.00011298483);
    EXPECT_EQ(us_to_si_factor("area_sec"), 645.16);
    // A quantity outside the list gives an empty optional, not a factor of 1. Callers must test
    // for it before multiplying, as the default params do when they leave such values unconverted.
    EXPECT_FALSE(us_to_si_factor("p").has_value());
    EXPECT_FALSE(us_to_si_factor("").has_value());
}

}  // namespace
}  // namespace kelvara::core::sections
