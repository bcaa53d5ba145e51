// Bar layouts of reinforced sections: the manual table, the perimeter grid,
// the circle (and its second ring), the slice placement of a single bar,
// the settling of bars that stick out of the concrete, and the bar-centre
// shifts. Depths are measured from the compression face, in base units.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/base/value.h"
#include "core/moment_curvature/records.h"

namespace kelvara::core::fiber_builders {

using moment_curvature::BarEntry;
using moment_curvature::MaterialPtr;
using Bars = std::vector<BarEntry>;

namespace detail {
// The bar records of the manual table `rebar_layout`, in table order.
Bars manual_rebar_bars(const Map& p, std::string_view units, double h, const MaterialPtr& steel);

// The perimeter grid: nx bars on the top and bottom faces, ny on the sides
// (corners included); `a_bar` is the area of one position.
Bars grid_perimeter_bars(double w, double h, double cover, double d_bar, double nx, double ny, double a_bar,
                      double off, const MaterialPtr& steel, int bundle = 1);

// nb positions on a ring of radius r_ring, the first on the horizontal axis.
Bars circle_bars(double dim, double r_ring, std::int64_t nb, double a_bar, double off, const MaterialPtr& steel,
                  int bundle = 1, double d_bar = 0.0);

// The centre depth of the slice holding the first of the bar's two edges
// that lies in the section (the upper edge first when `top_end`), or nullopt.
// ns of 0 or nullopt means the concrete slice count.
std::optional<double> bar_edge_slice_depth(double d, double r, double h, bool top_end = true,
                                  std::optional<int> ns = std::nullopt);

// The second, inner ring of a round section's circle pattern (may be none).
Bars second_ring_bars(const Map& p, std::string_view units, double D, double r_outer, double a_single, double off,
                   const MaterialPtr& steel, int bundle_n, double d_bar);
}  // namespace detail

// The bars kept (in order) and then those relocated to a neighbour's slice;
// `dropped` counts the bars that could be neither.
struct Settled {
    Bars bars;
    std::int64_t dropped = 0;
};

namespace detail {
Settled drop_protruding_bars(const Bars& bars, double d_bar, double h, double off = 0.0);

// Indices into `post` of the records whose depth is none of `prerun`'s.
std::vector<long long> moved_bar_indices(const Bars& prerun, const Bars& post);

// Shift of each bar's equal-area circle toward the compression face.
std::vector<double> nominal_bar_shifts(std::optional<double> d_nom, const std::vector<double>& single_areas);
std::vector<double> manual_bar_shifts(const Map& p, std::string_view units, const std::vector<double>& single_areas);
}  // namespace detail

}  // namespace kelvara::core::fiber_builders
