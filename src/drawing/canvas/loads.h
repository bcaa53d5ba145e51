// The applied loads on a canvas scene: the pile-head loads of one load case
// and the distributed loads, soil movements and concentrated loads along
// the pile. Every position is worked out in pile-local coordinates (s
// along the pile from the head, dx along the load, dy across it, scene
// units) and turned into a scene point by the caller's projection, so the
// 2D schematic and the 3D view draw one layout. Labels are symbols only:
// no magnitude is written and no pile-head glyph scales with its load.
#pragma once

#include <functional>
#include <vector>

#include <QColor>
#include <QPointF>
#include <QString>

#include "core/project/records.h"
#include "drawing/canvas/draw_input.h"

class QGraphicsItem;
class QGraphicsScene;

namespace kelvara::drawing::canvas {

struct LoadLayout {
    // Scene units per stored length unit.
    double px = PX_PER_M;
    // (s, dx, dy) to the scene point.
    std::function<QPointF(double, double, double)> project_point;
    // Reference length of the glyphs (scene units).
    double extent = 40.0;
    // Distance from the pile axis at which lateral arrows end.
    double contact = 9.0;
    // Pile length (stored length unit); family loads beyond it are not drawn.
    double total_len = 0.0;
};

// The load case drawn: the selected row when it is one, else the first.
std::size_t shown_load_case(const core::Project& project, const LoadingState& loading);

// The records a family's scope choice selects: the project-wide list for a
// choice of 0 or less or beyond the load cases, else load case `scope`'s.
const std::vector<core::DistLoadSegment>& dist_target(const core::Project& project, int scope);
const std::vector<core::SoilMovementPoint>& move_target(const core::Project& project, int scope);
const std::vector<core::ConcentratedLoad>& conc_target(const core::Project& project, int scope);

// Draws the pile-head loads of the shown load case and, with a loading
// panel, the three families; tags every new load item with its family.
void draw_loads(QGraphicsScene& scene, const core::Project& project, const LoadingState& loading,
                const LoadLayout& layout);

namespace detail {

// The glyph operations of one load drawing, over its scene and layout. It
// keeps the load items it makes, so that each family's can be tagged.
class LoadPainter {
public:
    LoadPainter(QGraphicsScene& scene, const LoadLayout& layout) : scene_(scene), layout_(layout) {}
    // Keeps a load item (one with a DATA_LOAD role) of the family drawn now.
    void keep(QGraphicsItem* item) const { made_.push_back(item); }
    // Tags the items kept since the last call with `family` and forgets them.
    void tag_made(const char* family) const;
    QPointF pr(double s, double dx) const { return layout_.project_point(s, dx, 0.0); }
    const LoadLayout& layout() const { return layout_; }
    QGraphicsScene& scene() const { return scene_; }
    // A symbol label at point + (dx, dy), scene offsets.
    void label(const QString& text, QPointF point, const QColor& color, double dx = 0.0, double dy = -17.0) const;
    // A lateral arrow at s pushing towards the load direction, its head at
    // the contact distance; returns its tail and the arrow.
    std::pair<QPointF, QGraphicsItem*> lateral(double s, double value, double size, bool prescribed = false) const;
    // A moment arc of 250° about the axis at s, with its "M".
    void moment(double s, double value, double radius) const;

private:
    QGraphicsScene& scene_;
    const LoadLayout& layout_;
    mutable std::vector<QGraphicsItem*> made_;
};

void draw_head_loads(const LoadPainter& paint, const core::Project& project, std::size_t index);
void draw_distributed(const LoadPainter& paint, const std::vector<core::DistLoadSegment>& segments);
void draw_soil_movement(const LoadPainter& paint, const std::vector<core::SoilMovementPoint>& points);
void draw_concentrated(const LoadPainter& paint, const std::vector<core::ConcentratedLoad>& loads);

}  // namespace detail

}  // namespace kelvara::drawing::canvas
