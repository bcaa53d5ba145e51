/*
 * Covers a soil face with a regular lattice of small marks chosen from the model key. soil_texture
 * picks the kind, takes the spacing from lattice_steps, collects the marks in a single path and
 * hands it to a Texture with the face as clip. Marks may reach past the face, because the lattice
 * fills its bounding box and Texture::paint cuts them off.
 */
#include "drawing/canvas/soil_texture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <QGraphicsScene>
#include <QPainter>
#include <QPen>
#include <QPolygonF>

#include "drawing/canvas/materials.h"

namespace kelvara::drawing::canvas {

namespace {

bool contains(const std::string& s, std::string_view part) { return s.find(part) != std::string::npos; }

void add_segment(QPainterPath& path, double x0, double y0, double x1, double y1) {
    // Moving first starts a new subpath, so separate strokes are not joined.
    path.moveTo(x0, y0);
    path.lineTo(x1, y1);
}

// The marks reach at most 7 units right of x and less than 6 below y, so the smallest lattice step
// of 13 keeps neighbours in a row apart.
void add_marks(QPainterPath& path, TextureKind kind, double x, double y) {
    switch (kind) {
        case TextureKind::Dots:
            path.addEllipse(QPointF(x, y), 0.3, 0.3);
            path.addEllipse(QPointF(x + 4, y + 5), 0.23, 0.23);
            break;
        case TextureKind::Clay:
            add_segment(path, x, y + 3, x + 3, y);
            add_segment(path, x + 2, y + 3, x + 5, y);
            break;
        case TextureKind::Rock:
            add_segment(path, x, y, x + 7, y);
            add_segment(path, x + 3, y, x + 3, y + 4);
            break;
        case TextureKind::Dashes:
            add_segment(path, x, y, x + 4, y);
            break;
        case TextureKind::None:
            break;
    }
}

}  // namespace

TextureKind texture_kind(std::string_view model_key) {
    std::string key(model_key);
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The order of the tests decides for mixed names: "silty_clay" gets clay marks because clay is
    // tested before silt, and a key with both sand and clay gets dots.
    if (contains(key, "sand") || contains(key, "gravel")) return TextureKind::Dots;
    if (contains(key, "clay")) return TextureKind::Clay;
    if (contains(key, "rock")) return TextureKind::Rock;
    if (contains(key, "silt") || contains(key, "loess")) return TextureKind::Dashes;
    return TextureKind::None;
}

LatticeSteps lattice_steps(double w, double h) {
    // Aims at about 5000 marks on large faces. A box of 1000 by 1000 gives a step of about 14.1
    // both ways; one of 10000 by 100 has the same base step, but its x step rises to 10000 / 240,
    // about 41.7.
    const double step = std::max(13.0, std::sqrt(w * h / 5000.0));
    return {std::max(step, w / 240.0), std::max(step, h / 240.0)};
}

Texture::Texture(const QPainterPath& marks, const QPainterPath& clip, bool lines_only)
    : QGraphicsPathItem(marks), clip_(clip), lines_only_(lines_only) {}

QRectF Texture::boundingRect() const {
    const double half = pen().widthF() / 2;
    return path().controlPointRect().adjusted(-half, -half, half, half);
}

void Texture::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) {
    painter->save();
    // Intersecting keeps a clip already set on the painter; save and restore stop this one from
    // reaching items painted later.
    painter->setClipPath(clip_, Qt::IntersectClip);
    if (lines_only_) {
        // The pixels of the item's own paint, less the fill of lines.
        painter->setPen(pen());
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(path());
    } else {
        QGraphicsPathItem::paint(painter, option, widget);
    }
    painter->restore();
}

Texture* soil_texture(QGraphicsScene& scene, const QPolygonF& polygon, std::string_view model_key, const QColor& color) {
    const TextureKind kind = texture_kind(model_key);
    QPainterPath clip;
    clip.addPolygon(polygon);
    clip.closeSubpath();
    const QRectF bounds = polygon.boundingRect();
    // The lattice arithmetic needs finite bounds. Returning before the item is created leaves the
    // scene unchanged and nothing to free.
    for (double v : {bounds.left(), bounds.top(), bounds.right(), bounds.bottom()})
        if (!std::isfinite(v)) return nullptr;
    const LatticeSteps steps = lattice_steps(bounds.width(), bounds.height());
    QPainterPath path;
    int row = 0;
    // Starts on a multiple of the step at or above the top edge, so the rows follow the scene
    // origin and not the polygon: a top of 20 with step 13 starts at 13.
    double y = std::floor(bounds.top() / steps.y) * steps.y;
    while (y <= bounds.bottom()) {
        // Odd rows shift by half the smallest step to stagger the marks. With left 30 and step 13,
        // even rows start at 26 and odd rows at 32.5.
        double x = std::floor(bounds.left() / steps.x) * steps.x + (row % 2 == 1 ? 6.5 : 0.0);
        while (x <= bounds.right()) {
            add_marks(path, kind, x, y);
            x += steps.x;
        }
        row += 1;
        y += steps.y;
        // The spacing already limits the rows to about 240, so this is a backstop that ends the
        // loop after 261.
        if (row > 260) break;
    }
    // A key without a known soil still gets an item, with an empty path.
    auto* item = new Texture(path, clip, kind != TextureKind::Dots);
    QColor ink = blend(color, colour("#71695D"), 0.55);
    ink.setAlpha(52);
    QPen pen(ink, 0.65);
    pen.setCosmetic(true);
    item->setPen(pen);
    item->setBrush(QBrush(ink));
    // Mouse presses pass through to the items beneath.
    item->setAcceptedMouseButtons(Qt::NoButton);
    item->setData(DATA_MATERIAL, QStringLiteral("soil-texture"));
    // The scene takes ownership, so the caller must not delete the returned item while it is in
    // the scene.
    scene.addItem(item);
    return item;
}

}  // namespace kelvara::drawing::canvas
