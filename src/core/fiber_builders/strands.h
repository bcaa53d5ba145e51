// Strands of prestressed sections: positions on a square, the size of a
// manual strand row, the slice ripple of a strand's line of action, and the
// prestressed fibre builder.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/value.h"
#include "core/fiber_builders/model.h"
#include "core/project/records.h"

namespace kelvara::core::fiber_builders {

// n strand centres (x, y) on a square of half-side `half`: corners first
// from bottom-left, counter-clockwise; fewer than four on the inscribed circle.
std::vector<std::pair<double, double>> square_strand_xy(std::int64_t n, double half, bool weak = false);

namespace detail {
// (area, diameter) in base units of one manual strand row's size, or
// nullopt when it cannot be resolved or is not positive.
std::optional<std::pair<double, double>> manual_strand_area_dia(const Value& strand_type, const Value& size_keys,
                                                              std::string_view units);

// Signed area of a circle of radius r between its centre line and the cut at t.
double circle_segment_area(double t, double r);
// How far the slice-quantised centroid of a circle lies from its centre.
double slice_ripple_shift(double dc, double r, double slice_thickness);

// The fibre model of a prestressed section. ValueError for a strand type
// the strand table does not know; SectionError for a void too large.
FiberModel ps_section_to_fiber(const Section& section, std::string_view units);
}  // namespace detail

}  // namespace kelvara::core::fiber_builders
