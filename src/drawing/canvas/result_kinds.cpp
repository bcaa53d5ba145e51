/*
 * Turns a series position into a marker shape and a colour, and places the markers in a graphics
 * scene. Outlines are built as paths about (0, 0), so one set serves any number of positions. The
 * number of outlines carries meaning: one is a closed shape filled white, two are open strokes
 * left unfilled. Markers enter a scene either as separate items, one per outline, or as a single
 * row item that paints its outlines at each centre.
 */
#include "drawing/canvas/result_kinds.h"

#include <cmath>
#include <numbers>

#include <QGraphicsScene>
#include <QPainter>
#include <QPen>
#include <QPolygonF>

#include "core/base/numtext.h"
#include "drawing/canvas/materials.h"

namespace kelvara::drawing::canvas {

namespace {

// Places n vertices evenly on a circle of radius r. Scene y grows downwards, so a start of -90
// puts the first vertex at the top: with r = 3.4 and n = 3 they are (0, -3.4), (2.94, 1.7) and
// (-2.94, 1.7).
QPainterPath regular(double r, int n, double start_deg) {
    QPolygonF poly;
    const double s = start_deg * (std::numbers::pi / 180.0);
    for (int k = 0; k < n; ++k) {
        const double a = s + 2 * std::numbers::pi * k / n;
        poly << QPointF(r * std::cos(a), r * std::sin(a));
    }
    QPainterPath path;
    path.addPolygon(poly);
    // A polygon added to a path stays open; without this the edge back to the first vertex would
    // not be stroked.
    path.closeSubpath();
    return path;
}

QPainterPath star(double r) {
    QPolygonF poly;
    for (int k = 0; k < 10; ++k) {
        const double a = -std::numbers::pi / 2 + std::numbers::pi * k / 5;
        // Even vertices are the tips, odd ones the notches between them, 36° apart.
        const double d = k % 2 == 0 ? r : 0.45 * r;
        poly << QPointF(d * std::cos(a), d * std::sin(a));
    }
    QPainterPath path;
    path.addPolygon(poly);
    path.closeSubpath();
    return path;
}

QPainterPath stroke(QPointF a, QPointF b) {
    QPainterPath path(a);
    path.lineTo(b);
    return path;
}

// The floored remainder keeps the array index within 0 to 9 for negative positions too: 12 gives 2
// ("kotak"), -1 gives 9 ("plus").
std::string_view shape_of(int idx) {
    return MARKERS[static_cast<std::size_t>(core::floor_mod(static_cast<std::int64_t>(idx), 10))];
}

QPen marker_pen(const QColor& color) {
    QPen pen(color);
    pen.setWidthF(1.2);
    pen.setCosmetic(true);
    return pen;
}

}  // namespace

// The result points into RESULT_KINDS, so the caller must not delete it, and must handle null for
// an unknown key.
const ResultKind* kind_by_key(std::string_view key) {
    for (const ResultKind& k : RESULT_KINDS)
        if (k.key == key) return &k;
    return nullptr;
}

QColor load_case_color(int index) {
    // Callers count from 0; a negative position counts from the end, as a
    // list index would.
    if (index < 10) return colour(LOAD_CASE_COLORS[static_cast<std::size_t>(core::floor_mod(std::int64_t{index}, 10))]);
    // Widened before multiplying so that a large index cannot overflow int. Index 10 gives 1370
    // mod 360 = hue 290, index 11 gives hue 67.
    return QColor::fromHsv(static_cast<int>(core::floor_mod(static_cast<std::int64_t>(index) * 137, 360)), 175, 175);
}

std::vector<QPainterPath> marker_outlines(int idx, double r) {
    const std::string_view shape = shape_of(idx);
    if (shape == "segitiga") return {regular(r, 3, -90)};
    if (shape == "segitiga_balik") return {regular(r, 3, 90)};
    if (shape == "kotak") {
        QPainterPath path;
        // The corners lie about 1.2 r from the centre but stay inside the ±r box that MarkerRow
        // reserves per marker.
        path.addRect(QRectF(-0.85 * r, -0.85 * r, 1.7 * r, 1.7 * r));
        return {path};
    }
    if (shape == "belah") return {regular(r, 4, -90)};
    if (shape == "bulat") {
        QPainterPath path;
        path.addEllipse(QRectF(-r, -r, 2 * r, 2 * r));
        return {path};
    }
    if (shape == "segilima") return {regular(r, 5, -90)};
    if (shape == "segienam") return {regular(r, 6, -90)};
    if (shape == "bintang") return {star(r)};
    if (shape == "silang") return {stroke({-r, -r}, {r, r}), stroke({-r, r}, {r, -r})};
    // Reached by "plus", the one name not tested above.
    return {stroke({-r, 0}, {r, 0}), stroke({0, -r}, {0, r})};
}

MarkerItem::MarkerItem(const QPainterPath& outline, bool closed, const QColor& color)
    : outline_(outline), closed_(closed) {
    setPen(marker_pen(color));
    setBrush(closed ? QBrush(colour("#FFFFFF")) : QBrush(Qt::NoBrush));
}

QRectF MarkerItem::boundingRect() const {
    const double half = pen().widthF() / 2;
    // Half the pen width is added on each side: a circle of r = 3.4 gets bounds of ±4.0.
    return outline_.controlPointRect().adjusted(-half, -half, half, half);
}

// Open strokes enclose no area to hit, so their whole bounding box stands in for them.
QPainterPath MarkerItem::shape() const {
    if (closed_) return outline_;
    QPainterPath box;
    box.addRect(boundingRect());
    return box;
}

void MarkerItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->setPen(pen());
    painter->setBrush(brush());
    painter->drawPath(outline_);
}

// closed_ reads outlines_, which works because the class declares outlines_ first; members are
// initialised in declaration order.
MarkerRow::MarkerRow(int idx, std::vector<QPointF> centres, const QColor& color, double r)
    : outlines_(marker_outlines(idx, r)), closed_(outlines_.size() == 1), centres_(std::move(centres)),
      pen_(marker_pen(color)) {
    for (const QPointF& c : centres_) bounds_ |= QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r);
    const double half = pen_.widthF() / 2;
    // Without centres the bounds stay empty instead of growing into a small box at the origin.
    if (!centres_.empty()) bounds_.adjust(-half, -half, half, half);
}

void MarkerRow::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->setPen(pen_);
    painter->setBrush(closed_ ? QBrush(colour("#FFFFFF")) : QBrush(Qt::NoBrush));
    for (const QPointF& c : centres_) {
        painter->translate(c);
        for (const QPainterPath& o : outlines_) painter->drawPath(o);
        // Undoes the shift, since the next centre is also measured from the item's origin.
        painter->translate(-c);
    }
}

std::vector<QGraphicsItem*> add_marker(QGraphicsScene& scene, int idx, double x, double y, const QColor& color,
                                       double r, bool screen) {
    return add_marker(scene, marker_outlines(idx, r), x, y, color, screen);
}

std::vector<QGraphicsItem*> add_marker(QGraphicsScene& scene, const std::vector<QPainterPath>& outlines, double x,
                                       double y, const QColor& color, bool screen) {
    std::vector<QGraphicsItem*> items;
    for (const QPainterPath& o : outlines) {
        auto* item = new MarkerItem(o, outlines.size() == 1, color);
        // Set up before it joins the scene, which then has nothing to redo.
        item->setPos(x, y);
        if (screen) {
            item->setFlag(QGraphicsItem::ItemIgnoresTransformations, true);
            item->setZValue(12);
        }
        // The scene takes ownership here; the returned pointers dangle once the scene is cleared.
        scene.addItem(item);
        items.push_back(item);
    }
    return items;
}

MarkerRow* add_marker_row(QGraphicsScene& scene, int idx, std::vector<QPointF> centres, const QColor& color, double r) {
    // The row keeps its default position (0, 0), so its centres are scene coordinates as they
    // stand.
    auto* row = new MarkerRow(idx, std::move(centres), color, r);
    scene.addItem(row);
    return row;
}

QString head_condition_label(long long bc_type) {
    switch (bc_type) {
        case 1: return QStringLiteral("Shear + Moment");
        case 2: return QStringLiteral("Shear + Slope");
        case 3: return QStringLiteral("Shear + Rotational Stiffness");
        case 4: return QStringLiteral("Deflection + Moment");
        case 5: return QStringLiteral("Deflection + Slope");
        default: return QStringLiteral("Pile-head load");
    }
}

}  // namespace kelvara::drawing::canvas
