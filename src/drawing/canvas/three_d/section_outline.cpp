/*
 * Turns section parameters and spans into point rings for the loft, and merges projected wall
 * quads into silhouettes. A bore is built by shrinking the outer spans and passing them back
 * through the outline builder, so hollow and outer walls share its point order. The winding
 * helpers work later, on screen polygons, and keep no state between calls.
 */
#include "drawing/canvas/three_d/section_outline.h"

#include <cmath>
#include <numbers>

#include "core/base/lenient.h"
#include "drawing/canvas/section_geometry.h"

namespace kelvara::drawing::canvas::three_d {

// The sign is not checked: a negative size comes back as it is, so callers test for it themselves.
double size_param(const core::Map& params, std::string_view key) {
    const core::Value* v = params.get(key);
    if (core::is_blank(v)) return 0.0;
    const std::optional<double> x = core::number_of(*v, core::TooLarge::unreadable);
    return x && std::isfinite(*x) ? *x : 0.0;
}

std::vector<QPointF> section_outline(std::string_view shape, double lx, double ly, double tf, double tw, bool weak) {
    constexpr double pi = std::numbers::pi;
    if (shape == "round" || shape == "pipe") {
        std::vector<QPointF> pts;
        pts.reserve(CIRCLE_POINTS);
        for (int i = 0; i < CIRCLE_POINTS; ++i) {
            // The start point is not repeated at the end, because the loft joins the last point to
            // the first by index.
            const double t = 2 * pi * i / CIRCLE_POINTS;
            pts.emplace_back(lx / 2 * std::cos(t), ly / 2 * std::sin(t));
        }
        return pts;
    }
    if (shape == "octagon") {
        const double a0 = pi / 8;
        // Moves the corners out so that the flats, not the corners, lie at half the span: with lx
        // = 10 the first corner has x = 5 × 1.082 × cos 22.5° = 5.
        const double kr = 1.0 / std::cos(a0);
        std::vector<QPointF> pts;
        pts.reserve(8);
        for (int i = 0; i < 8; ++i) {
            const double t = a0 + 2 * pi * i / 8;
            pts.emplace_back(lx / 2 * kr * std::cos(t), ly / 2 * kr * std::sin(t));
        }
        return pts;
    }
    return world_outline(shape, lx, ly, weak, tf, tw);
}

std::optional<std::vector<QPointF>> section_bore(std::string_view shape, double lx, double ly, const core::Map& params,
                                                 const SectionScale& scale) {
    if (shape == "box") {
        const double sk = scale.to_m * scale.width_px * scale.boost;
        const double tf = size_param(params, "flange_thickness") * sk;
        const double tw = size_param(params, "web_thickness") * sk;
        const double ix = lx - 2 * tf;
        const double iy = ly - 2 * tw;
        if (tf <= 0 || tw <= 0 || ix <= 0 || iy <= 0) return std::nullopt;
        return section_outline("rect", ix, iy);
    }
    if (shape != "pipe") return std::nullopt;
    const double t = scale.of(size_param(params, "wall_thickness"));
    if (t <= 0) return std::nullopt;
    // The wall comes off both sides: a span of 20 with t = 2 leaves a bore of 16.
    const double ix = lx - 2 * t;
    const double iy = ly - 2 * t;
    if (ix <= 0 || iy <= 0) return std::nullopt;
    return section_outline("pipe", ix, iy);
}

double shoelace(const QPolygonF& poly) {
    double sum = 0.0;
    const qsizetype n = poly.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF& a = poly[i];
        // The modulo closes the ring; an empty polygon skips the loop and sums to 0. The unit
        // square (0,0), (1,0), (1,1), (0,1) gives 2.
        const QPointF& b = poly[(i + 1) % n];
        sum += a.x() * b.y() - b.x() * a.y();
    }
    return sum;
}

void add_wound(QPainterPath& path, const QPolygonF& poly) {
    // A zero sum, as for a wall seen edge-on, keeps its point order.
    if (shoelace(poly) < 0) {
        const QPolygonF reversed(poly.rbegin(), poly.rend());
        path.addPolygon(reversed);
    } else {
        path.addPolygon(poly);
    }
    path.closeSubpath();
}

QPainterPath wound_subpath(const QPolygonF& poly) {
    QPainterPath path;
    add_wound(path, poly);
    return path;
}

}  // namespace kelvara::drawing::canvas::three_d
