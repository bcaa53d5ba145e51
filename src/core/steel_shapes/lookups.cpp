// The look-ups of the shape table and the shape record they answer.
#include <string>

#include "core/base/numtext.h"
#include "core/steel_shapes/shape_table.h"

namespace kelvara::core::steel_shapes {

namespace {

// An empty, absent or unreadable cell is 0.0; each cell on its own.
double number_at(const Row& row, const std::string& column) {
    const std::string* cell = row.find(column);
    if (!cell || cell->empty()) return 0.0;
    const auto v = parse_float(*cell);
    return v ? *v : 0.0;
}

// The suffix picks the unit system's columns: "" reads Ix, "_si" reads Ix_si. The values are set
// by position, so their order must match the fields of ShapeValues.
ShapeValues values_of(const Row& row, const std::string& suffix) {
    return ShapeValues{number_at(row, "A" + suffix),  number_at(row, "d" + suffix),
                       number_at(row, "bf" + suffix), number_at(row, "tf" + suffix),
                       number_at(row, "tw" + suffix), number_at(row, "Ix" + suffix),
                       number_at(row, "Iy" + suffix), number_at(row, "t" + suffix)};
}

std::string cell_or_empty(const Row& row, std::string_view column) {
    const std::string* cell = row.find(column);
    return cell ? *cell : std::string();
}

Map values_map(const ShapeValues& v) {
    return Map{{"A", v.A}, {"d", v.d}, {"bf", v.bf}, {"tf", v.tf},
               {"tw", v.tw}, {"Ix", v.Ix}, {"Iy", v.Iy}, {"t", v.t}};
}

}  // namespace

// The US values sit at the top level and the metric ones in a nested map, because both sets use
// the same keys.
Value ShapeRecord::to_value() const {
    Map m = values_map(us);
    m.set("si", values_map(si));
    m.set("edi", edi);
    m.set("label", label);
    m.set("family", family);
    return m;
}

std::vector<std::string> families() { return {FAMILIES.begin(), FAMILIES.end()}; }

// Nothing is sorted here: names come in file order, so the order callers see is the file's. A
// matching row with neither edi nor label makes shape_name throw KeyError.
std::vector<std::string> shapes_for(std::string_view family) {
    const auto rows = detail::shape_rows();
    std::vector<std::string> names;
    for (const Row& row : *rows)
        if (const std::string* f = row.find("family"); f && *f == family) names.push_back(shape_name(row));
    return names;
}

// A miss looks the same as a name that is already canonical; get() tells the two apart.
std::string canonical_name(std::string_view name) {
    const Row* row = detail::name_index()->find(name);
    return row ? shape_name(*row) : std::string(name);
}

std::optional<ShapeRecord> get(std::string_view label) {
    // Held until the record is built, since row points into rows that the index keeps alive; the
    // record itself owns copies.
    const auto db = detail::name_index();
    const Row* row = db->find(label);
    if (!row) return std::nullopt;
    return ShapeRecord{values_of(*row, ""), values_of(*row, "_si"), shape_name(*row),
                       cell_or_empty(*row, "label"), cell_or_empty(*row, "family")};
}

// The number 0 is false too, so it gives empty text, not "0".
std::string lookup_text(const Value& v) { return truthy(v) ? str(v) : std::string(); }

}  // namespace kelvara::core::steel_shapes
