// The registry tables: the 21 section types with their field composition,
// the two sub-tables, the choice lists, the global options and the US-to-SI
// factors of the defaults.
#include <functional>

#include "core/sections/fields_internal.h"
#include "core/sections/registry.h"

// The tables name only the members that differ from a field's defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace kelvara::core::sections {

using fieldspec::FieldKind;

using namespace detail;

const std::vector<Choice>& STRUCTURAL_SHAPES() {
    static const std::vector<Choice> v = {
        {"general", "General shape (manual A & I)"},
        {"rectangular", "Rectangular shape"},
        {"circular", "Circular shape without void"},
        {"pipe", "Pipe shape"},
        {"h_strong", "H-Pile Strong Axis"},
        {"h_weak", "H-Pile Weak Axis"},
        {"aisc_strong", "AISC Strong Axis pile shape"},
        {"aisc_weak", "AISC Weak Axis pile shape"},
        {"embedded_pole", "Embedded Pole"},
        {"c_strong", "C Section (strong axis)"},
        {"t_weak", "T Section (weak axis)"},
        {"box", "Box Section"},
    };
    return v;
}

const std::vector<Choice>& AISC_FAMILIES() {
    static const std::vector<Choice> v = {
        {"W", "W"},   {"M", "M"},   {"S", "S"},   {"HP", "HP"},
        {"Pipe", "Pipe"},           {"C", "C"},   {"MC", "MC"},
        {"WT", "WT"}, {"MT", "MT"}, {"ST", "ST"}, {"L", "L"},
        {"2L", "2L"}, {"HSS", "HSS (rectangular)"},
        {"HSS Round", "HSS (round)"},
    };
    return v;
}

const std::vector<Choice>& AISC_FAMILIES_ELASTIC() {
    static const std::vector<Choice> v = [] {
        std::vector<Choice> out;
        for (const auto& c : AISC_FAMILIES())
            if (!(c.value == Value("Pipe"))) out.push_back(c);
        return out;
    }();
    return v;
}

namespace {

TableSpec make_rebar_table() {
    return {
        .key = "rebar_layout",
        .title = "Manual Rebar Layout (X-Y from centroid)",
        .columns =
            {
                {.key = "bar_size", .label = "Bar Size", .default_value = "US Std. #8", .kind = FieldKind::Choice,
                 .choices = bar_sizes_catalog_choices()},
                {.key = "x", .label = "X Coordinate", .unit = "length_small"},
                {.key = "y", .label = "Y Coordinate", .unit = "length_small"},
            },
        .min_rows = 1,
    };
}

TableSpec make_strand_table() {
    return {
        .key = "strand_layout",
        .title = "Strand Sizes and Positions (X-Y from centroid)",
        .columns =
            {
                {.key = "size", .label = "Strand Size", .default_value = "", .kind = FieldKind::Choice},
                {.key = "x", .label = "X Coordinate", .unit = "length_small"},
                {.key = "y", .label = "Y Coordinate", .unit = "length_small"},
                {.key = "area", .label = "Strand Area", .default_value = 0.153, .lo = 0.0},
            },
        .min_rows = 1,
    };
}

using Parts = std::vector<std::vector<FieldSpec>>;

std::vector<FieldSpec> concat(const Parts& parts) {
    std::vector<FieldSpec> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// One row of the type table: the field list is built by `fields` when the
// registry is made, so every type gets its own records.
struct TypeRow {
    const char* key;
    const char* label;
    const char* category;
    const char* shape;
    const char* table;  // "rebar", "strand" or ""
    const char* note;
    std::function<std::vector<FieldSpec>()> fields;
};

const char* const N1 = "No defined moment capacity. Default section type.";
const char* const N2 = "Elastic-perfectly-plastic via specified plastic moment capacity.";
const char* const N3 = "Corner chamfer computed internally to form the octagon.";
const char* const N4 =
    "User supplies nonlinear bending data per axial thrust: choose the data type, add axial thrust values, "
    "then enter the curve for each thrust.";

std::vector<FieldSpec> concrete_type(std::vector<FieldSpec> own, bool rect, bool trans) {
    Parts parts = {length_fields(), own, concrete_group(), rebar_group(rect)};
    if (trans) parts.push_back(trans_group(rect));
    return concat(parts);
}

std::vector<FieldSpec> steel_type(std::vector<FieldSpec> own) { return concat({length_fields(), own}); }

std::vector<FieldSpec> prestressed_type(std::vector<FieldSpec> own) {
    return concat({length_fields(), own, concrete_group(), prestress_group()});
}

const std::vector<TypeRow>& type_rows() {
    static const std::vector<TypeRow> rows = {
        // key, label, category, shape, sub-table, note, fields
        {"elastic", "Elastic Section (Non-yielding)", "Elastic", "elastic", "", N1,
         [] { return elastic_fields(false); }},
        {"elastic_mcap", "Elastic Section with Specified Moment Capacity", "Elastic", "elastic", "", N2,
         [] { return elastic_fields(true); }},
        {"rect_concrete", "Rectangular Concrete Section", "Concrete", "rect", "rebar", "",
         [] { return concrete_type(rect_concrete_own(), true, true); }},
        {"round_concrete", "Round Concrete Shaft (Bored Pile)", "Concrete", "round", "rebar", "",
         [] { return concrete_type(round_concrete_own(), false, true); }},
        {"round_casing", "Round Concrete Shaft with Permanent Casing", "Concrete", "round", "rebar", "",
         [] { return concrete_type(round_casing_own(), false, false); }},
        {"round_casing_core", "Round Shaft with Casing and Core/Insert", "Concrete", "round", "rebar", "",
         [] { return concrete_type(round_casing_core_own(), false, false); }},
        {"steel_pipe", "Steel Pipe Section", "Steel", "pipe", "", "", [] { return steel_type(steel_pipe_own()); }},
        {"steel_h_strong", "Steel H Section Strong Axis", "Steel", "h", "", "",
         [] { return steel_type(steel_h_own()); }},
        {"steel_h_weak", "Steel H Section Weak Axis", "Steel", "h", "", "", [] { return steel_type(steel_h_own()); }},
        {"steel_c", "Steel C Section (Strong Axis)", "Steel", "h", "", "", [] { return steel_type(steel_c_own()); }},
        {"steel_t", "Steel T Section (Weak Axis)", "Steel", "h", "", "", [] { return steel_type(steel_t_own()); }},
        {"steel_box", "Steel Box Section", "Steel", "rect", "", "", [] { return steel_type(steel_box_own()); }},
        {"aisc_strong", "Steel AISC Section Strong Axis", "Steel", "h", "", "", [] { return aisc_fields(); }},
        {"aisc_weak", "Steel AISC Section Weak Axis", "Steel", "h", "", "", [] { return aisc_fields(); }},
        {"round_ps", "Round Prestressed Concrete", "Prestressed", "round", "strand", "",
         [] { return prestressed_type(round_ps_own(false)); }},
        {"round_ps_void", "Round Prestressed Concrete with Void", "Prestressed", "round", "strand", "",
         [] { return prestressed_type(round_ps_own(true)); }},
        {"square_ps", "Square Prestressed Concrete", "Prestressed", "rect", "strand", "",
         [] { return prestressed_type(square_ps_own(false)); }},
        {"square_ps_void", "Square Prestressed Concrete with Void", "Prestressed", "rect", "strand", "",
         [] { return prestressed_type(square_ps_own(true)); }},
        {"oct_ps", "Octagonal Prestressed Concrete", "Prestressed", "octagon", "strand", N3,
         [] { return prestressed_type(oct_ps_own(false)); }},
        {"oct_ps_void", "Octagonal Prestressed Concrete with Void", "Prestressed", "octagon", "strand", N3,
         [] { return prestressed_type(oct_ps_own(true)); }},
        {"user_nonlinear", "User Defined Non-linear Bending Section", "Special", "elastic", "", N4,
         [] { return concat({length_fields(), user_nonlinear_own()}); }},
    };
    return rows;
}

struct Registry {
    TableSpec rebar_table;
    TableSpec strand_table;
    std::vector<TypeSpec> types;
    std::map<std::string, const TypeSpec*, std::less<>> by_key;
};

const Registry& registry() {
    static const Registry reg = [] {
        Registry r;
        r.rebar_table = make_rebar_table();
        r.strand_table = make_strand_table();
        for (const auto& row : type_rows()) {
            TypeSpec t{.key = row.key, .label = row.label, .category = row.category, .shape = row.shape,
                       .fields = row.fields(), .note = row.note};
            if (std::string_view(row.table) == "rebar") t.tables.push_back(r.rebar_table);
            if (std::string_view(row.table) == "strand") t.tables.push_back(r.strand_table);
            r.types.push_back(std::move(t));
        }
        for (const auto& t : r.types) r.by_key.emplace(t.key, &t);
        return r;
    }();
    return reg;
}

}  // namespace

const std::vector<TypeSpec>& SECTION_TYPES() { return registry().types; }

const std::map<std::string, const TypeSpec*, std::less<>>& BY_KEY() { return registry().by_key; }

const TableSpec& REBAR_TABLE() { return registry().rebar_table; }

const TableSpec& STRAND_TABLE() { return registry().strand_table; }

const std::vector<FieldSpec>& OPTION_FIELDS() {
    static const std::vector<FieldSpec> v = {
        {.key = "adjust_softening", .label = "Adjust Softening of Moment Curvature", .default_value = true,
         .kind = FieldKind::Bool, .group = "Options"},
        {.key = "caltrans_eq", .label = "Compute Equivalent Elastoplastic Moment Curvature (CALTRANS)",
         .default_value = false, .kind = FieldKind::Bool, .group = "Options"},
        {.key = "estimate_resistance", .label = "Estimate Resistance Factors and Shear Capacity",
         .default_value = false, .kind = FieldKind::Bool, .group = "Options"},
        {.key = "use_eq_diameter_py", .label = "Use Equivalent Diameter for p-y Calculations",
         .default_value = false, .kind = FieldKind::Bool, .group = "Options"},
        {.key = "eq_diameter_py", .label = "Equivalent Diameter", .unit = "length_small", .lo = 0.0,
         .hint = "width used for the p-y curves when Use Equivalent Diameter is selected (must then be > 0)",
         .group = "Options"},
        {.key = "eq_diameter_py_bottom", .label = "Equivalent Diameter at Bottom", .unit = "length_small",
         .lo = 0.0, .hint = "tapered Elastic sections; 0 = same as the top value", .group = "Options"},
    };
    return v;
}

const Map& GLOBAL_OPTION_DEFAULTS() {
    static const Map m = {
        {"adjust_softening", true},  {"caltrans_eq", false},  {"estimate_resistance", false},
        {"use_eq_diameter_py", false}, {"eq_diameter_py", 0.0}, {"eq_diameter_py_bottom", 0.0},
    };
    return m;
}

const Map& GLOBAL_OPTION_UNITS() {
    static const Map m = {
        {"eq_diameter_py", "length_small"},
        {"eq_diameter_py_bottom", "length_small"},
    };
    return m;
}

const std::vector<std::pair<std::string, double>>& US_TO_SI() {
    static const std::vector<std::pair<std::string, double>> v = {
        {"stress", 6.894757},
        {"stress_big", 6.894757},
        {"length_small", 25.4},
        {"length", 0.0254},
        {"depth", 0.0254},
        {"force", 0.0044482216},
        {"moment", 0.00011298483},
        {"area", 0.00064516},
        {"area_small", 645.16},
        {"area_sec", 645.16},
        {"inertia_sec", 416231.4256},
        {"inertia", 4.1623143e-07},
        {"ei", 2.8698146573014643e-06},
    };
    return v;
}

std::optional<double> us_to_si_factor(std::string_view quantity) {
    for (const auto& [k, f] : US_TO_SI())
        if (k == quantity) return f;
    return std::nullopt;
}

}  // namespace kelvara::core::sections
