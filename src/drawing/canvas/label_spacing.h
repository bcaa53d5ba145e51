// The labels a drawing puts beside what they name are drawn at screen size
// at every zoom, while their places are scene places: where a view shows
// the drawing small (a small window, a screen scaled by 2, a zoom out),
// labels that stand apart on a large view run into each other and into the
// axis triad and the section badges. The spacing pass moves each such label
// down, in the view's pixels, until it is clear of the screen-size items
// before it; where the view holds them apart, every label stays where its
// drawing put it.
#pragma once

#include <optional>
#include <vector>

#include <QRectF>

class QGraphicsScene;

namespace kelvara::drawing::canvas {

// Places the scene's spaced labels (DATA_SPACED_LABEL) for a view that
// shows px_per_unit pixels per scene unit and screen-size items grow times
// their size: each from the place its drawing gave it, in the order they
// stand (top to bottom, left to right), moved down past every screen-size
// item it would touch that is no spaced label or was placed before it. Run
// again at another scale, it starts from the drawing's places. A view that
// draws marks of its own over the scene (the canvas' origin marker) gives
// their areas in also_taken, in the same pixels (a scene point p is at
// p * px_per_unit). A view that shows only part of the scene gives that
// part in `room`, in the same pixels: a label that names rows (a layer's
// band, a level) moves right within them only while it stays whole in the
// room; past that it stands below them, in the first place clear, with a
// line that leads back to them. Whether a label stands elsewhere than its
// drawing put it.
bool space_labels(QGraphicsScene& scene, double px_per_unit, double grow = 1.0,
                  const std::vector<QRectF>& also_taken = {}, const std::optional<QRectF>& room = std::nullopt);

}  // namespace kelvara::drawing::canvas
