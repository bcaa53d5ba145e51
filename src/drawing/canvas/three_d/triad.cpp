// The X-Y-Z axis triad beside the soil block at ground depth: three arrows
// of 32 screen pixels each at every zoom, turned by the camera, X red, Y
// green, Z blue. An axis seen end-on is left out.
#include <array>
#include <cmath>

#include <QGraphicsLineItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>

#include "drawing/canvas/canvas_text.h"
#include "drawing/canvas/glyphs.h"
#include "drawing/canvas/materials.h"
#include "drawing/canvas/three_d/frame_3d.h"

namespace kelvara::drawing::canvas::three_d {

namespace {

constexpr double TRIAD_PX = 32.0;

struct Axis {
    const char* letter;
    std::string_view color;
    WorldPoint unit;
};
constexpr std::array<Axis, 3> AXES = {{
    {"X", "#C0392B", {1, 0, 0}},
    {"Y", "#1E8449", {0, 1, 0}},
    {"Z", "#1F6FB5", {0, 0, 1}},
}};

}  // namespace

// Builds everything under one anchor item and returns the anchor first, then shaft, head and
// letter for each axis drawn. The scene owns the anchor and, through it, the children, so the
// returned pointers own nothing.
std::vector<QGraphicsItem*> add_triad(QGraphicsScene& scene, const Camera& camera, double half_block, double ground_z) {
    auto* anchor = new QGraphicsRectItem(0, 0, 0, 0);
    anchor->setPen(Qt::NoPen);
    // The children follow this flag too, so their coordinates count screen pixels from the anchor.
    anchor->setFlag(QGraphicsItem::ItemIgnoresTransformations, true);
    // With a half_block of 10 the anchor stands at x = y = -11.2.
    anchor->setPos(camera(-1.12 * half_block, -1.12 * half_block, ground_z).point);
    tag(anchor, DATA_TRIAD);
    scene.addItem(anchor);
    std::vector<QGraphicsItem*> items = {anchor};
    const QPointF o = camera(0, 0, 0).point;
    const double L = TRIAD_PX;
    const QFont font = canvas_font(7, QFont::Bold);
    for (const Axis& axis : AXES) {
        const QPointF u = camera(axis.unit).point;
        const double vx = u.x() - o.x();
        const double vy = u.y() - o.y();
        const double n = std::hypot(vx, vy);
        // An axis along the line of sight projects to almost no length, and dividing by n would
        // give no usable direction.
        if (n < 1e-9) continue;
        // Dividing by n drops the foreshortening, so a tilted axis keeps the full length L.
        const double ux = vx / n * L;
        const double uy = vy / n * L;
        const QColor color = colour(axis.color);
        QPen pen(color, 1.6);
        pen.setCosmetic(true);
        auto* shaft = new QGraphicsLineItem(0, 0, ux, uy, anchor);
        shaft->setPen(pen);
        items.push_back(tag(shaft, DATA_TRIAD));
        const double kx = ux / L;
        const double ky = uy / L;
        // (kx, ky) runs along the arrow and (-ky, kx) across it. For an arrow pointing right, (1,
        // 0), the tip is (32, 0) and the back corners are (25.5, 2.6) and (25.5, -2.6).
        auto* head = new QGraphicsPolygonItem(QPolygonF({QPointF(ux, uy),
                                                         QPointF(ux - 6.5 * kx - 2.6 * ky, uy - 6.5 * ky + 2.6 * kx),
                                                         QPointF(ux - 6.5 * kx + 2.6 * ky, uy - 6.5 * ky - 2.6 * kx)}),
                                              anchor);
        head->setPen(pen);
        head->setBrush(color);
        items.push_back(tag(head, DATA_TRIAD));
        auto* letter = new CanvasText(QString::fromLatin1(axis.letter), font, color);
        letter->setParentItem(anchor);
        const QRectF br = letter->boundingRect();
        // Aims 7 pixels beyond the tip, less half the letter's size, because setPos places the
        // item's origin and not its middle.
        letter->setPos(ux + 7.0 * kx - br.width() / 2.0, uy + 7.0 * ky - br.height() / 2.0);
        items.push_back(tag(letter, DATA_TRIAD));
    }
    return items;
}

}  // namespace kelvara::drawing::canvas::three_d
