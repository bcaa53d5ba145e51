// Slice geometry of a fibre section: band areas of width functions and
// circles, the per-section area triple, the slices of spread bars and
// strands, the confined slice table and the bar groups of manual layouts.
//
// Slice grid: t = h / nslices; slice j spans [j*t, (j+1)*t] and is centred
// at (j + 0.5)*t. Every routine that takes a slice count refuses one below 1
// with a ValueError. Cached results are shared and read-only.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "core/moment_curvature/records.h"
#include "core/moment_curvature/switches.h"

namespace kelvara::core::moment_curvature {

// --- Band areas ---------------------------------------------------------------

// Band areas of one width function: exact circle bands when it carries
// circles, else the k-point midpoint rule per band (split at inner break
// depths), each band an exactly rounded sum of its positive widths.
std::vector<double> band_areas(const WidthFn& wof, double h, int nslices, int k = AREA_SUBSLICES);

namespace detail {
// Exact area of one circle in every band of the grid; parts above depth 0
// or below h are lost. ValueError unless radius > 0 and h is not zero.
std::vector<double> circle_band_areas(double center, double radius, double h, int nslices);
}  // namespace detail

// The section's concrete, core and tube band areas for a slice count,
// computed once and kept in the section's area_cache.
std::shared_ptr<const AreaTriple> slice_areas(const FiberSection& sec, int nslices);

// --- Bars and strands -------------------------------------------------------------

namespace detail {
// The section's bars are spread over the slices (groups of manual_bar_areas).
bool bar_slicing_active(const FiberSection& sec);
// This bar entry of a prestressed section is spread through ps_bar_slices.
bool ps_bar_sliced(const FiberSection& sec, const BarMaterial& sm);
// The slice lists of every bars entry, cached per section and slice count.
std::shared_ptr<const PsBarSlices> all_ps_bar_slices(const FiberSection& sec, int nslices);
// The slice list of entry ib.
SliceList ps_bar_slices(const FiberSection& sec, std::size_t ib, int nslices);
// Centres of the top and bottom slices of the fixed 100-slice grid that cut
// the circle of a strand of this area stored at depth d_bar.
std::pair<double, double> strand_slice_extreme_depths(const FiberSection& sec, double area, double d_bar);
}  // namespace detail

// --- Confined core --------------------------------------------------------------

namespace detail {
bool confined_slicing_active(const FiberSection& sec);
// The confined slice table (rows and bar groups), cached per slice count.
std::shared_ptr<const ConfinedTable> confined_table(const FiberSection& sec, int nslices);
// (gross areas, core areas) of a round confined section.
std::pair<std::vector<double>, std::vector<double>> round_confined_core(const FiberSection& sec, int nslices);
}  // namespace detail

// --- Manual bar layouts -----------------------------------------------------------

namespace detail {
// (bar-free copy, groups) of a section whose bars are spread over the
// slices, cached per slice count.
std::shared_ptr<const ManualBars> manual_bar_areas(const FiberSection& sec, int nslices);
}  // namespace detail

}  // namespace kelvara::core::moment_curvature
