// What a graphics view shows while its wheel turns. A wheel step changes
// the view's transform at once, but painting a large drawing afresh at the
// new zoom costs many frames; so while the wheel keeps turning, the view
// shows the last picture it painted of its scene, scaled from the zoom it
// was painted at to the new one (about the pointer, as the transform has
// it), and paints the scene itself again once the wheel has rested for
// SETTLE_MS, or at once when anything else reaches the view. The picture
// kept is the scene's pixels as the view last put them on screen, before
// anything the view draws over them (rulers, notes), which the view draws
// over the scaled picture as over the scene.
//
// The view calls in: keep() after painting its scene in a paint event,
// scrolled() after it scrolled its pixels, step_begins() and step_done()
// around the transform change of a wheel step, settle() for anything else
// that reaches it, forget() when its scene is drawn anew. While showing()
// is true its paint event draws the scaled picture (draw()) instead of the
// scene. GUI thread only.
#pragma once

#include <functional>

#include <QImage>
#include <QRectF>
#include <QRegion>
#include <QTimer>
#include <QTransform>

class QGraphicsView;
class QPainter;

namespace kelvara::ui::canvas {

class ZoomPreview {
public:
    // How long the wheel rests before the scene is painted again.
    static constexpr int SETTLE_MS = 150;

    explicit ZoomPreview(QGraphicsView& view);
    ZoomPreview(const ZoomPreview&) = delete;
    ZoomPreview& operator=(const ZoomPreview&) = delete;

    // The painter of the view's paint event, right after the scene was
    // painted into exposed (viewport pixels): those pixels are kept. Only a
    // picture painted into an image under a whole-pixel shift is kept, and
    // nothing during a burst.
    void keep(QPainter& painter, const QRegion& exposed);
    // The view has moved its pixels by (dx, dy); the kept picture moves
    // with them (outside a burst).
    void scrolled(int dx, int dy);
    // Around the transform change of one wheel step. A burst begins only
    // from a kept picture of the whole viewport at the present transform;
    // each step of it asks for a repaint and restarts the rest.
    void step_begins();
    void step_done();
    // Ends a burst: the next repaint paints the scene.
    void settle();
    // The scene has changed: the picture kept is no longer its picture, and
    // no burst shows it.
    void forget();

    // A wheel burst is on.
    bool bursting() const { return burst_; }
    // Whether the view's paint event is to draw the scaled picture: a burst
    // is on and the transform is still the one its last step left. A burst
    // whose transform was changed otherwise ends here, and the paint event
    // under way paints the scene.
    bool showing();
    // Draws the kept picture under the view's present transform; where it
    // does not reach, background paints the scene's background for the
    // given scene rectangle, with the painter in scene coordinates.
    void draw(QPainter& painter, const std::function<void(QPainter&, const QRectF&)>& background) const;

private:
    bool whole() const;

    QGraphicsView& view_;
    QImage frame_;
    QTransform frame_transform_;
    QRegion kept_;
    bool burst_ = false;
    QTransform step_transform_;
    QTimer rest_;
};

}  // namespace kelvara::ui::canvas
