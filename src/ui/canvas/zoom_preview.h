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
// Painting the scene crisp once the wheel rests costs many frames too on a
// large drawing. When the view's owner hands a scene source (a build of
// the drawing shown that can run off the window's thread, settle_render.h),
// the rest renders that picture on a worker into an image while the scaled
// picture stays; the image is shown when it is ready, if it is still the
// picture of the view as it is then; a render that fails ends the burst,
// and the view paints its scene at once. A wheel step, a press or a pan drops
// the render under way; a new drawing, a resize or a change of the
// transform by the owner ends the burst, and the view paints its scene.
// Without a source the rest paints the scene at once, as everything else.
//
// The view calls in: keep() after painting its scene in a paint event,
// scrolled() after it scrolled its pixels, step_begins() and step_done()
// around the transform change of a wheel step, rest() where a gesture
// ends (the pointer moves, a button is released, the pointer leaves),
// hold() when a button goes down, settle() before changing its transform
// itself, forget() when its scene is drawn anew. While showing() is true
// its paint event draws the picture (draw()) instead of the scene. The
// preview itself runs on the GUI thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QRegion>
#include <QSize>
#include <QTimer>
#include <QTransform>

#include "ui/canvas/settle_render.h"

class QGraphicsView;
class QPainter;

namespace kelvara::ui::canvas {

class ZoomPreview {
public:
    // How long the wheel rests before the scene is painted again.
    static constexpr int SETTLE_MS = 150;

    // Makes the build of the drawing shown now, or none when the drawing
    // cannot be built off the window's thread. Called on the window's
    // thread when the wheel rests.
    using SceneSource = std::function<SceneBuild()>;
    // Makes the painter of the view's background as it is now.
    using BackgroundSource = std::function<BackgroundPaint()>;

    // Where the crisp picture is painted: at the viewport's place in the
    // window's device, for a view whose own paint is Qt's (QGraphicsView's
    // paint event), or as an image of the viewport alone, for a view that
    // paints its scene with render_picture too (settle_render.h).
    enum class Placement { window_device, viewport_alone };

    // background: the view's own; none paints what QGraphicsView paints.
    explicit ZoomPreview(QGraphicsView& view, BackgroundSource background = {},
                         Placement placement = Placement::window_device);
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
    // A gesture has ended: with a scene source, the crisp picture is
    // rendered off the window's thread (a render under way for the view as
    // it is stays); without one, as settle().
    void rest();
    // A button went down: with a scene source a render under way is
    // dropped and the scaled picture stays until rest(); without one, as
    // settle().
    void hold();
    // Where the pointer is over the viewport (none: not over it), for the
    // items its hover lights.
    void pointer_at(std::optional<QPoint> at);
    // The owner's source of the drawing shown (none: the rest paints the
    // scene on the window's thread).
    void set_scene_source(SceneSource source);
    // The scene has changed: the picture kept is no longer its picture, and
    // no burst shows it.
    void forget();

    // The picture kept of the whole viewport at the view's present
    // transform, outside a burst; none where only part of it is kept.
    const QImage* whole_picture() const;

    // A wheel burst is on (also while its crisp picture is rendered).
    bool bursting() const { return burst_; }
    // The crisp picture is being rendered off the window's thread.
    bool rendering() const { return rendering_; }
    // Waits until no render of this view runs on the worker; its image is
    // then on its way to the event loop. False if ms passed first.
    bool wait_render(int ms) const { return renderer_->wait_idle(ms); }
    // Whether the view's paint event is to draw the scaled picture: a burst
    // is on and the transform is still the one its last step left, or the
    // crisp picture rendered off the thread has just arrived. A burst
    // whose transform was changed otherwise ends here, and the paint event
    // under way paints the scene.
    bool showing();
    // Draws the kept picture under the view's present transform; where it
    // does not reach, background paints the scene's background for the
    // given scene rectangle, with the painter in scene coordinates.
    void draw(QPainter& painter, const std::function<void(QPainter&, const QRectF&)>& background) const;

private:
    bool whole() const;
    // Starts the render of the present view unless one for it is under
    // way; false when there is nothing to render from.
    bool request();
    void drop();
    void arrived(unsigned generation, PictureOutcome outcome);
    // The viewport pixels of the live items lit by the pointer.
    QRegion hovered() const;

    QGraphicsView& view_;
    QImage frame_;
    QTransform frame_transform_;
    QRegion kept_;
    // Where the viewport lay in the device of the last paint kept.
    QPoint frame_origin_;
    QSize frame_device_;
    Placement placement_;
    bool burst_ = false;
    QTransform step_transform_;
    QTimer rest_;
    SceneSource source_;
    BackgroundSource background_;
    bool rendering_ = false;
    QTransform render_transform_;
    QSize render_size_;
    // The rendered picture arrived and is the next paint.
    bool crisp_ = false;
    // Painted from the live scene right after the rendered picture.
    QRegion live_;
    std::optional<QPoint> pointer_;
    std::unique_ptr<SettleRenderer> renderer_;
};

}  // namespace kelvara::ui::canvas
