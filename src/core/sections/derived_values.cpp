#include "core/sections/derived_values.h"

#include <algorithm>
#include <numbers>
#include <optional>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/sections/registry.h"

namespace kelvara::core::sections {

namespace {

constexpr std::array<std::string_view, 1> DIAMETER_ONLY = {"diameter"};
constexpr std::array<std::string_view, 1> BOTTOM_DIAMETER = {"diameter_bottom"};
constexpr std::array<std::string_view, 2> DEPTH_WIDTH = {"depth", "width"};
constexpr std::array<std::string_view, 2> PIPE_DIMS = {"diameter", "wall_thickness"};
constexpr std::array<std::string_view, 4> H_DIMS = {"depth", "flange_thickness", "web_thickness", "width"};
constexpr std::array<std::string_view, 2> POLE_DIMS = {"diameter", "struct_diameter"};
constexpr std::array<std::string_view, 7> C_DIMS = {"corner_radius",    "depth",         "flange_thickness",
                                                    "stiffener_length", "stiffener_thickness", "web_thickness",
                                                    "width"};
constexpr std::array<std::string_view, 5> BOX_DIMS = {"corner_radius", "depth", "flange_thickness",
                                                      "web_thickness", "width"};

constexpr std::array<std::string_view, 3> STRAND_FIGURES = {"strand_area", "strand_diameter", "strand_size_index"};
constexpr std::array<std::string_view, 1> PATTERN_FIGURES = {"strand_pattern"};
constexpr std::array<std::string_view, 2> TIE_FIGURES = {"tr_dia_file", "tr_area_file"};
constexpr std::array<ImportedFigures, 3> IMPORTED = {{
    {"strand_size", STRAND_FIGURES},
    {"ps_pattern", PATTERN_FIGURES},
    {"tr_bar_size", TIE_FIGURES},
}};

template <std::size_t N>
bool one_of(const std::array<std::string_view, N>& keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// p[key] as text: `fallback` when missing, none or the empty text.
std::string text_or(const Map& p, std::string_view key, std::string_view fallback) {
    const Value* v = p.get(key);
    if (v == nullptr || v->is_none() || (v->is_text() && v->as_text().empty())) return std::string(fallback);
    if (v->is_text()) return v->as_text();
    return str(*v);
}

Value value_at(const Map& m, std::string_view key) {
    const Value* v = m.get(key);
    return v ? *v : Value();
}

double r4(double x) { return round_half_even(x, 4); }

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool has_field(std::string_view type_key, std::string_view key) {
    if (!BY_KEY().contains(std::string(type_key))) return false;
    for (const FieldSpec& f : get(type_key).fields)
        if (f.key == key) return true;
    return false;
}

void write(Map& p, const DerivedValues& values) {
    for (const auto& [key, x] : values) p.set(key, Value(x));
}

void zero_if_set(Map& p, const std::string& key) {
    if (truthy_at(p, key)) p.set(key, Value(0.0));
}

void derive_elastic(Map& p, std::string_view units) {
    const std::string shape = text_or(p, "structural_shape", "circular");
    const std::span<const std::string_view> used = shape_dimension_fields(shape);
    for (std::string_view key : DIMENSION_FIELDS) {
        if (std::find(used.begin(), used.end(), key) != used.end()) continue;
        zero_if_set(p, std::string(key));
        zero_if_set(p, std::string(key) + "_bottom");
    }
    for (std::string_view key : bottom_fields_not_used(shape)) zero_if_set(p, std::string(key));
    if (shape != "aisc_strong" && shape != "aisc_weak") {
        p.set("aisc_family", Value(""));
        p.set("aisc_size", Value(""));
        return;
    }
    std::string family = text_or(p, "aisc_family", "");
    bool known = false;
    for (const auto& c : AISC_FAMILIES_ELASTIC()) known = known || str(c.value) == family;
    if (!known) {
        family = "W";
        p.set("aisc_family", Value(family));
    }
    const std::string name = settled_shape_name(family, text_or(p, "aisc_size", ""));
    p.set("aisc_size", Value(name));
    const std::optional<steel_shapes::ShapeRecord> record = steel_shapes::get(name);
    if (!record) return;
    write(p, rolled_elastic_values(*record, units, shape == "aisc_strong"));
    for (const char* key : {"width_bottom", "depth_bottom", "inertia_bottom"}) zero_if_set(p, key);
}

void derive_rolled_section(Section& section, std::string_view units) {
    Map& p = section.params;
    const std::string name = settled_shape_name(text_or(p, "aisc_family", "HP"), text_or(p, "aisc_size", ""));
    p.set("aisc_size", Value(name));
    if (const std::optional<steel_shapes::ShapeRecord> record = steel_shapes::get(name))
        write(p, rolled_section_values(*record, units, section.type_key == "aisc_strong"));
}

void derive_rolled_core(Map& p, std::string_view units) {
    const std::string core_type = text_or(p, "core_type", "");
    if (core_type != "aisc_strong" && core_type != "aisc_weak") return;
    const std::string family = text_or(p, "core_aisc_family", "HP");
    const std::string name = settled_shape_name(family, text_or(p, "core_aisc_size", ""));
    p.set("core_aisc_size", Value(name));
    if (const std::optional<steel_shapes::ShapeRecord> record = steel_shapes::get(name))
        write(p, rolled_core_values(*record, units, family));
}

void derive_bars(Section& section, const Map& before, std::string_view units,
                 const catalog::CustomBarCatalog& custom, bool above) {
    Map& p = section.params;
    if (!has_field(section.type_key, "bar_size")) return;
    const bool continued = truthy_at(p, "continue_above") && above;
    if (truthy_at(p, "plain_no_rebars") || continued) return;
    const std::string bs = text_or(p, "bar_size", "US Std. #8");
    const catalog::BarLookup bars(custom);
    if (bs == "custom") {
        if (!truthy_at(p, "bar_area_manual")) {
            const Value* dia = p.get("bar_dia");
            const std::optional<double> d = is_blank(dia) ? std::nullopt : as_double(*dia);
            p.set("bar_area", Value(custom_bar_area(d.value_or(0.0))));
        }
        if (bs != text_or(before, "bar_size", "") && text_or(p, "bundle", "single") != "single")
            p.set("bundle", Value("single"));
        return;
    }
    // A size kept with both of its stored values keeps them (an imported
    // file's own figures), unless it names a bar of the custom catalogue,
    // whose present values always win.
    const bool kept = Value(bs) == value_at(before, "bar_size") && !is_blank(before.get("bar_area")) &&
                      !is_blank(before.get("bar_dia")) && bars.custom_bar(bs) == nullptr;
    if (kept) {
        p.set("bar_area", *before.get("bar_area"));
        p.set("bar_dia", *before.get("bar_dia"));
        return;
    }
    try {
        const auto [area, dia] = catalogue_bar_values(bs, units, bars);
        p.set("bar_area", Value(area));
        p.set("bar_dia", Value(dia));
    } catch (const ValueError&) {
        // Neither catalogue holds the name: the stored values stay.
    }
}

}  // namespace

std::pair<double, double> catalogue_bar_values(std::string_view size_key, std::string_view units,
                                               const catalog::BarLookup& bars) {
    const bool si = units == "SI";
    const double area_in2 = bars.area_in2(size_key, 0.79);
    const std::optional<double> dia_in = bars.dia_in(size_key);
    return {area_in2 * (si ? 645.16 : 1.0), dia_in.value_or(1.0) * (si ? 25.4 : 1.0)};
}

double custom_bar_area(double diameter) { return std::numbers::pi * diameter * diameter / 4.0; }

std::span<const ImportedFigures> IMPORTED_FIGURES() { return IMPORTED; }

std::string settled_shape_name(std::string_view family, std::string_view stored) {
    const std::vector<std::string> shapes = steel_shapes::shapes_for(family);
    const std::string current = steel_shapes::canonical_name(stored);
    if (std::find(shapes.begin(), shapes.end(), current) != shapes.end()) return current;
    return shapes.empty() ? current : shapes.front();
}

DerivedValues rolled_section_values(const steel_shapes::ShapeRecord& record, std::string_view units, bool strong) {
    const steel_shapes::ShapeValues& v = units == "SI" ? record.si : record.us;
    return {{"depth", r4(v.d)},         {"flange_width", r4(v.bf)},  {"flange_thickness", r4(v.tf)},
            {"web_thickness", r4(v.tw)}, {"wall_thickness", r4(v.t)}, {"area", r4(v.A)},
            {"inertia", r4(strong ? v.Ix : v.Iy)}};
}

DerivedValues rolled_elastic_values(const steel_shapes::ShapeRecord& record, std::string_view units, bool strong) {
    const steel_shapes::ShapeValues& v = units == "SI" ? record.si : record.us;
    return {{"width", r4(v.bf)},         {"depth", r4(v.d)},  {"flange_thickness", r4(v.tf)},
            {"web_thickness", r4(v.tw)}, {"area", r4(v.A)}, {"inertia", r4(strong ? v.Ix : v.Iy)}};
}

DerivedValues rolled_core_values(const steel_shapes::ShapeRecord& record, std::string_view units,
                                 std::string_view family) {
    const steel_shapes::ShapeValues& v = units == "SI" ? record.si : record.us;
    const std::string fam = lower(std::string(family));
    if (fam == "pipe" || fam == "hss round") return {{"core_diameter", r4(v.d)}, {"core_wall", r4(v.t)}};
    return {{"core_depth", r4(v.d)}, {"core_bf", r4(v.bf)}, {"core_tf", r4(v.tf)}, {"core_tw", r4(v.tw)}};
}

std::span<const std::string_view> bottom_fields_not_used(std::string_view structural_shape) {
    if (one_of(PRISMATIC_SHAPES, structural_shape)) return BOTTOM_FIELDS;
    if (structural_shape == "embedded_pole") return BOTTOM_DIAMETER;
    return {};
}

std::span<const std::string_view> shape_dimension_fields(std::string_view structural_shape) {
    const std::string_view s = structural_shape;
    if (s == "rectangular") return DEPTH_WIDTH;
    if (s == "pipe") return PIPE_DIMS;
    if (s == "h_strong" || s == "h_weak" || s == "aisc_strong" || s == "aisc_weak" || s == "t_weak") return H_DIMS;
    if (s == "embedded_pole") return POLE_DIMS;
    if (s == "c_strong") return C_DIMS;
    if (s == "box") return BOX_DIMS;
    return DIAMETER_ONLY;  // general, circular and shapes the table does not name
}

void derive_after_edit(Section& section, const Map& before, std::string_view units,
                       const catalog::CustomBarCatalog& custom, bool above) {
    Map& p = section.params;
    for (const ImportedFigures& f : IMPORTED_FIGURES()) {
        if (value_at(p, f.source) == value_at(before, f.source)) continue;
        for (std::string_view key : f.figures) p.erase(key);
    }
    const std::string& t = section.type_key;
    if (t == "elastic" || t == "elastic_mcap") derive_elastic(p, units);
    if (t == "aisc_strong" || t == "aisc_weak") derive_rolled_section(section, units);
    if (t == "round_casing_core") derive_rolled_core(p, units);
    derive_bars(section, before, units, custom, above);
}

}  // namespace kelvara::core::sections
