// Plastic moment capacity of sections along the pile. An elastic section
// with a capacity keeps the yield stress that its top capacity fixes, so
// along a taper the capacity follows the section modulus; only the shape
// without dimensions ("general") runs linearly to its bottom capacity.
// Steel sections have fy·Z. Positive infinity means no capacity.
// The capacity at a depth, mcap_at_depth, is with the other depth queries
// in depth_queries.h.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "core/base/value.h"
#include "core/project/records.h"

namespace kelvara::core::section_props {

// (top, bottom) capacities as entered, for display; (inf, inf) for none.
std::pair<double, double> entered_end_mcaps(const Section& section);

namespace detail {
// S(frac)/S(0) of a rectangular, circular, pipe or embedded-pole elastic
// shape, or nullopt for other shapes and missing dimensions.
std::optional<double> taper_capacity_ratio(const Map& p, std::string_view shape, double frac);
}  // namespace detail

}  // namespace kelvara::core::section_props
