// The crisp picture of a view rendered off the window's thread. A graphics
// scene is not thread-safe, so the live scene is never touched off the
// window's thread (the folder's README says the rule): the owner of the
// view hands a build that draws the same drawing onto a private scene from
// inputs it owns (a scene builder on its own copy of the project and
// results), and the worker builds that scene and paints it, with the
// view's background, into an image of the viewport as the view would paint
// its own scene at the same transform.
//
// Each render carries a generation and ends in one report to the view, in
// its event loop: done with its image, cancelled (its generation was no
// longer the one wanted: skipped, or its image thrown away) or failed
// (the build or the paint threw, or there was no room for the image), so
// that a view waiting for a picture always learns that it will not come.
// The private scene is made and destroyed on the window's thread (a scene
// registers itself with the application) and lent to the worker meanwhile
// with no thread of its own, so nothing the scene posts runs anywhere
// while it is drawn; its items are made and destroyed on the worker.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRectF>
#include <QSize>
#include <QTransform>

class QGraphicsItem;
class QGraphicsScene;
class QObject;

namespace kelvara::ui::canvas {

// Draws the drawing the view shows onto an empty scene. Called on a worker
// thread: it owns, or shares immutably, everything it reads.
using SceneBuild = std::function<void(QGraphicsScene&)>;
// Paints what a view paints behind its items for a scene rectangle, the
// painter in scene coordinates, reading only the built scene and values it
// holds. Called on the worker.
using BackgroundPaint = std::function<void(QPainter&, const QRectF&, const QGraphicsScene&)>;

// What QGraphicsView's own background paints: the view's brush, or else the
// scene's. The paint keeps a brush of its own (own_brush).
BackgroundPaint view_background(const QBrush& view_brush);

// A copy of brush whose data no other brush shares. Copies of a brush share
// its data under a count kept inside Qt, where ThreadSanitizer cannot see
// it: a brush a render reads on the worker while the window thread holds a
// copy would be freed by whichever thread lets go last, with no ordering
// the sanitizer sees between that thread's free and the other's reads. A
// render's brushes therefore are its own, made on the window thread before
// the render is handed over and let go with the render.
QBrush own_brush(const QBrush& brush);

// The view's facts a render needs, read on the window's thread.
struct RenderSpec {
    QSize port;            // viewport size, logical pixels
    qreal dpr = 1.0;       // device pixel ratio
    QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    QBrush base;           // what the viewport is filled with before it paints
    QTransform transform;  // the viewport transform
    QRectF exposed;        // the viewport in scene coordinates
    QPainter::RenderHints hints;
    // For a view whose own paint is Qt's, into the window's backing store:
    // where the viewport lies in that device and the device's size, in
    // device pixels. The picture is then painted at the same device place,
    // in a device of that size, so that gradients, dashes and edges fall on
    // the same pixels as in the view's own paint. Without it (a view that
    // paints itself with render_picture too) the picture is of the
    // viewport alone.
    struct DevicePlace {
        QPoint origin;
        QSize device;
    };
    std::optional<DevicePlace> place;
};

// The bytes the picture it describes takes to paint: its device size at its format's depth.
std::size_t picture_bytes(const RenderSpec& spec);

// Paints the scene into an image of the viewport as the view paints it.
// Safe on any thread for a scene no other thread touches meanwhile. Throws
// std::bad_alloc where an address-space limit leaves no room for the
// image; a null image where the system gave none.
QImage render_picture(QGraphicsScene& scene, const RenderSpec& spec, const BackgroundPaint& background);
// The items of the scene that reach the scene rectangle exposed, in
// stacking order. Looked up on the scene's own thread: the lookup may bring
// the scene's index up to date, which stops a timer of the scene's.
std::vector<QGraphicsItem*> exposed_items(QGraphicsScene& scene, const QRectF& exposed);
// The same with those items, looked up beforehand; what they paint
// touches no timer or event of theirs, so the painting may run on another
// thread while the scene's own waits.
QImage render_picture(QGraphicsScene& scene, const RenderSpec& spec, const BackgroundPaint& background,
                      std::vector<QGraphicsItem*> items);

// How a render ended.
enum class PictureEnd { done, cancelled, failed };

struct PictureOutcome {
    PictureEnd end = PictureEnd::cancelled;
    QImage image;        // done: the picture
    std::string reason;  // failed: why, in words
};

// The renders of one view: at most the newest wanted is run; each render
// started ends in one call of done on the window's thread, in the
// receiver's event loop, unless the renderer is gone by then.
class SettleRenderer {
public:
    using Done = std::function<void(unsigned generation, PictureOutcome outcome)>;

    // whole_on_drawing_thread: each picture is painted whole on one of the
    // raster engine's drawing threads (drawing/common/drawing_threads.h),
    // for a drawing of many thin smoothed strokes.
    SettleRenderer(QObject& receiver, Done done, bool whole_on_drawing_thread = false);
    ~SettleRenderer();
    SettleRenderer(const SettleRenderer&) = delete;
    SettleRenderer& operator=(const SettleRenderer&) = delete;

    // Starts a render and returns its generation; earlier ones are dropped
    // (they end cancelled).
    unsigned start(SceneBuild build, BackgroundPaint background, const RenderSpec& spec);
    // Drops whatever render is wanted.
    void drop();
    // The generation wanted now.
    unsigned wanted() const;
    // Waits until no render of this view runs on the worker (its report may
    // still be on its way to the event loop); false if ms passed first.
    bool wait_idle(int ms) const;

private:
    struct Channel;
    std::shared_ptr<Channel> channel_;
};

}  // namespace kelvara::ui::canvas
