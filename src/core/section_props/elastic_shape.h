// Which shape an elastic section has (an imported shape code may still be in
// force), whether its p-y width may be replaced by the equivalent diameter
// and which diameter that is, and the strength of deformed prestressing bars.
#pragma once

#include <optional>
#include <string>

#include "core/base/value.h"
#include "core/project/records.h"

namespace kelvara::core::section_props {

// The shape code 1 to 9 of an imported elastic section while it is still in
// force: the stored shape is empty or the code's own shape. nullopt for no
// code, an unreadable one, one outside 1..9, or a shape chosen after import.
std::optional<int> elastic_code_in_force(const Map& p);

namespace detail {
// The shape name in force: the code's shape, else the stored
// `structural_shape` text ("" when it is missing or empty).
std::string elastic_shape_name(const Map& p);
}  // namespace detail

// True when the equivalent p-y diameter may replace the section's width.
bool eq_diameter_applies(const Section& section);

namespace detail {
// The equivalent diameter at a position (0 top, 1 bottom) in the stored
// length unit; 0.0 when none is entered or it does not read.
double eq_diameter_at(const Section& section, double frac);
}  // namespace detail

// Strength in ksi of a deformed prestressing bar under the current rules;
// 150.0 when its size index is unknown or unreadable.
double fy_deformed_2026(const Map& p);

}  // namespace kelvara::core::section_props
