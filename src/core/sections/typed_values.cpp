/*
 * Checks typed names of steel shapes, bars and strands against their catalogues and words the
 * messages for refused edits. settle_catalogue_name picks the catalogue from the key and the
 * section type; a match that ignores case and outer spaces is written back into params in the
 * catalogue's spelling, and otherwise the caller gets a message, with the nearest names where
 * there are any. Nearness comes from key_of, which splits a name into letters and numbers, and
 * name_gap, which scores two such keys. follows_refusal stands apart: it reads a section after
 * derivation and says which other field governs the one asked about.
 */
#include "core/sections/typed_values.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/catalog/bars.h"
#include "core/catalog/strands.h"
#include "core/sections/derived_values.h"
#include "core/sections/registry.h"
#include "core/steel_shapes/shape_table.h"
#include "core/units/units.h"

namespace kelvara::core::sections {

namespace {

// One name of a catalogue with the other spelling it is known by (a label).
struct Entry {
    std::string name;
    std::string alias;
};

std::string folded(std::string_view s) {
    std::string out(strip(s));
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    // Spaces inside the name are kept, so only outer ones are forgiven.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The letters of a name, folded, and the numbers it holds: "L4X4X1-1/2"
// gives "llxx" and 4, 4, 1.5; "1/2\" 7-wire" gives 0.5 and 7.
struct NameKey {
    std::string letters;
    std::vector<double> numbers;
};

NameKey key_of(std::string_view name) {
    NameKey k;
    std::size_t i = 0;
    // Checks the bound itself, so the code below may ask about a position past the end.
    const auto digit = [&](std::size_t at) { return at < name.size() && std::isdigit(static_cast<unsigned char>(name[at])); };
    // Reads one unsigned number and leaves the cursor on the first character after it. A dot
    // counts only when a digit follows, so "4.X" stops before the dot. The slice is copied to a
    // string because strtod needs a terminated one.
    const auto read = [&](std::size_t& at) {
        const std::size_t start = at;
        while (digit(at) || (at < name.size() && name[at] == '.' && digit(at + 1))) ++at;
        return std::strtod(std::string(name.substr(start, at - start)).c_str(), nullptr);
    };
    while (i < name.size()) {
        if (!digit(i)) {
            const unsigned char c = static_cast<unsigned char>(name[i]);
            // Signs, spaces and quotes are dropped here, so they do not affect the distance.
            if (std::isalpha(c)) k.letters += static_cast<char>(std::tolower(c));
            ++i;
            continue;
        }
        double x = read(i);
        if (i + 1 < name.size() && name[i] == '/' && digit(i + 1)) {
            ++i;
            const double below = read(i);
            // A zero denominator leaves the number above the line as it is instead of dividing by
            // it.
            x = below > 0.0 ? x / below : x;
        } else if (i + 1 < name.size() && name[i] == '-' && digit(i + 1)) {
            // A whole number with a fraction: 1-1/8.
            std::size_t j = i + 1;
            // Reads ahead with a cursor of its own. If no fraction follows, i stays on the dash
            // and the digits are read again as a number of their own: "4-40" gives 4 and 40, while
            // "1-1/8" gives 1.125.
            const double top = read(j);
            if (j + 1 < name.size() && name[j] == '/' && digit(j + 1)) {
                ++j;
                const double below = read(j);
                if (below > 0.0) x += top / below;
                i = j;
            }
        }
        k.numbers.push_back(x);
    }
    return k;
}

// Smaller is closer, and 0 means equal letters and equal numbers. "HP12X53" against "HP14X73"
// gives 2 * ln(15/13) + ln(74/54), about 0.29 + 0.32 = 0.60.
double name_gap(const NameKey& a, const NameKey& b) {
    // Different letters cost far more than ordinary differences between numbers, so names of the
    // same kind are ranked first.
    double d = a.letters == b.letters ? 0.0 : 100.0;
    const std::size_t n = std::max(a.numbers.size(), b.numbers.size());
    for (std::size_t i = 0; i < n; ++i) {
        // A number that only one name has costs a flat 1.0, so a half-typed name still ranks near
        // its full forms.
        if (i >= a.numbers.size() || i >= b.numbers.size()) {
            d += 1.0;
            continue;
        }
        // The first number counts double, so a wrong leading size weighs more than an equal
        // relative error further on.
        const double w = i == 0 ? 2.0 : 1.0;
        // The log of a ratio measures relative difference, the same in either direction; adding 1
        // keeps a zero from reaching the log or the divisor.
        d += w * std::fabs(std::log((std::fabs(a.numbers[i]) + 1.0) / (std::fabs(b.numbers[i]) + 1.0)));
    }
    return d;
}

std::string comma_joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

std::string typed_text(const Map& p, std::string_view key, std::string_view fallback) {
    const Value* v = p.get(key);
    // Missing, none and empty text all count as not given and take the fallback.
    if (v == nullptr || v->is_none() || (v->is_text() && v->as_text().empty())) return std::string(fallback);
    return v->is_text() ? v->as_text() : str(*v);
}

bool type_lists_field(std::string_view type_key, std::string_view key) {
    // Asked before get, so that an unregistered type simply lists no field. lists_rebar_table does
    // the same.
    if (!BY_KEY().contains(type_key)) return false;
    for (const FieldSpec& f : get(type_key).fields)
        if (f.key == key) return true;
    return false;
}

bool is_rolled_outline(const Map& p) {
    const std::string shape = typed_text(p, "structural_shape", "circular");
    return shape == "aisc_strong" || shape == "aisc_weak";
}

// The family an elastic outline takes its shape from, as its derivation
// settles it.
std::string elastic_family(const Map& p) {
    const std::string stored = typed_text(p, "aisc_family", "");
    for (const Choice& c : AISC_FAMILIES_ELASTIC())
        if (str(c.value) == stored) return stored;
    // A stored family that is not on the elastic list is ignored, so the size is checked against
    // the family that will be in force rather than the one in params.
    return "W";
}

// Returns the catalogue's name even when the alias was typed. The first hit wins, so the order of
// the entries settles any clash.
std::optional<std::string> matched(std::string_view typed, const std::vector<Entry>& entries) {
    const std::string wanted = folded(typed);
    for (const Entry& e : entries)
        if (folded(e.name) == wanted || (!e.alias.empty() && folded(e.alias) == wanted)) return e.name;
    return std::nullopt;
}

std::vector<std::string> names_of(const std::vector<Entry>& entries) {
    std::vector<std::string> out;
    out.reserve(entries.size());
    for (const Entry& e : entries) out.push_back(e.name);
    return out;
}

// Returns nothing when the name is accepted, and then p holds the table's spelling; on refusal p
// is left unchanged and the message is returned.
std::optional<std::string> shape_refusal(Map& p, std::string_view key, std::string_view family_key,
                                         const std::string& family, bool elastic) {
    const std::string typed = typed_text(p, key, "");
    std::vector<Entry> shapes;
    for (std::string& name : steel_shapes::shapes_for(family)) {
        // Look the record up before the next line moves the name away. A shape without a record
        // gets an empty alias, which matched skips.
        const std::optional<steel_shapes::ShapeRecord> r = steel_shapes::get(name);
        shapes.push_back({std::move(name), r ? r->label : std::string()});
    }
    if (const std::optional<std::string> name = matched(typed, shapes)) {
        p.set(std::string(key), Value(*name));
        return std::nullopt;
    }
    std::string message = std::string(key) + " '" + typed + "' is not in the shape table for family " + family;
    // With no shapes there is nothing to rank, so the message ends without a "nearest" part.
    if (shapes.empty()) return message + ", which has no shapes";
    // Finds out whether the name is a shape of another family, first as typed and then in
    // capitals.
    std::optional<steel_shapes::ShapeRecord> other = steel_shapes::get(std::string(strip(typed)));
    if (!other) {
        std::string upper(strip(typed));
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        other = steel_shapes::get(upper);
    }
    // An elastic section may only be pointed to a family on its own list; for the other types any
    // family found can be suggested.
    bool offered = !elastic;
    for (const Choice& c : AISC_FAMILIES_ELASTIC()) offered = offered || (other && str(c.value) == other->family);
    if (other && !other->family.empty() && other->family != family && offered)
        message += " (" + other->edi + " is a shape of family " + other->family + ": give " + std::string(family_key) +
                   "=" + other->family + " with it)";
    return message + "; nearest: " + comma_joined(nearest_names(typed, names_of(shapes)));
}

std::vector<Entry> bar_entries(const catalog::CustomBarCatalog& custom) {
    std::vector<Entry> out;
    for (const Choice& c : catalog::BAR_SIZES_CATALOG()) out.push_back({str(c.value), c.label});
    // Custom bars come after the standard ones, so a custom bar whose folded name equals a
    // standard name or label resolves to the standard one.
    for (const catalog::CustomBar& b : custom.bars()) out.push_back({b.name, ""});
    return out;
}

std::optional<std::string> bar_refusal(Map& p, std::string_view key, const catalog::CustomBarCatalog& custom) {
    const std::string typed = typed_text(p, key, "");
    const std::vector<Entry> bars = bar_entries(custom);
    std::vector<Entry> accepted = bars;
    // The word "custom" is accepted for bar_size but kept out of bars, so it is not ranked among
    // the nearest names; the message mentions it separately. For tr_bar_size it is refused like
    // any unknown name.
    if (key == "bar_size") accepted.push_back({"custom", ""});
    if (const std::optional<std::string> name = matched(typed, accepted)) {
        p.set(std::string(key), Value(*name));
        return std::nullopt;
    }
    std::string message = std::string(key) + " '" + typed +
                          "' is not in the bar catalogue or the custom rebar catalogue; nearest: " +
                          comma_joined(nearest_names(typed, names_of(bars)));
    if (key == "bar_size") message += "; or bar_size=custom to enter a diameter";
    return message;
}

bool lists_rebar_table(std::string_view type_key) {
    if (!BY_KEY().contains(type_key)) return false;
    for (const TableSpec& table : get(type_key).tables)
        if (table.key == REBAR_TABLE().key) return true;
    return false;
}

// The bar sizes of the manual bar rows an edit changed: each as the
// catalogue spells it, or the refusal of the first one it lacks.
std::optional<std::string> bar_row_refusal(Map& p, const Map& before, const catalog::CustomBarCatalog& custom) {
    // The caller has already made sure that the key is present.
    Value& layout = p["rebar_layout"];
    if (!layout.is_list()) return std::nullopt;
    const Value* old = before.get("rebar_layout");
    const std::vector<Entry> bars = bar_entries(custom);
    List& rows = layout.as_list();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].is_map()) continue;
        Map& row = rows[i].as_map();
        const Value* size = row.get("bar_size");
        if (size == nullptr || !size->is_text()) continue;
        // Rows are paired with the earlier table by position, so a row inserted in the middle
        // makes the rows after it compare with their former neighbours.
        const Value* was = old && old->is_list() && i < old->as_list().size() ? old->as_list()[i].get("bar_size") : nullptr;
        // An untouched size is let through even if the catalogue no longer has it; an edit
        // elsewhere in the table is not refused because of an old row.
        if (was != nullptr && *was == *size) continue;
        if (const std::optional<std::string> name = matched(size->as_text(), bars)) {
            row.set("bar_size", Value(*name));
            continue;
        }
        // Stops at the first unknown size. The row number in the message counts from 1.
        return "rebar_layout row " + std::to_string(i + 1) + ": bar_size '" + size->as_text() +
               "' is not in the bar catalogue or the custom rebar catalogue; nearest: " +
               comma_joined(nearest_names(size->as_text(), names_of(bars)));
    }
    return std::nullopt;
}

std::optional<std::string> strand_refusal(Map& p, std::string_view key) {
    const std::string typed = typed_text(p, key, "");
    const std::string type = typed_text(p, "strand_type", "");
    std::vector<Entry> sizes;
    // This type takes its sizes from strand_size_keys and has no labels, so only the key itself
    // matches; the other types also match by label.
    if (type == "cfcc") {
        for (std::string& k : strand_size_keys(type)) sizes.push_back({std::move(k), ""});
    } else {
        for (const Choice& c : catalog::strand_choices(type)) sizes.push_back({str(c.value), c.label});
    }
    if (const std::optional<std::string> name = matched(typed, sizes)) {
        p.set(std::string(key), Value(*name));
        return std::nullopt;
    }
    return std::string(key) + " '" + typed + "' is not a size of strand_type " + type +
           "; nearest: " + comma_joined(nearest_names(typed, names_of(sizes)));
}

// The unit a field of the section's type is stored in, "" when it has none.
std::string unit_of(const Section& section, std::string_view key, std::string_view units) {
    for (const FieldSpec& f : get(section.type_key).fields)
        if (f.key == key) return f.unit.empty() ? std::string() : units::u(units, f.unit);
    return "";
}

// The value the derivation left, as a message names it.
std::string shown(const Section& section, std::string_view key, std::string_view units) {
    // Reads the value after derivation, so a key that the derivation took out is reported as
    // removed.
    const Value* v = section.params.get(key);
    if (v == nullptr) return "removed";
    if (v->is_text()) return v->as_text().empty() ? "empty" : v->as_text();
    // Booleans are caught here so that they are printed as words and get no unit.
    if (v->is_bool() || !(v->is_number())) return str(*v);
    const std::string unit = unit_of(section, key, units);
    // Six significant digits: 0.7853982 is shown as 0.785398, followed by its unit if the field
    // has one.
    return format_float(v->to_double(), ".6g") + (unit.empty() ? "" : " " + unit);
}

bool is_any_of(std::string_view key, std::initializer_list<std::string_view> keys) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

template <class Keys>
bool listed(const Keys& keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The elastic outlines in which a dimension field is entered, in the order
// of their choice list: the field is one of the outline's dimensions (a
// bottom twin only where the outline may taper), and not one that a rolled
// outline takes from its AISC shape.
std::vector<std::string> outlines_using(std::string_view key) {
    constexpr std::string_view suffix = "_bottom";
    const bool bottom = key.ends_with(suffix);
    // For "width_bottom" the base is "width", so a bottom twin is tested against the same
    // dimension lists as its top field.
    const std::string_view base = bottom ? key.substr(0, key.size() - suffix.size()) : key;
    const bool dimension = listed(DIMENSION_FIELDS, base);
    // A bottom key whose base is no dimension still goes on if BOTTOM_FIELDS lists it; anything
    // else belongs to no outline.
    if (!dimension && !(bottom && listed(BOTTOM_FIELDS, key))) return {};
    std::vector<std::string> out;
    for (const Choice& c : STRUCTURAL_SHAPES()) {
        const std::string s = str(c.value);
        // Skipped for such a bottom-only key, since shape_dimension_fields could not list its
        // base.
        if (dimension && !listed(shape_dimension_fields(s), base)) continue;
        if (bottom && listed(bottom_fields_not_used(s), key)) continue;
        if ((s == "aisc_strong" || s == "aisc_weak") &&
            is_any_of(base, {"width", "depth", "flange_thickness", "web_thickness"}))
            continue;
        out.push_back(s);
    }
    return out;
}

// "a", "a or b", "a, b or c".
std::string or_joined(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += i + 1 == names.size() ? " or " : ", ";
        out += names[i];
    }
    return out;
}

}  // namespace

// Ranks names by their distance from the typed text and returns at most count of them, closest
// first; fewer names give a shorter list.
std::vector<std::string> nearest_names(std::string_view typed, const std::vector<std::string>& names,
                                       std::size_t count) {
    const NameKey wanted = key_of(typed);
    std::vector<std::pair<double, std::size_t>> ranked;
    ranked.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) ranked.emplace_back(name_gap(wanted, key_of(names[i])), i);
    // The sort has to be stable: names at equal distance then stay in catalogue order, so the same
    // input gives the same suggestions.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (std::size_t i = 0; i < ranked.size() && i < count; ++i) out.push_back(names[ranked[i].second]);
    return out;
}

// An empty result means either that the name was accepted and respelled in params or that this key
// is not a catalogue name for the type. A text is the reason for refusal. The before map is used
// only for the bar table, to tell edited rows from old ones.
std::optional<std::string> settle_catalogue_name(Section& section, std::string_view key, const Map& before,
                                                 const catalog::CustomBarCatalog& custom) {
    const std::string& t = section.type_key;
    Map& p = section.params;
    // A key that is not set has nothing to check; this also lets the branches below rely on its
    // presence.
    if (!p.contains(key)) return std::nullopt;
    if (key == "rebar_layout" && lists_rebar_table(t)) return bar_row_refusal(p, before, custom);
    if (key == "aisc_size" && (t == "aisc_strong" || t == "aisc_weak"))
        return shape_refusal(p, key, "aisc_family", typed_text(p, "aisc_family", "HP"), false);
    // For an elastic section the size matters only while the outline is a rolled one; with another
    // outline the key falls through unchecked.
    if (key == "aisc_size" && (t == "elastic" || t == "elastic_mcap") && is_rolled_outline(p))
        return shape_refusal(p, key, "aisc_family", elastic_family(p), true);
    if (key == "core_aisc_size" && t == "round_casing_core")
        return shape_refusal(p, key, "core_aisc_family", typed_text(p, "core_aisc_family", "HP"), false);
    if ((key == "bar_size" || key == "tr_bar_size") && type_lists_field(t, key)) return bar_refusal(p, key, custom);
    if (key == "strand_size" && type_lists_field(t, key)) return strand_refusal(p, key);
    return std::nullopt;
}

// Expects a section whose derived values are already in place, since the message quotes the
// current one. The tests run from specific to general and the first match returns, so their order
// decides which field is named.
std::string follows_refusal(const Section& derived, std::string_view key, std::string_view units) {
    const Map& p = derived.params;
    const std::string& t = derived.type_key;
    const std::string k(key);
    const std::string value = shown(derived, key, units);
    const bool elastic = t == "elastic" || t == "elastic_mcap";
    const std::string shape = typed_text(p, "structural_shape", "circular");

    if ((key == "bar_area" || key == "bar_dia") && type_lists_field(t, "bar_size")) {
        const std::string size = typed_text(p, "bar_size", "US Std. #8");
        if (size == "custom")
            return k + " follows bar_dia (" + value + "); set bar_area_manual=true to enter an area";
        // An area needs two settings, a custom size and the manual flag, so both are named; with a
        // custom size already chosen the branch above asks for the flag alone.
        if (key == "bar_area")
            return k + " follows bar_size '" + size + "' (" + value +
                   "); choose bar_size=custom with bar_area_manual=true to enter an area";
        return k + " follows bar_size '" + size + "' (" + value + "); choose bar_size=custom to enter a diameter";
    }
    if (key == "bundle" && typed_text(p, "bar_size", "") == "custom")
        return k + " follows bar_size 'custom' (" + value +
               "): a new custom size takes single bars; give bundle in an edit of its own";
    const bool rolled = (t == "aisc_strong" || t == "aisc_weak") &&
                        is_any_of(key, {"depth", "flange_width", "flange_thickness", "web_thickness", "wall_thickness",
                                     "area", "inertia"});
    // Stands before the auto_props test below, so the area of a rolled outline is explained by its
    // AISC size and not by auto_props.
    const bool rolled_outline = elastic && is_rolled_outline(p) &&
                                is_any_of(key, {"width", "depth", "flange_thickness", "web_thickness", "area", "inertia"});
    if (rolled || rolled_outline)
        return k + " follows aisc_size '" + typed_text(p, "aisc_size", "") + "' (" + value +
               "); choose another size, aisc_size=<size>, to change it";
    if (t == "round_casing_core" &&
        is_any_of(key, {"core_diameter", "core_wall", "core_depth", "core_bf", "core_tf", "core_tw"}))
        return k + " follows core_aisc_size '" + typed_text(p, "core_aisc_size", "") + "' (" + value +
               "); choose another size, core_aisc_size=<size>, to change it";
    if (elastic && (key == "aisc_family" || key == "aisc_size")) {
        // Shared start for both answers: a rolled outline restricts which families fit, while any
        // other outline does not use the AISC fields at all.
        const std::string head = k + " follows structural_shape '" + shape + "' (" + value + "): ";
        if (is_rolled_outline(p)) return head + "an AISC outline takes one of its families";
        // The outlines is_rolled_outline takes.
        return head + "only the AISC outlines use it; choose structural_shape=" +
               or_joined({"aisc_strong", "aisc_weak"}) + " to enter it";
    }
    if (elastic && is_any_of(key, {"area", "inertia", "inertia_bottom"}))
        return k + " follows the dimensions while auto_props is on (" + value + "); set auto_props=false to enter it";
    // Catches whatever is left for an elastic section, so the branches below are reached by other
    // types only.
    if (elastic) {
        const std::vector<std::string> outlines = outlines_using(key);
        std::string text = k + " follows structural_shape '" + shape + "' (" + value + "): that outline does not use it";
        // The advice is left out when no outline takes the field, as it would have no choice to
        // offer.
        if (!outlines.empty()) text += "; choose structural_shape=" + or_joined(outlines) + " to enter it";
        return text;
    }
    if (key == "strand_layout")
        return k + " follows strand_type '" + typed_text(p, "strand_type", "") +
               "': each row takes a size of that type and the area of its size in in\u00b2";
    // The first record that lists the key names the source field; a key found in none of them gets
    // the general sentence at the end.
    for (const ImportedFigures& f : IMPORTED_FIGURES())
        if (std::find(f.figures.begin(), f.figures.end(), key) != f.figures.end())
            return k + " follows " + std::string(f.source) + ": a changed " + std::string(f.source) +
                   " drops the figures stored for the one before";
    return k + " follows other fields of the section (" + value + ")";
}

}  // namespace kelvara::core::sections
