/*
 * Builds the pens, arrows, labels and symbols that canvas drawings share, and converts slopes and
 * lengths for them. The add functions hand their items to the scene, which owns them from then on;
 * the pointers returned are for further marking. Symbols and labels that ignore the view's
 * transformations keep their size on screen, while their position follows the zoom.
 */
#include "drawing/canvas/glyphs.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QGraphicsScene>
#include <QPainterPath>
#include <QPolygonF>

#include "core/model/geometry.h"
#include "drawing/canvas/canvas_text.h"
#include "drawing/canvas/load_arrow.h"
#include "drawing/canvas/materials.h"

namespace kelvara::drawing::canvas {

QPen load_pen(const QColor& color, double width, bool dashed) {
    QPen pen(color);
    pen.setWidthF(width);
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::RoundCap);
    if (dashed) pen.setStyle(Qt::DashLine);
    return pen;
}

LoadArrow* add_arrow(QGraphicsScene& scene, QPointF start, QPointF end, const QColor& color, bool dashed) {
    auto* arrow = new LoadArrow(start, end, color, dashed);
    scene.addItem(arrow);
    return arrow;
}

std::pair<QGraphicsPathItem*, LoadArrow*> add_moment_path(QGraphicsScene& scene, const std::vector<QPointF>& points,
                                                          const QColor& color) {
    // Every caller draws an arc of many points; fewer than five leave no
    // room for the head, and such an arc is not drawn.
    if (points.size() < 5) return {nullptr, nullptr};
    QPainterPath path(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i]);
    auto* item = scene.addPath(path, load_pen(color, 1.6), Qt::NoBrush);
    item->setData(DATA_LOAD, QStringLiteral("moment"));
    item->setZValue(30);
    no_click(item);
    // The head takes its direction from the chord between the fifth point from the end and the
    // last one: of 20 points, 15 and 19. The size test above keeps this unsigned index from
    // wrapping round.
    LoadArrow* tip = add_arrow(scene, points[points.size() - 5], points.back(), color);
    tip->setData(DATA_LOAD, QStringLiteral("moment-tip"));
    return {item, tip};
}

QGraphicsItem* tag(QGraphicsItem* item, int key) {
    item->setData(key, true);
    return item;
}

QGraphicsItem* tag_annotation(QGraphicsItem* item) {
    item->setData(DATA_ANNOTATION, true);
    // Only direct children are marked, and only those that exist at the time of the call.
    for (QGraphicsItem* child : item->childItems()) child->setData(DATA_ANNOTATION, true);
    return item;
}

CanvasText* add_load_label(QGraphicsScene& scene, const QString& text, double x, double y, const QColor& color) {
    auto* t = new CanvasText(text, canvas_font(8, QFont::DemiBold), color);
    t->setPos(x, y);
    t->setFlag(QGraphicsItem::ItemIgnoresTransformations, true);
    t->setZValue(35);
    no_click(t);
    tag_annotation(t);
    scene.addItem(t);
    return t;
}

CanvasText* add_halo_text(QGraphicsScene& scene, const QString& text, const QFont& font, const QColor& color, double x,
                          double y) {
    auto* t = new CanvasText(text, font, color);
    t->setFlag(QGraphicsItem::ItemIgnoresTransformations, true);
    t->setPos(x, y);
    t->setZValue(21.0);
    const QRectF r = t->boundingRect();
    // The box is a child of the text, so it moves with it, and is inset by 1 at the sides and 3 at
    // top and bottom: a text of 60 by 16 gets a box of 58 by 10. It must exist before
    // tag_annotation runs, or it would miss the mark.
    auto* box = new QGraphicsRectItem(1.0, 3.0, r.width() - 2.0, r.height() - 6.0, t);
    box->setBrush(QColor(255, 255, 255, 185));
    box->setPen(Qt::NoPen);
    box->setFlag(QGraphicsItem::ItemStacksBehindParent, true);
    tag_annotation(t);
    t->setData(DATA_SPACED_LABEL, true);
    scene.addItem(t);
    return t;
}

void add_water_symbol(QGraphicsScene& scene, double x, double y) {
    const QColor c = colour(WATER);
    // The shape is drawn about its own origin and then moved, so the tip of the triangle points at
    // (x, y) at any zoom.
    auto* tri = scene.addPolygon(QPolygonF({QPointF(-4, -7), QPointF(4, -7), QPointF(0, 0)}), QPen(c, 1.0), Qt::NoBrush);
    tri->setFlag(QGraphicsItem::ItemIgnoresTransformations, true);
    tri->setPos(x, y);
    tri->setZValue(40);
    const QPen bar(c, 1.0);
    const double halves[2] = {5.0, 3.0};
    for (int j = 0; j < 2; ++j) {
        const double h = halves[j];
        const double dy = 1.5 + 2.4 * j;
        auto* line = scene.addLine(QLineF(-h, dy, h, dy), bar);
        line->setFlag(QGraphicsItem::ItemIgnoresTransformations, true);
        line->setPos(x, y);
        line->setZValue(40);
    }
}

// Returns the right tangent, then the left. A left side without an angle of its own takes the
// right one before the signs are turned, so both turn together: 10 degrees against the direction
// of loading gives about -0.176 on both sides.
std::pair<double, double> slope_tangents(const core::Project& project) {
    if (!project.options.incl_batter_slope) return {0.0, 0.0};
    double right = project.ground_slope_angle;
    double left = core::model::left_slope_angle(project).value_or(right);
    if (!project.slope_in_direction_of_loading) {
        right = -right;
        left = -left;
    }
    const auto tangent = [](double deg) {
        // An angle that is no number (a damaged file) draws level ground
        // rather than a surface of undefined ordinates.
        if (std::isnan(deg)) return 0.0;
        // Holding the angle within 60 degrees keeps the tangent within about 1.732; near 90
        // degrees it would grow without bound.
        const double held = std::max(std::min(deg, 60.0), -60.0);
        return std::tan(held * (std::numbers::pi / 180.0));
    };
    return {tangent(right), tangent(left)};
}

// Gives scene units per stored length unit, which is the inch for US projects: 12 per metre
// becomes 0.3048 per inch.
double length_px(const core::Project& project, double px_per_m) {
    return px_per_m * (project.options.units == "US" ? 0.0254 : 1.0);
}

QFont canvas_font(int point_size, QFont::Weight weight) {
    QFont f(QStringLiteral("Segoe UI"), point_size);
    f.setWeight(weight);
    return f;
}

// The length is passed along because a string_view need not end in a null character.
QString text_of(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace kelvara::drawing::canvas
