/*
 * Computes round-number tick positions for an axis and draws the unlabelled lines between them.
 * axis_ticks spaces its values by nice_step; add_fine_grid takes such a rising list, derives a
 * finer spacing from it and maps each value to pixels through to_px.
 */
#include "drawing/canvas/axis_ticks.h"

#include <algorithm>
#include <cmath>

#include <QGraphicsScene>

namespace kelvara::drawing::canvas {

double nice_step(double span, double target) {
    // Written as a negation so that a NaN span also gives 1.0.
    if (!(span > 0) || std::isinf(span)) return 1.0;
    const double rough = span / std::max(1.0, target);
    const double exponent = rough > 0 ? std::floor(std::log10(rough)) : 0.0;
    const double base = std::pow(10.0, exponent);
    // A span of 37 with target 5 gives rough 7.4 and base 1, so the step is 10.
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (rough <= m * base) return m * base;
    return 10.0 * base;
}

std::vector<double> axis_ticks(double vmin, double vmax, double n_target) {
    const double step = nice_step(vmax - vmin, n_target);
    std::vector<double> out;
    double v = std::ceil(vmin / step) * step;
    while (v <= vmax + step * 1e-6 && out.size() < 40) {
        out.push_back(std::fabs(v) < step * 1e-9 ? 0.0 : v);
        v += step;
    }
    return out;
}

void add_fine_grid(QGraphicsScene& scene, const std::vector<double>& ticks, const std::function<double(double)>& to_px,
                   double a, double b, bool vertical, const QPen& pen, std::pair<double, double> bounds, int parts) {
    if (ticks.size() < 2) return;
    const double fine = ((ticks.back() - ticks.front()) / static_cast<double>(ticks.size() - 1)) / parts;
    if (!(fine > 0)) return;
    const auto [lo, hi] = bounds;
    // With 5 parts, four fine lines are tried beyond each end tick; bounds then drops those off
    // the axis.
    double v = ticks.front() - fine * (parts - 1);
    const double end = ticks.back() + fine * (parts - 1);
    int visited = 0;
    while (v <= end + 1e-9 && visited < 400) {
        ++visited;
        const double candidate = v;
        // Advanced before the skips below, so that a continue cannot stall the loop.
        v += fine;
        const bool on_tick =
            std::any_of(ticks.begin(), ticks.end(), [&](double t) { return std::fabs(candidate - t) < 0.05 * fine; });
        if (on_tick) continue;
        const double u = to_px(candidate);
        if (u < lo - 1e-9 || u > hi + 1e-9) continue;
        if (vertical) {
            scene.addLine(QLineF(u, a, u, b), pen);
        } else {
            scene.addLine(QLineF(a, u, b, u), pen);
        }
    }
}

}  // namespace kelvara::drawing::canvas
