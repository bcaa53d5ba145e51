// Area and moment of inertia of the elastic section types, computed from
// their outline (`structural_shape`) and dimensions, and written into a
// section when its `auto_props` option is on.
//
// Dimensions are in the project's small-length unit (mm or in); area and
// inertia come out in its square and fourth power, unrounded.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/value.h"
#include "core/project/records.h"

namespace kelvara::core::sections {

// Outlines that have no bottom dimensions and are always prismatic.
const std::vector<std::string>& ELASTIC_SHAPES_WITHOUT_BOTTOM();
bool elastic_shape_without_bottom(std::string_view shape);

// (area, inertia) of an outline with the dimensions in p, or nullopt for an
// outline without a formula and for a C, T or box outline whose width, depth,
// flange or web thickness is not positive. Unreadable dimensions count as 0.
std::optional<std::pair<double, double>> auto_elastic_properties(std::string_view shape, const Map& p);

// Writes `area`, `inertia` and `inertia_bottom` (0.0 for a prismatic
// section) into an elastic section whose area and inertia are computed;
// returns false and changes nothing otherwise.
bool apply_elastic_properties(Section& section);

}  // namespace kelvara::core::sections
