// The cross-sections of the 3D pile: the outline of a section in its plane
// (dx along the load, dy across it, scene units), the bore of a pipe or a
// box, and a screen quad wound one way for a section's silhouette. The
// outline's point count depends on the shape alone, so the top and the
// bottom outline of a section, tapered or not, and its bore pair up point
// by point into the side quads of the loft.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>

#include "core/base/value.h"

namespace kelvara::drawing::canvas::three_d {

// Points on the outline of a round section or a pipe.
inline constexpr int CIRCLE_POINTS = 64;

// Section dimensions to scene units: a dimension v (mm in SI, in in US) is
// drawn v × to_m × width_px × boost, multiplied in that order.
struct SectionScale {
    double to_m = 0.001;
    double width_px = 12.0;
    double boost = 1.0;
    double of(double v) const { return v * to_m * width_px * boost; }
};

// A section parameter as a number for the drawing: missing, blank, a text
// that is no number and a value that is no finite number all read as 0,
// "not given", as the 2D view and the previews read them.
double size_param(const core::Map& params, std::string_view key);

// The outline of shape with spans lx along the load and ly across it:
// round and pipe a 64-point ellipse from +x towards +y, octagon 8 points
// with its flats lx and ly apart, any other the profile outline with
// flange and web thicknesses tf and tw (0 or less: the default share of the
// smaller span), turned by the weak-axis flag.
std::vector<QPointF> section_outline(std::string_view shape, double lx, double ly, double tf = 0.0, double tw = 0.0,
                                     bool weak = false);

// The bore of a pipe (its wall thickness) or a box (flange thickness off
// the span along x, web thickness off the span across it), for outer spans
// lx and ly in scene units; none for every other shape, for a thickness
// not given and for a wall that leaves no bore: the section is drawn solid.
std::optional<std::vector<QPointF>> section_bore(std::string_view shape, double lx, double ly, const core::Map& params,
                                                 const SectionScale& scale);

// Twice the signed area of the polygon in scene coordinates.
double shoelace(const QPolygonF& poly);
// The polygon as one closed subpath of non-negative shoelace sum: reversed
// when its sum is negative. With all quads of a silhouette wound one way,
// the front and back walls that overlap on screen add up under the winding
// rule instead of cancelling into an empty ring.
QPainterPath wound_subpath(const QPolygonF& poly);
// Adds that subpath to path.
void add_wound(QPainterPath& path, const QPolygonF& poly);

}  // namespace kelvara::drawing::canvas::three_d
