// The three load families along the pile: distributed loads and soil
// movement drawn to scale within their family (the largest magnitude gets
// 0.86 of the reference length), concentrated loads at fixed sizes.
#include <algorithm>
#include <cmath>

#include <QGraphicsScene>
#include <QPolygonF>

#include "drawing/canvas/glyphs.h"
#include "drawing/canvas/loads.h"
#include "drawing/canvas/materials.h"

namespace kelvara::drawing::canvas::detail {

namespace {

bool finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// A record holding a value that is no finite number (a damaged file) is
// left out of the drawing and of its family's scale, rather than drawn at
// undefined positions or flattening every other glyph of the family.
bool finite_segment(const core::DistLoadSegment& s) { return finite({s.x_top, s.w_top, s.x_bottom, s.w_bottom}); }

// The linear load of one segment and the outline drawn for it. It holds references, so painter and
// record must outlive it; x_top and x_bottom must differ and maximum must be above zero, since
// both are divided by.
class Segment {
public:
    Segment(const LoadPainter& paint, const core::DistLoadSegment& seg, double maximum)
        : paint_(paint), seg_(seg), maximum_(maximum) {}

    double intensity(double depth) const {
        return seg_.w_top + (depth - seg_.x_top) / (seg_.x_bottom - seg_.x_top) * (seg_.w_bottom - seg_.w_top);
    }
    // The outline point lies on the side the load comes from, starting at the contact distance.
    // With contact 9, extent 40, maximum 50 and intensity 25 the offset is 9 + 0.86 * 40 * 0.5 =
    // 26.2 units.
    QPointF edge(double depth, double direction) const {
        const LoadLayout& l = paint_.layout();
        return paint_.pr(depth * l.px, -direction * (l.contact + 0.86 * l.extent * std::fabs(intensity(depth)) / maximum_));
    }

private:
    const LoadPainter& paint_;
    const core::DistLoadSegment& seg_;
    double maximum_;
};

// Draws the tinted area and outline between depths a and b. The load must not change sign between
// them: the side is taken once, from the midpoint, and edge uses the magnitude, so a piece across
// zero would show both parts on one side.
void draw_piece(const LoadPainter& paint, const Segment& seg, double a, double b) {
    const LoadLayout& l = paint.layout();
    const double direction = seg.intensity((a + b) / 2) >= 0 ? 1.0 : -1.0;
    const QPointF start = seg.edge(a, direction);
    const QPointF end = seg.edge(b, direction);
    QColor fill = colour(LOAD);
    fill.setAlpha(15);
    QGraphicsScene& scene = paint.scene();
    auto* area = scene.addPolygon(QPolygonF({paint.pr(a * l.px, -direction * l.contact), start, end,
                                             paint.pr(b * l.px, -direction * l.contact)}),
                                  QPen(Qt::NoPen), QBrush(fill));
    area->setData(DATA_LOAD, QStringLiteral("distributed-area"));
    area->setAcceptedMouseButtons(Qt::NoButton);
    // Area 28, envelope 29 and the arrows' own 30 stack the tint beneath the lines and the arrows
    // on top.
    area->setZValue(28);
    paint.keep(area);
    auto* envelope = scene.addLine(QLineF(start, end), load_pen(colour(LOAD), 0.7));
    envelope->setData(DATA_LOAD, QStringLiteral("distributed-envelope"));
    envelope->setZValue(29);
    paint.keep(envelope);
}

}  // namespace

// The scale is settled over all finite segments before the first is drawn, so lengths compare
// across the family. A segment beyond the pile still counts towards that maximum.
void draw_distributed(const LoadPainter& paint, const std::vector<core::DistLoadSegment>& segments) {
    const LoadLayout& l = paint.layout();
    double maximum = 0.0;
    for (const auto& s : segments)
        if (finite_segment(s)) maximum = std::max({maximum, std::fabs(s.w_top), std::fabs(s.w_bottom)});
    // With no load at all there is nothing to draw, and the divisions by maximum below would be by
    // zero.
    if (maximum <= 0) return;
    for (const auto& s : segments) {
        if (!finite_segment(s)) continue;
        const double z0 = s.x_top;
        const double z1 = s.x_bottom;
        const double top = std::max(0.0, z0);
        const double bottom = std::min(l.total_len, z1);
        // What passes has bottom > top and so z1 > z0, which intensity needs for its division.
        if (bottom <= top || z1 <= z0) continue;
        // Built on the uncut record, so clipping leaves the load at a given depth unchanged: a
        // segment from 2 to 12 on a pile of 10 ends with its value at 10, not with w_bottom.
        const Segment seg(paint, s, maximum);
        std::vector<double> cuts = {top, bottom};
        const double it = seg.intensity(top);
        const double ib = seg.intensity(bottom);
        // A sign change is cut at its zero crossing. With 10 at depth 0 and -30 at depth 8 the cut
        // falls at 0 - 10 * 8 / (-40) = 2, giving pieces 0 to 2 and 2 to 8 on opposite sides.
        if (it * ib < 0) cuts.insert(cuts.begin() + 1, top - it * (bottom - top) / (ib - it));
        for (std::size_t k = 1; k < cuts.size(); ++k) draw_piece(paint, seg, cuts[k - 1], cuts[k]);
        // Seven evenly spaced arrows, both ends included; one that falls on a zero crossing is
        // left out, as it has no direction.
        for (int j = 0; j <= 6; ++j) {
            const double d = top + (bottom - top) * j / 6;
            const double value = seg.intensity(d);
            if (std::fabs(value) < 1e-12) continue;
            paint.lateral(d * l.px, value, 0.86 * l.extent * std::fabs(value) / maximum);
        }
        const double direction = it >= 0 ? 1.0 : -1.0;
        paint.label(QStringLiteral("w"), seg.edge(top, direction), colour(LOAD));
    }
}

void draw_soil_movement(const LoadPainter& paint, const std::vector<core::SoilMovementPoint>& points) {
    const LoadLayout& l = paint.layout();
    double maximum = 0.0;
    for (const auto& p : points)
        if (finite({p.depth, p.movement})) maximum = std::max(maximum, std::fabs(p.movement));
    for (const auto& p : points) {
        const double value = p.movement;
        const double d = p.depth;
        // The maximum covers points off the pile too, though these are not drawn. With extent 40,
        // movements of 5 and 10 get arrows of 17.2 and 34.4 units.
        if (maximum <= 0 || value == 0 || !finite({d, value}) || !(0 <= d && d <= l.total_len)) continue;
        const QPointF tail = paint.lateral(d * l.px, value, 0.86 * l.extent * std::fabs(value) / maximum, true).first;
        paint.label(QString::fromUtf8("\u0394s"), tail, colour(MOVEMENT));
    }
}

void draw_concentrated(const LoadPainter& paint, const std::vector<core::ConcentratedLoad>& loads) {
    const LoadLayout& l = paint.layout();
    for (const auto& c : loads) {
        const double d = c.depth;
        // Written as a negated range test so that a NaN depth, which fails every comparison, is
        // skipped as well.
        if (!(0 <= d && d <= l.total_len)) continue;
        // A NaN force or moment is not present: its magnitude is not above zero.
        if (std::fabs(c.lateral) > 0) {
            // Only the sign of the force reaches the drawing, through the arrow's side; the length
            // is the same for every load.
            const QPointF tail = paint.lateral(d * l.px, c.lateral, 0.88 * l.extent).first;
            paint.label(QStringLiteral("H"), tail, colour(LOAD));
        }
        if (std::fabs(c.moment) > 0) paint.moment(d * l.px, c.moment, 0.53 * l.extent);
    }
}

}  // namespace kelvara::drawing::canvas::detail
