// Reinforcement of a section as the dimension checks see it: the size of
// one bar and one strand in base units, and the counts of bar positions and
// strands, found without placing any bar or strand.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "core/base/value.h"
#include "core/project/records.h"

namespace kelvara::core::section_props {

// Diameter and area of one longitudinal bar in base units (m, m² or in, in²):
// a bar of the user's custom catalogue first, then the values entered, then
// the catalogue size (default "US Std. #8"). Unreadable entries and unknown
// bar names throw the invalid-value error of their reading.
double bar_dia_base(const Map& p, std::string_view units);
double bar_area_base(const Map& p, std::string_view units);

namespace detail {
// An inch size written as a decimal, a fraction or a mixed number ("1-1/4"),
// with an optional trailing inch mark; 0.0 when it does not read.
double parse_frac(std::string_view s);
}  // namespace detail

// (area, diameter) of one strand in base units from the strand size text
// and type; the diameter from the size's first word, else from the area.
// Errors of the catalogue reading pass through.
std::pair<double, double> strand_props(const Value& strand_size, std::string_view units,
                                        const Value& strand_type = Value());

// Bar positions of a reinforced-concrete section (a bundle is one position);
// 0 for other types, plain concrete and any unreadable count.
std::int64_t bar_count(const Section& section);

namespace detail {
// Bars of the second concentric ring of a circular concrete section.
std::int64_t second_ring_count(std::string_view type_key, const Map& p);
}  // namespace detail

// Prestressing strands of a prestressed section; 0 for other types.
std::int64_t strand_count(const Section& section);

namespace detail {
// Nominal diameter of one strand in the base length unit, or nullopt when it
// cannot be read.
std::optional<double> strand_dia_base(const Map& p, std::string_view units);
}  // namespace detail

}  // namespace kelvara::core::section_props
