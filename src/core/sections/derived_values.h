// The values of a section that follow from another of its fields: the area
// and diameter of a catalogue bar from the bar size, the area of a custom
// bar from its diameter, the dimensions and properties of a rolled shape
// from its name, the dimensions an elastic outline does not use, and the
// figures an imported file stored for a bar, tie or strand choice that has
// since changed. The section editor shows them as it derives them; an edit
// through the command language derives them with derive_after_edit, so one
// change gives the same section whichever way it was made.
//
// Values are in the section's stored units: mm, mm², mm⁴ in "SI", in, in²,
// in⁴ otherwise.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/value.h"
#include "core/catalog/bar_lookup.h"
#include "core/project/records.h"
#include "core/steel_shapes/shape_table.h"

namespace kelvara::core::sections {

// Field keys with the values derived for them, in the order of writing.
using DerivedValues = std::vector<std::pair<std::string, double>>;

// --- Bars ----------------------------------------------------------------------

// Area and diameter of one bar of a size of the built-in or the custom
// catalogue; a sentinel gives 0.79 in² and 1 in. Throws ValueError for a
// name in neither catalogue.
std::pair<double, double> catalogue_bar_values(std::string_view size_key, std::string_view units,
                                               const catalog::BarLookup& bars);
// The area of a custom bar of that diameter (πd²/4).
double custom_bar_area(double diameter);

// The figures an imported file stored for a choice, which no longer hold
// once that choice changes.
struct ImportedFigures {
    std::string_view source;
    std::span<const std::string_view> figures;
};
std::span<const ImportedFigures> IMPORTED_FIGURES();

// --- Strands -------------------------------------------------------------------

// The strand size keys a strand type offers: the CFCC sizes for "cfcc",
// else the type's catalogue, in order.
std::vector<std::string> strand_size_keys(std::string_view strand_type);
// The CFCC_TABLE row whose diameter is nearest the number before the inch
// mark of a size text; nullopt when that is no number.
std::optional<std::size_t> cfcc_row_by_diameter(std::string_view size_text);
// The strand size a new strand type turns the stored one into: a size of
// another type by the same leading size, the nearest CFCC size by
// diameter, or the type's first size; nullopt when the stored size stays
// (one of the type's, or an imported size that matches nothing).
std::optional<Value> strand_size_for_type(std::string_view strand_type, const Value& stored);
// Gives every strand row (maps; other elements are skipped) a size of the
// strand type, the same size or the one with the nearest area, and that
// size's area in in²; `global` is the section's strand size.
void size_strand_rows(List& rows, std::string_view strand_type, const std::string& global);

// --- Rolled shapes -------------------------------------------------------------

// The shape a family and a stored name settle on: the stored name in its
// canonical form when the family lists it, else the family's first
// (heaviest) shape; the canonical stored name when the family has none.
std::string settled_shape_name(std::string_view family, std::string_view stored);
// Depth, flange width and thickness, web and wall thickness, area and
// inertia of a rolled-shape section type, to 4 decimals.
DerivedValues rolled_section_values(const steel_shapes::ShapeRecord& record, std::string_view units, bool strong);
// Width, depth, flange and web thickness, area and inertia of an elastic
// section with a rolled outline, to 4 decimals.
DerivedValues rolled_elastic_values(const steel_shapes::ShapeRecord& record, std::string_view units, bool strong);
// The core dimensions of a rolled core: diameter and wall of a pipe or
// round tube, else depth, flange width and thickness and web thickness.
DerivedValues rolled_core_values(const steel_shapes::ShapeRecord& record, std::string_view units,
                                 std::string_view family);

// --- Elastic outlines ----------------------------------------------------------

// The ten dimension fields of the elastic types, each with a "_bottom" twin.
inline constexpr std::array<std::string_view, 10> DIMENSION_FIELDS = {
    "diameter", "struct_diameter", "wall_thickness", "width", "depth",
    "flange_thickness", "web_thickness", "corner_radius", "stiffener_length", "stiffener_thickness",
};
// The bottom-end dimension fields.
inline constexpr std::array<std::string_view, 7> BOTTOM_FIELDS = {
    "width_bottom",  "depth_bottom",   "diameter_bottom",     "wall_thickness_bottom",
    "struct_diameter_bottom", "inertia_bottom", "plas_mom_cap_bottom",
};
// Structural shapes that are always prismatic: none of the bottom fields
// applies to them.
inline constexpr std::array<std::string_view, 7> PRISMATIC_SHAPES = {
    "h_strong", "h_weak", "aisc_strong", "aisc_weak", "c_strong", "t_weak", "box",
};
// Bottom fields that do not apply to a structural shape (one value holds
// along the whole section); empty for the shapes the table does not name.
std::span<const std::string_view> bottom_fields_not_used(std::string_view structural_shape);
// The dimension fields a structural shape uses; {"diameter"} for a shape the
// table does not name.
std::span<const std::string_view> shape_dimension_fields(std::string_view structural_shape);

// --- After an edit -------------------------------------------------------------

// Derives, in `section`, what the section editor derives from the fields
// that differ from `before` (the section's params before the edit, or the
// defaults of its type for a new section or a changed type): the bar area
// and diameter of a catalogue size (kept while the size and both stored
// values stay), the area of a custom bar from its diameter unless it is
// entered by hand, a single bundle for a new custom size, the rolled-shape
// values of a shape name, the unused dimensions of an elastic outline
// zeroed, and the imported figures of a changed choice dropped. A shape
// name the family does not list stays, with the values entered for it,
// unless the edit changed the family or no name is stored; then the
// family's first shape is taken. `above` says whether a section above
// exists whose bars a continued section takes.
// A bar size in neither catalogue is left with its stored values (the
// model check names it).
void derive_after_edit(Section& section, const Map& before, std::string_view units,
                       const catalog::CustomBarCatalog& custom, bool above);

}  // namespace kelvara::core::sections
