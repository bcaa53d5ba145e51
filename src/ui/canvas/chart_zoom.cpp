/*
 * Computes which fraction of each fitted range shows after a zoom or pan. Both steps bring the
 * value parts to the panel count and pass each new part through held, which keeps it within 0 to
 * 1. No state is kept: the caller gets new ranges back.
 */
#include "ui/canvas/chart_zoom.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kelvara::ui::canvas {

namespace {

using Part = std::pair<double, double>;

Part held(double a, double width) {
    // Width is bounded first, so 1.0 - width cannot be negative and the next clamp's limits stay
    // in order.
    width = std::clamp(width, LEAST_PART, 1.0);
    a = std::clamp(a, 0.0, 1.0 - width);
    return {a, a + width};
}

Part zoomed(Part part, double factor, double at) {
    const double width = part.second - part.first;
    const double point = part.first + at * width;
    const double next = std::clamp(width / factor, LEAST_PART, 1.0);
    // The anchor keeps its place: 0 to 1 zoomed by 2 at 0.25 gives 0.125 to 0.625, with 0.25 still
    // a quarter along.
    return held(point - at * next, next);
}

// Where in a part the anchor stands, from its start (0) to its end (1); an
// anchor worked out over a panel of no size is not a number and stands in
// the middle.
double within(double at) { return std::isfinite(at) ? std::clamp(at, 0.0, 1.0) : 0.5; }

std::vector<Part> values_of(const ChartRanges& ranges, std::size_t panels) {
    std::vector<Part> values = ranges.values;
    values.resize(panels, Part{0.0, 1.0});
    return values;
}

}  // namespace

ChartRanges zoom_ranges(const ChartRanges& ranges, std::size_t panels, double factor, const ZoomAnchor& at) {
    // Written as a negation so that NaN is refused too.
    if (!(factor > 0.0) || !std::isfinite(factor)) return ranges;
    ChartRanges out;
    out.depth = zoomed(ranges.depth, factor, within(at.down));
    out.values = values_of(ranges, panels);
    for (std::size_t i = 0; i < panels; ++i) {
        const double across = at.panel == i ? within(at.across) : 0.5;
        out.values[i] = zoomed(out.values[i], factor, across);
    }
    return out;
}

ChartRanges pan_ranges(const ChartRanges& ranges, std::size_t panels, double across, double down) {
    if (!std::isfinite(across) || !std::isfinite(down)) return ranges;
    ChartRanges out;
    const auto moved = [](Part part, double by) {
        const double width = part.second - part.first;
        // Scaled by the part's width: half a frame over a part 0.2 wide moves it 0.1.
        return held(part.first + by * width, width);
    };
    out.depth = moved(ranges.depth, down);
    out.values = values_of(ranges, panels);
    for (Part& part : out.values) part = moved(part, across);
    return out;
}

bool whole_ranges(const ChartRanges& ranges) {
    const auto whole = [](const Part& p) { return p.first <= 0.0 && p.second >= 1.0; };
    return whole(ranges.depth) && std::all_of(ranges.values.begin(), ranges.values.end(), whole);
}

}  // namespace kelvara::ui::canvas
