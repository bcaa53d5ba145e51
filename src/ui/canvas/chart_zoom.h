// The zoom and pan of the result chart by the parts of its panels' fitted
// ranges they show (drawing::canvas::ChartRanges): each panel keeps its
// frame, the depth zooms in all of them alike, as their one depth axis
// numbers it, and the values in each.
#pragma once

#include <cstddef>
#include <optional>

#include "drawing/canvas/draw_input.h"

namespace kelvara::ui::canvas {

using drawing::canvas::ChartRanges;

// The least part of a range shown: zoomed in twenty times.
inline constexpr double LEAST_PART = 0.05;

// Where a zoom step stands: the panel under the pointer (none: no panel,
// as for the keys) and its place across that frame and down the frames, as
// fractions of a frame.
struct ZoomAnchor {
    std::optional<std::size_t> panel;
    double across = 0.5;
    double down = 0.5;
};

// The ranges of `panels` panels after a step that shows `factor` times
// less of each (above 1 in, below 1 out): the depth about the anchor's
// place down, the anchor's panel's values about its place across and
// every other panel's about its middle, so that the point under the
// pointer stays under it. No part grows beyond the whole range nor
// shrinks below LEAST_PART of it; a part at an end of its range stays
// within it.
ChartRanges zoom_ranges(const ChartRanges& ranges, std::size_t panels, double factor, const ZoomAnchor& at);

// The ranges moved by fractions of a frame (across positive to the right,
// down positive downwards), of the part each shows, held within the whole.
ChartRanges pan_ranges(const ChartRanges& ranges, std::size_t panels, double across, double down);

// Every part is its whole range: the chart as fitted.
bool whole_ranges(const ChartRanges& ranges);

}  // namespace kelvara::ui::canvas
