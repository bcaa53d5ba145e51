// The look of the materials on the model canvas: the named colours of
// ground, water, loads and pile edges, the item data keys under which scene
// items say what they are, the steps on which loads are drawn, colour
// blending, the gradient brushes of soil layers and pile faces, and a
// polygon item painted without antialiasing. Nothing here keeps state;
// every function builds new paint objects from its arguments.
#pragma once

#include <array>
#include <string_view>

#include <QBrush>
#include <QColor>
#include <QGraphicsPolygonItem>

namespace kelvara::drawing::canvas {

// Named colours, "#RRGGBB".
inline constexpr std::string_view GROUND = "#716A5E";
inline constexpr std::string_view WATER = "#4386A2";
inline constexpr std::string_view LOAD = "#98513D";
inline constexpr std::string_view MOVEMENT = "#386E8D";
inline constexpr std::string_view PILE_EDGE = "#57616A";

// Item data keys: what a scene item holds under each key.
// Annotations (load labels, captions and their boxes): true.
inline constexpr int DATA_ANNOTATION = 7;
// Items of the 3D axis triad: true.
inline constexpr int DATA_TRIAD = 8;
// Curves of the internal-force diagram: true.
inline constexpr int DATA_FORCE = 9;
// Load glyphs: their role ("force", "displacement", "moment", "moment-tip",
// "distributed-area", "distributed-envelope").
inline constexpr int DATA_LOAD = 10;
// Water-table lines: true.
inline constexpr int DATA_WATER = 11;
// "soil" on a layer face, "soil-texture" on its texture.
inline constexpr int DATA_MATERIAL = 12;
// The load family that drew a load item ("head", "dist", "move", "conc").
inline constexpr int DATA_LOAD_FAMILY = 13;
// Labels that name what the loads act on (the pile head): true. The Loading
// step's pan keeps them in sight with the loads.
inline constexpr int DATA_LOAD_LABEL = 14;
// A label drawn at screen size beside what it names, which the spacing
// pass (label_spacing.h) may move clear of the others: true. And the place
// its drawing gave it (a QPointF), kept by the pass.
inline constexpr int DATA_SPACED_LABEL = 15;
inline constexpr int DATA_LABEL_PLACE = 16;
// The rows in the scene (a QPointF of top and bottom y) that a spaced label
// names, a soil layer's band or the pile head's level: the pass keeps the
// label's top within them, moving it right rather than down out of them,
// and where the view has no room for that, stacks it below with a line
// back to them.
inline constexpr int DATA_LABEL_BAND = 17;
// A spaced label the pass hid, finding no clear place in its rows: true.
inline constexpr int DATA_LABEL_HIDDEN = 18;
// The line the pass draws from a label it moved out of its rows back to
// them: true.
inline constexpr int DATA_LABEL_LEADER = 19;
// What a spaced label names, where the drawing knows it (a QRectF in the
// scene): a layer's part of the soil block.
inline constexpr int DATA_LABEL_AREA = 20;
// What the 2D schematic draws anew as the result kinds change, the
// internal-force diagram and the labels drawn over it: true.
inline constexpr int DATA_FOLLOWS_KINDS = 21;

// The step indices on which the model drawings show the loads: Loading,
// Load Test and Analysis.
inline constexpr std::array<int, 3> LOAD_STEPS = {10, 11, 13};
bool is_load_step(int step);

// A colour from a "#RRGGBB" text.
QColor colour(std::string_view hex);

// Each of red, green, blue and alpha moved `amount` of the way from first
// to second, rounded to the nearest integer with halves to even.
QColor blend(const QColor& first, const QColor& second, double amount);
// 23 % of the way towards the warm grey #B9B3A7.
QColor earth_color(const QColor& color);
// The vertical gradient of a soil layer between the scene ordinates of its
// top and bottom: palest at the top.
QBrush soil_brush(const QColor& color, double top, double bottom);
// The horizontal gradient across a pile face from left to right; metallic
// picks the steel colours.
QBrush pile_brush(double left, double right, bool metallic = false);

// A polygon painted without antialiasing, so that opaque faces sharing an
// edge leave no half-transparent seam between them.
class SolidFace : public QGraphicsPolygonItem {
public:
    using QGraphicsPolygonItem::QGraphicsPolygonItem;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget = nullptr) override;
};

}  // namespace kelvara::drawing::canvas
