/*
 * Works out colours, marker shapes, marker positions, legend corners and tick texts by plain
 * arithmetic, with no widget and no kept state. Colours and shapes wrap round fixed tables, and
 * marker_positions takes its spacing from marker_step. corners_by_emptiness scales the points to a
 * unit square and ranks the corners by the points near them; emptiest_corner takes the first of
 * that ranking.
 */
#include "drawing/plots/series_rules.h"

#include <algorithm>
#include <cmath>

#include "core/base/numtext.h"
#include "drawing/common/palette.h"

namespace kelvara::drawing::plots {

std::string_view series_color(std::size_t position) {
    return common::SERIES_COLORS[position % common::SERIES_COLORS.size()];
}

Marker series_symbol(long long index) {
    // The size is made signed first, as an unsigned remainder would spoil negative indexes: -1 %
    // 10 is -1, plus 10 is 9, the last shape.
    const long long n = static_cast<long long>(SERIES_SYMBOLS.size());
    return SERIES_SYMBOLS[static_cast<std::size_t>(((index % n) + n) % n)];
}

std::size_t marker_step(std::size_t n) { return std::max<std::size_t>(1, n / MARKER_TARGET); }

std::vector<std::size_t> marker_positions(std::size_t n) {
    std::vector<std::size_t> out;
    const std::size_t step = marker_step(n);
    for (std::size_t i = 0; i < n; i += step) out.push_back(i);
    return out;
}

std::array<LegendCorner, 4> corners_by_emptiness(const std::vector<PlotPoint>& points, bool y_inverted) {
    std::array<LegendCorner, 4> order = {LegendCorner::right_top, LegendCorner::left_top, LegendCorner::right_bottom,
                                         LegendCorner::left_bottom};
    if (points.empty()) return order;
    double x0 = points.front().first, x1 = x0, y0 = points.front().second, y1 = y0;
    for (const auto& [x, y] : points) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    // Points that share one x (or y) have no extent; dividing by 1 then puts them all at 0 instead
    // of dividing by zero.
    const double sx = x1 - x0 != 0.0 ? x1 - x0 : 1.0;
    const double sy = y1 - y0 != 0.0 ? y1 - y0 : 1.0;
    // right-top, left-top, right-bottom, left-bottom
    std::array<std::size_t, 4> counts{};
    for (const auto& [x, y] : points) {
        const double u = (x - x0) / sx;
        double v = (y - y0) / sy;
        if (y_inverted) v = 1.0 - v;
        // Points in the middle bands (u between 0.45 and 0.55, v between 0.3 and 0.7) count for no
        // corner.
        const bool right = u >= 0.55, left = u <= 0.45, top = v >= 0.7, bottom = v <= 0.3;
        counts[0] += right && top;
        counts[1] += left && top;
        counts[2] += right && bottom;
        counts[3] += left && bottom;
    }
    // The enum value indexes counts, so LegendCorner must keep the order in which counts is
    // filled; the stable sort keeps ties in the starting order.
    std::stable_sort(order.begin(), order.end(), [&](LegendCorner a, LegendCorner b) {
        return counts[static_cast<std::size_t>(a)] < counts[static_cast<std::size_t>(b)];
    });
    return order;
}

LegendCorner emptiest_corner(const std::vector<PlotPoint>& points, bool y_inverted) {
    return corners_by_emptiness(points, y_inverted).front();
}

std::vector<std::string> plain_tick_texts(const std::vector<double>& values, const std::vector<std::string>& texts,
                                          double scale, double spacing) {
    const double step = spacing * scale;
    int decimals = 0;
    // A step of 0.002 gives 2.7, rounded up to 3 decimals; a step of 250 gives a negative number,
    // raised to 0.
    if (step > 0.0) decimals = std::max(0, static_cast<int>(std::ceil(-std::log10(step))));
    const std::string spec = "." + std::to_string(decimals) + "f";
    std::vector<std::string> out;
    const std::size_t n = std::min(values.size(), texts.size());
    for (std::size_t i = 0; i < n; ++i) {
        const double vs = values[i] * scale;
        const std::string& s = texts[i];
        const bool exponent_form = s.find_first_of("eE") != std::string::npos;
        const double mag = std::fabs(vs);
        if (exponent_form && (vs == 0.0 || (mag >= 1e-4 && mag < 1e15)))
            out.push_back(core::format_float(vs, spec));
        else
            out.push_back(s);
    }
    return out;
}

}  // namespace kelvara::drawing::plots
