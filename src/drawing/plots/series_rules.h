// The rules of the plot kit that need no widget: which colour and marker
// shape a series takes by its position, how many markers a long series
// keeps, which corner of the data area the legend goes to, and how tick
// numbers are written. The plot widgets apply them (plot_style.h,
// series_plot.h).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvara::drawing::plots {

// The ten marker shapes in turn: triangle down, triangle up, square,
// diamond, circle, pentagon, hexagon, star, diagonal cross, plus.
enum class Marker { triangle_down, triangle_up, square, diamond, circle, pentagon, hexagon, star, cross, plus };
inline constexpr std::array<Marker, 10> SERIES_SYMBOLS = {
    Marker::triangle_down, Marker::triangle_up, Marker::square, Marker::diamond, Marker::circle,
    Marker::pentagon,      Marker::hexagon,     Marker::star,   Marker::cross,   Marker::plus,
};
// The number of markers aimed for along one curve.
inline constexpr std::size_t MARKER_TARGET = 26;

// The palette colour ("#RRGGBB") of the series at a position, counting series
// without points too.
std::string_view series_color(std::size_t position);
// The marker shape at an index; negative indexes count from the end (-1 is
// the plus).
Marker series_symbol(long long index);

// Every how many points a curve of n points carries a marker: 1 up to 51
// points, then n / 26 (rounded down), so a thinned curve keeps 26 to 51.
std::size_t marker_step(std::size_t n);
// The indexes of the points that carry a marker: 0, step, 2·step, ... below n.
std::vector<std::size_t> marker_positions(std::size_t n);

enum class LegendCorner { right_top, left_top, right_bottom, left_bottom };
using PlotPoint = std::pair<double, double>;
// The corner of the data area holding the fewest points, the extent of the
// points (not the axis range) mapped to 0..1 in both directions; with the
// y axis inverted the smallest y values count as top. Ties go to the first
// of right-top, left-top, right-bottom, left-bottom; no points gives right-top.
LegendCorner emptiest_corner(const std::vector<PlotPoint>& points, bool y_inverted);
// The four corners from the emptiest to the fullest by the same count, ties
// in the same order; the first is emptiest_corner's.
std::array<LegendCorner, 4> corners_by_emptiness(const std::vector<PlotPoint>& points, bool y_inverted);

// Tick texts as the charts show them: a text the widget wrote in exponent
// form is written as a plain decimal with as many decimals as the tick
// spacing needs, when its value (times the display scale) is 0 or at least
// 1e-4 and below 1e15 in magnitude; other texts stay. Pairs beyond the
// shorter list are dropped.
std::vector<std::string> plain_tick_texts(const std::vector<double>& values, const std::vector<std::string>& texts,
                                          double scale, double spacing);

}  // namespace kelvara::drawing::plots
