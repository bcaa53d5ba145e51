// Nice tick steps, tick lists and the fine grid between labelled ticks for
// the axes of the result panels; free of units.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <QPen>

class QGraphicsScene;

namespace kelvara::drawing::canvas {

// The smallest 1, 2 or 5 times a power of ten not below span / target;
// 1.0 for a span that is not a positive finite number.
double nice_step(double span, double target = 5);

// The multiples of the nice step inside [vmin, vmax] (and up to a millionth
// of a step above it), by repeated addition, at most 40; a value within
// 1e-9 steps of zero is exactly 0.0.
std::vector<double> axis_ticks(double vmin, double vmax, double n_target);

// Unlabelled lines between and beyond the labelled ticks, `parts` per
// interval, from a to b across the axis: vertical lines when `vertical`.
// Lines closer than 0.05 fine steps to a tick, or outside `bounds` along
// the axis, are left out; at most 400 candidates are visited.
void add_fine_grid(QGraphicsScene& scene, const std::vector<double>& ticks, const std::function<double(double)>& to_px,
                   double a, double b, bool vertical, const QPen& pen, std::pair<double, double> bounds,
                   int parts = 5);

}  // namespace kelvara::drawing::canvas
