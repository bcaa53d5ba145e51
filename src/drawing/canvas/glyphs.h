// The glyph kit of the model canvas, shared by the load drawing, the 2D
// schematic, the internal-force diagrams and the 3D view: load pens,
// arrows and moment arcs, labels and captions that keep their size on
// screen, item tags, the water-table marker, the slope tangents of the
// ground surface and the drawing's length scale.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include <QColor>
#include <QFont>
#include <QPen>
#include <QPointF>

#include "core/project/records.h"

class QGraphicsItem;
class QGraphicsPathItem;
class QGraphicsScene;

namespace kelvara::drawing::canvas {

class CanvasText;
class LoadArrow;

// The default width of a load pen, screen pixels.
inline constexpr double LOAD_PEN_W = 1.0;

// Makes a decoration refuse every mouse button, so that a press on it
// reaches the pile section beneath; returns the item.
template <class Item>
Item* no_click(Item* item) {
    item->setAcceptedMouseButtons(Qt::NoButton);
    return item;
}

// A cosmetic pen with round caps, dashed when asked.
QPen load_pen(const QColor& color, double width = LOAD_PEN_W, bool dashed = false);
// A LoadArrow from start to end (head at end), added to the scene.
LoadArrow* add_arrow(QGraphicsScene& scene, QPointF start, QPointF end, const QColor& color, bool dashed = false);
// A moment arc through points (at least five) with its head on the last
// four segments: a path tagged "moment" and an arrow tagged "moment-tip",
// which it returns (both null for fewer than five points).
std::pair<QGraphicsPathItem*, LoadArrow*> add_moment_path(QGraphicsScene& scene, const std::vector<QPointF>& points,
                                                          const QColor& color);
// Sets data key to true; returns the item.
QGraphicsItem* tag(QGraphicsItem* item, int key);
// Marks the item and its direct children as annotations; returns the item.
QGraphicsItem* tag_annotation(QGraphicsItem* item);
// A symbol beside a load glyph: 8 pt DemiBold, screen-sized, top-left at
// (x, y), above the glyphs, refusing the mouse.
CanvasText* add_load_label(QGraphicsScene& scene, const QString& text, double x, double y, const QColor& color);
// A screen-sized caption on a half-transparent white box, top-left at (x, y).
CanvasText* add_halo_text(QGraphicsScene& scene, const QString& text, const QFont& font, const QColor& color, double x,
                          double y);
// The water-table marker with its apex at (x, y): a triangle and two bars,
// screen-sized.
void add_water_symbol(QGraphicsScene& scene, double x, double y);

// The tangents of the ground surface (right, left) of the pile axis: level
// unless batter and slope are included; the left side takes the right
// side's angle unless it has its own; mirrored when the slope is against
// the loading; each angle held within ±60°.
std::pair<double, double> slope_tangents(const core::Project& project);
// Scene units per stored length unit (metre in SI, inch in US).
double length_px(const core::Project& project, double px_per_m);

// The canvas font: "Segoe UI" at a point size.
QFont canvas_font(int point_size, QFont::Weight weight = QFont::Normal);
// A QString from UTF-8 text.
QString text_of(std::string_view s);

}  // namespace kelvara::drawing::canvas
