/*
 * Brings the dependent parameters of a section back in line after an edit. derive_after_edit works
 * on the section in place and compares it with `before`, the parameters as they stood before the
 * edit, to see what changed. It first drops imported figures whose source field changed, then
 * refills rolled-shape dimensions for the types that have them, then strand sizes and areas, then
 * bar area and diameter. Names the catalogues do not know mostly keep their stored values, so an
 * edit elsewhere does not wipe them. The value and list functions outside the anonymous namespace
 * work without a `before` map.
 */
#include "core/sections/derived_values.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/catalog/bars.h"
#include "core/catalog/strands.h"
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
// Pairs a source field with the figures that hold just for its present value; derive_after_edit
// erases them once the source changes. The spans point at the arrays above, which therefore need
// static storage.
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

// A missing key reads as a default Value, so a key absent from both maps compares as unchanged.
Value value_at(const Map& m, std::string_view key) {
    const Value* v = m.get(key);
    return v ? *v : Value();
}

double r4(double x) { return round_half_even(x, 4); }

std::string lower(std::string s) {
    // The cast to unsigned char is required: std::tolower is undefined for negative char values.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool has_field(std::string_view type_key, std::string_view key) {
    // An unregistered type simply has no fields; the test comes before get so that the lookup is
    // made for known types alone.
    if (!BY_KEY().contains(std::string(type_key))) return false;
    for (const FieldSpec& f : get(type_key).fields)
        if (f.key == key) return true;
    return false;
}

bool holds(const std::vector<std::string>& keys, const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

double strand_area_of(std::string_view type, const std::string& key) {
    // A size the catalogue refuses counts as area 0, so one bad row does not stop the whole edit.
    try {
        return catalog::strand_area_in2(type, key, 0.0);
    } catch (const ValueError&) {
        return 0.0;
    }
}

// Settles the global strand size first and the layout rows second, because rows without a usable
// size or area fall back on the global one.
void derive_strands(Map& p, const Map& before) {
    const std::string type = text_or(p, "strand_type", "");
    const bool new_type = value_at(p, "strand_type") != value_at(before, "strand_type");
    // An empty result means the stored size may stay, so p is written just when there is a
    // replacement.
    if (new_type && p.contains("strand_size"))
        if (const std::optional<Value> size = strand_size_for_type(type, p.at("strand_size"))) p.set("strand_size", *size);
    Value* rows = p.get("strand_layout");
    if (rows == nullptr || !rows->is_list()) return;
    // Rows are sized again when the type or the layout changed; a new global size alone leaves
    // them as they are.
    if (!new_type && value_at(p, "strand_layout") == value_at(before, "strand_layout")) return;
    size_strand_rows(rows->as_list(), type, text_or(p, "strand_size", ""));
}

void write(Map& p, const DerivedValues& values) {
    for (const auto& [key, x] : values) p.set(key, Value(x));
}

// The shape an edit leaves a rolled section with: the stored name in its
// canonical form when the family lists it; the family's first (heaviest)
// shape when no name is stored or the edit changed the family; otherwise
// the stored name itself, so that a shape the table lacks keeps the
// dimensions entered for it.
std::string shape_after_edit(std::string_view family, std::string_view stored, bool new_family) {
    const std::string current = steel_shapes::canonical_name(stored);
    const std::vector<std::string> shapes = steel_shapes::shapes_for(family);
    if (std::find(shapes.begin(), shapes.end(), current) != shapes.end()) return current;
    if ((new_family || current.empty()) && !shapes.empty()) return shapes.front();
    return current;
}

// Clears a stored value without adding the key to a section that never had it.
void zero_if_set(Map& p, const std::string& key) {
    if (truthy_at(p, key)) p.set(key, Value(0.0));
}

// Clears the dimensions the chosen shape does not use, so that figures of an earlier shape do not
// linger, and then fills the rest from the steel table for the two rolled shapes. For "circular"
// everything in DIMENSION_FIELDS except diameter goes to 0, along with the matching "_bottom"
// fields.
void derive_elastic(Map& p, const Map& before, std::string_view units) {
    const std::string shape = text_or(p, "structural_shape", "circular");
    const std::span<const std::string_view> used = shape_dimension_fields(shape);
    for (std::string_view key : DIMENSION_FIELDS) {
        if (std::find(used.begin(), used.end(), key) != used.end()) continue;
        zero_if_set(p, std::string(key));
        zero_if_set(p, std::string(key) + "_bottom");
    }
    // The loop above spares the bottom fields of dimensions in use; this clears those the shape
    // cannot vary along its length.
    for (std::string_view key : bottom_fields_not_used(shape)) zero_if_set(p, std::string(key));
    // Any other shape forgets its family and size, so a later return to a rolled shape starts from
    // the default family.
    if (shape != "aisc_strong" && shape != "aisc_weak") {
        p.set("aisc_family", Value(""));
        p.set("aisc_size", Value(""));
        return;
    }
    const std::string stored = text_or(p, "aisc_family", "");
    bool known = false;
    for (const auto& c : AISC_FAMILIES_ELASTIC()) known = known || str(c.value) == stored;
    // Made anew rather than assigned: GCC 12 reports a bound beyond any
    // object for the assignment of a literal here (a false report).
    const std::string family = known ? stored : std::string("W");
    // An unlisted or empty family is replaced by W in p as well, so the stored family and the size
    // chosen below agree.
    if (!known) p.set("aisc_family", Value(family));
    // Compared with an empty default: a section that had no family before counts as changed, and a
    // size foreign to the family is then replaced by its first shape.
    const bool new_family = family != text_or(before, "aisc_family", "");
    const std::string name = shape_after_edit(family, text_or(p, "aisc_size", ""), new_family);
    p.set("aisc_size", Value(name));
    const std::optional<steel_shapes::ShapeRecord> record = steel_shapes::get(name);
    // Without a table record the dimensions entered by hand stay.
    if (!record) return;
    write(p, rolled_elastic_values(*record, units, shape == "aisc_strong"));
    // A table shape has one depth, width and inertia, so values for a different bottom end are
    // cleared.
    for (const char* key : {"width_bottom", "depth_bottom", "inertia_bottom"}) zero_if_set(p, key);
}

// A missing family reads as HP on both sides of the comparison, so leaving it unset is not taken
// for a change. An unknown shape name is stored, but the dimensions then stay untouched.
void derive_rolled_section(Section& section, const Map& before, std::string_view units) {
    Map& p = section.params;
    const std::string family = text_or(p, "aisc_family", "HP");
    const std::string name =
        shape_after_edit(family, text_or(p, "aisc_size", ""), family != text_or(before, "aisc_family", "HP"));
    p.set("aisc_size", Value(name));
    if (const std::optional<steel_shapes::ShapeRecord> record = steel_shapes::get(name))
        write(p, rolled_section_values(*record, units, section.type_key == "aisc_strong"));
}

void derive_rolled_core(Map& p, const Map& before, std::string_view units) {
    const std::string core_type = text_or(p, "core_type", "");
    // Other core types keep their core dimensions as entered.
    if (core_type != "aisc_strong" && core_type != "aisc_weak") return;
    const std::string family = text_or(p, "core_aisc_family", "HP");
    const std::string name = shape_after_edit(family, text_or(p, "core_aisc_size", ""),
                                              family != text_or(before, "core_aisc_family", "HP"));
    p.set("core_aisc_size", Value(name));
    if (const std::optional<steel_shapes::ShapeRecord> record = steel_shapes::get(name))
        write(p, rolled_core_values(*record, units, family));
}

// Sets bar_area and bar_dia from one of three sources: the diameter for a "custom" bar, the values
// before the edit for a size that was kept, or the catalogues for a newly chosen size. Nothing is
// written for a type without a bar_size field, a plain section, or one that continues the
// reinforcement above.
void derive_bars(Section& section, const Map& before, std::string_view units,
                 const catalog::CustomBarCatalog& custom, bool above) {
    Map& p = section.params;
    if (!has_field(section.type_key, "bar_size")) return;
    const bool continued = truthy_at(p, "continue_above") && above;
    if (truthy_at(p, "plain_no_rebars") || continued) return;
    const std::string bs = text_or(p, "bar_size", "US Std. #8");
    const catalog::BarLookup bars(custom);
    if (bs == "custom") {
        // The area follows the diameter unless the user has taken it over; a missing or zero
        // diameter gives area 0.
        if (!truthy_at(p, "bar_area_manual")) {
            p.set("bar_area", Value(custom_bar_area(num_nonzero_or(p, "bar_dia", 0.0))));
        }
        // Bundling is reset just on the switch to "custom"; a bundle chosen afterwards survives
        // later edits.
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
        // Both figures are taken from `before`, so a change to either one under an unchanged size
        // is undone. If one of them was blank, the pair comes from the catalogue instead.
        p.set("bar_area", *before.get("bar_area"));
        p.set("bar_dia", *before.get("bar_dia"));
        return;
    }
    try {
        // Both values are looked up before either is written, so a failed lookup cannot leave a
        // new area beside an old diameter.
        const auto [area, dia] = catalogue_bar_values(bs, units, bars);
        p.set("bar_area", Value(area));
        p.set("bar_dia", Value(dia));
    } catch (const ValueError&) {
        // Neither catalogue holds the name: the stored values stay.
    }
}

}  // namespace

// Converts the inch-based catalogue figures to the section's units. A size without a diameter
// takes 1.0 in: 25.4 mm in SI, where an area of 0.79 in2 becomes about 509.7 mm2.
std::pair<double, double> catalogue_bar_values(std::string_view size_key, std::string_view units,
                                               const catalog::BarLookup& bars) {
    const bool si = units == "SI";
    const double area_in2 = bars.area_in2(size_key, 0.79);
    const std::optional<double> dia_in = bars.dia_in(size_key);
    return {area_in2 * (si ? 645.16 : 1.0), dia_in.value_or(1.0) * (si ? 25.4 : 1.0)};
}

// Area of a full circle in the square of the diameter's unit: 20 mm gives about 314.16 mm2.
double custom_bar_area(double diameter) { return std::numbers::pi * diameter * diameter / 4.0; }

std::span<const ImportedFigures> IMPORTED_FIGURES() { return IMPORTED; }

std::vector<std::string> strand_size_keys(std::string_view strand_type) {
    std::vector<std::string> out;
    if (strand_type == "cfcc") {
        // One key per table row in table order; strand_size_for_type relies on this when it uses a
        // row number from cfcc_row_by_diameter as an index into the keys.
        for (const catalog::CfccRow& row : catalog::CFCC_TABLE()) out.push_back(catalog::cfcc_key(row.dia_in, row.area_in2));
        return out;
    }
    for (const catalog::Choice& c : catalog::strand_choices(strand_type)) out.push_back(str(c.value));
    return out;
}

// Finds the table row with the nearest diameter, however far off it is. The result is empty when
// the text does not begin with a readable number or the table has no rows.
std::optional<std::size_t> cfcc_row_by_diameter(std::string_view size_text) {
    // Reads up to the inch mark, so a text such as 0.6" CFCC gives 0.6; without a mark the whole
    // text must be a number.
    const std::optional<double> d = parse_float(size_text.substr(0, size_text.find('"')));
    if (!d) return std::nullopt;
    std::optional<std::size_t> out;
    double best = std::numeric_limits<double>::infinity();
    const auto& rows = catalog::CFCC_TABLE();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double gap = std::fabs(rows[i].dia_in - *d);
        // The strict comparison leaves a tie with the earlier row.
        if (gap < best) {
            best = gap;
            out = i;
        }
    }
    return out;
}

// Returns the size to store for this strand type, or nothing when the stored one should stay. That
// is the case for a size already listed, and for a non-CFCC name the catalogue cannot resolve at
// all.
std::optional<Value> strand_size_for_type(std::string_view strand_type, const Value& stored) {
    const std::vector<std::string> keys = strand_size_keys(strand_type);
    const bool cfcc = strand_type == "cfcc";
    const std::string text = catalog::key_text(stored);
    std::string wanted = stored.is_none() ? std::string() : str(stored);
    // A name missing from the keys may still be known to the catalogue under another spelling; its
    // entry supplies the listed key.
    if (!cfcc && !text.empty() && !holds(keys, text)) {
        const catalog::StrandRow* e = catalog::strand_entry(strand_type, text);
        if (e == nullptr) return std::nullopt;
        wanted = e->key;
    }
    auto ix = std::find(keys.begin(), keys.end(), wanted) - keys.begin();
    const bool listed = static_cast<std::size_t>(ix) < keys.size();
    // A CFCC text that matches no key exactly is matched by diameter. Without a readable diameter
    // ix stays past the end, and the bounds test below turns it into the first key.
    if (!listed && cfcc && wanted.find("CFCC") != std::string::npos) {
        if (const std::optional<std::size_t> row = cfcc_row_by_diameter(wanted)) ix = static_cast<std::ptrdiff_t>(*row);
    } else if (!listed) {
        ix = 0;
    }
    const Value now = keys.empty() ? Value() : Value(keys[static_cast<std::size_t>(ix) < keys.size() ? ix : 0]);
    // A listed size stored as another kind of value, such as a number, differs from its text key
    // and is returned as text.
    if (listed && now == stored) return std::nullopt;
    return now;
}

// Gives each row a size of the strand type and the matching area. A listed size is kept; otherwise
// the order is the catalogue's entry for the name, the nearest area, the global size, and at last
// the first key. Entries that are not maps are skipped.
void size_strand_rows(List& rows, std::string_view strand_type, const std::string& global) {
    const std::vector<std::string> keys = strand_size_keys(strand_type);
    for (Value& r : rows) {
        if (!r.is_map()) continue;
        Map& row = r.as_map();
        std::string k = truthy_at(row, "size") ? str(row.at("size")) : std::string();
        if (!holds(keys, k)) {
            const catalog::StrandRow* e = k.empty() ? nullptr : catalog::strand_entry(strand_type, k);
            if (e != nullptr && holds(keys, e->key)) {
                k = e->key;
            } else if (!keys.empty()) {
                // The row's own area says more about the intended strand than the global size
                // does. With keys of area 0.153 and 0.217, a stored 0.2 picks the second, as 0.017
                // is less than 0.047.
                const double a0 = num_nonzero_or(row, "area", 0.0);
                if (a0 > 0.0) {
                    double best = std::numeric_limits<double>::infinity();
                    for (const std::string& key : keys) {
                        const double gap = std::fabs(strand_area_of(strand_type, key) - a0);
                        if (gap < best) {
                            best = gap;
                            k = key;
                        }
                    }
                } else {
                    k = holds(keys, global) ? global : keys.front();
                }
            }
        }
        row.set("size", Value(k));
        // The area is rewritten even for a size that was kept, so the two agree; a row left
        // without a size keeps its area.
        if (!k.empty()) row.set("area", Value(strand_area_of(strand_type, k)));
    }
}

// Differs from shape_after_edit in that an unlisted name gives way to the family's first shape
// without any change of family; the name survives just when the family has no shapes.
std::string settled_shape_name(std::string_view family, std::string_view stored) {
    const std::vector<std::string> shapes = steel_shapes::shapes_for(family);
    const std::string current = steel_shapes::canonical_name(stored);
    if (std::find(shapes.begin(), shapes.end(), current) != shapes.end()) return current;
    return shapes.empty() ? current : shapes.front();
}

// Bending about the strong axis takes Ix, about the weak axis Iy. Units other than "SI" read the
// US record, and figures are rounded to four decimals.
DerivedValues rolled_section_values(const steel_shapes::ShapeRecord& record, std::string_view units, bool strong) {
    const steel_shapes::ShapeValues& v = units == "SI" ? record.si : record.us;
    return {{"depth", r4(v.d)},         {"flange_width", r4(v.bf)},  {"flange_thickness", r4(v.tf)},
            {"web_thickness", r4(v.tw)}, {"wall_thickness", r4(v.t)}, {"area", r4(v.A)},
            {"inertia", r4(strong ? v.Ix : v.Iy)}};
}

// Same source as rolled_section_values, but the elastic types call the flange width "width" and
// have no wall thickness here.
DerivedValues rolled_elastic_values(const steel_shapes::ShapeRecord& record, std::string_view units, bool strong) {
    const steel_shapes::ShapeValues& v = units == "SI" ? record.si : record.us;
    return {{"width", r4(v.bf)},         {"depth", r4(v.d)},  {"flange_thickness", r4(v.tf)},
            {"web_thickness", r4(v.tw)}, {"area", r4(v.A)}, {"inertia", r4(strong ? v.Ix : v.Iy)}};
}

DerivedValues rolled_core_values(const steel_shapes::ShapeRecord& record, std::string_view units,
                                 std::string_view family) {
    const steel_shapes::ShapeValues& v = units == "SI" ? record.si : record.us;
    const std::string fam = lower(std::string(family));
    // Round cores are described by diameter and wall, the others by the four plate dimensions; the
    // unused set is not written. Case is ignored, so "Pipe" and "PIPE" both match.
    if (fam == "pipe" || fam == "hss round") return {{"core_diameter", r4(v.d)}, {"core_wall", r4(v.t)}};
    return {{"core_depth", r4(v.d)}, {"core_bf", r4(v.bf)}, {"core_tf", r4(v.tf)}, {"core_tw", r4(v.tw)}};
}

// An embedded pole uses its diameter yet has no separate bottom diameter, which is why this list
// exists beside shape_dimension_fields. An empty span means nothing further to clear.
std::span<const std::string_view> bottom_fields_not_used(std::string_view structural_shape) {
    if (one_of(PRISMATIC_SHAPES, structural_shape)) return BOTTOM_FIELDS;
    if (structural_shape == "embedded_pole") return BOTTOM_DIAMETER;
    return {};
}

// The result is the list of fields to keep: derive_elastic zeroes each dimension not named here,
// so a field left out of a shape's array is lost on the next edit.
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

// `before` must be a separate copy taken ahead of the edit; passing the section's own params would
// hide the changes.
void derive_after_edit(Section& section, const Map& before, std::string_view units,
                       const catalog::CustomBarCatalog& custom, bool above) {
    Map& p = section.params;
    for (const ImportedFigures& f : IMPORTED_FIGURES()) {
        // Runs ahead of the derivations so that they start without stale figures. A new
        // strand_size, for example, drops strand_area, strand_diameter and strand_size_index,
        // while an unchanged one keeps them.
        if (value_at(p, f.source) == value_at(before, f.source)) continue;
        for (std::string_view key : f.figures) p.erase(key);
    }
    const std::string& t = section.type_key;
    if (t == "elastic" || t == "elastic_mcap") derive_elastic(p, before, units);
    if (t == "aisc_strong" || t == "aisc_weak") derive_rolled_section(section, before, units);
    if (t == "round_casing_core") derive_rolled_core(p, before, units);
    derive_strands(p, before);
    derive_bars(section, before, units, custom, above);
}

}  // namespace kelvara::core::sections
