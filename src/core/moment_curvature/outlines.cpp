/*
 * Builds fibre sections for three outlines: rectangle, circle and chamfered square. Each builder
 * fills the fields with the depth, a function giving the width at depth d, the bars and
 * closed-form gross properties, then moves them into a FiberSection. The width functions capture
 * their dimensions by value, so they stay valid after the builder returns.
 */
#include "core/moment_curvature/outlines.h"

#include <cmath>
#include <numbers>

#include "core/moment_curvature/pyops.h"
#include "core/moment_curvature/util.h"

namespace kelvara::core::moment_curvature {

FiberSection rect_section(double width, double depth, std::vector<BarEntry> bars) {
    FiberSectionFields f;
    f.h = depth;
    f.width_of = WidthFn([width](double) { return width; });
    f.bars = std::move(bars);
    f.gross_I = (width * power(depth, 3.0)) / 12.0;
    f.c_tens = depth / 2.0;
    f.Ag = width * depth;
    return FiberSection(std::move(f));
}

FiberSection circ_section(double diameter, std::vector<BarEntry> bars) {
    const double R = diameter / 2.0;
    FiberSectionFields f;
    f.h = diameter;
    f.width_of = WidthFn([R](double d) {
        const double y = R - d;
        // Half-chord squared: R = 200 and d = 40 give 40000 - 25600 = 14400, a width of 240.
        // Depths outside the circle make it negative and yield zero width.
        const double v = (R * R) - (y * y);
        return v > 0 ? 2.0 * std::sqrt(v) : 0.0;
    });
    f.width_of.circles = {{R, R, 1.0}};
    f.bars = std::move(bars);
    f.gross_I = (std::numbers::pi * power(R, 4.0)) / 4.0;
    f.c_tens = R;
    f.Ag = std::numbers::pi * power(R, 2.0);
    return FiberSection(std::move(f));
}

FiberSection chamfered_square_section(double w, std::optional<double> chamfer, std::vector<BarEntry> bars) {
    // A missing, zero or negative chamfer ends up as 0, a plain square.
    const double given = (chamfer && *chamfer != 0.0) ? *chamfer : 0.0;
    const double c = py_max(given, 0.0);
    FiberSectionFields f;
    f.h = w;
    f.width_of = WidthFn([w, c](double d) {
        if (c <= 0) return w;
        // With w = 400 and c = 50, depth 20 gives 400 - 60 = 340; the far edge mirrors this.
        if (d < c) return py_max(w - 2.0 * (c - d), 0.0);
        if (d > w - c) return py_max(w - 2.0 * (c - (w - d)), 0.0);
        return w;
    });
    f.bars = std::move(bars);
    // Full square less four corner triangles, each with its own inertia plus its area times the
    // squared distance from its centroid to mid-depth.
    f.gross_I = power(w, 4.0) / 12.0 -
                4.0 * (power(c, 4.0) / 36.0 + ((c * c) / 2.0) * power(w / 2.0 - c / 3.0, 2.0));
    f.c_tens = w / 2.0;
    f.Ag = (w * w) - ((2.0 * c) * c);
    return FiberSection(std::move(f));
}

}  // namespace kelvara::core::moment_curvature
