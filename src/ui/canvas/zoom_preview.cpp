#include "ui/canvas/zoom_preview.h"

#include <cmath>
#include <utility>

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>

#include "ui/canvas/viewport_pixels.h"

namespace kelvara::ui::canvas {

ZoomPreview::ZoomPreview(QGraphicsView& view, BackgroundSource background, Placement placement)
    : view_(view),
      placement_(placement),
      background_(std::move(background)),
      renderer_(std::make_unique<SettleRenderer>(
          view, [this](unsigned generation, PictureOutcome outcome) { arrived(generation, std::move(outcome)); })) {
    rest_.setSingleShot(true);
    rest_.setInterval(SETTLE_MS);
    QObject::connect(&rest_, &QTimer::timeout, &view_, [this] { rest(); });
}

void ZoomPreview::set_scene_source(SceneSource source) {
    source_ = std::move(source);
    drop();
}

bool ZoomPreview::whole() const { return QRegion(view_.viewport()->rect()).subtracted(kept_).isEmpty(); }

void ZoomPreview::keep(QPainter& painter, const QRegion& exposed) {
    if (burst_) return;
    const std::optional<DeviceSpot> spot = device_spot(painter);
    if (!spot) return;
    const QImage& device = *spot->device;
    const qreal dpr = spot->dpr;
    const QRect port = view_.viewport()->rect();
    const QSize size = device_pixels(port.size(), dpr);
    if (frame_.size() != size || frame_.format() != device.format() || frame_.devicePixelRatio() != dpr) {
        frame_ = QImage(size, device.format());
        frame_.setDevicePixelRatio(dpr);
        kept_ = QRegion();
    }
    const QTransform now = view_.viewportTransform();
    if (now != frame_transform_) {
        kept_ = QRegion();
        frame_transform_ = now;
    }
    const QRegion painted = exposed.intersected(port);
    copy_viewport_region(device, spot->shift, frame_, QPoint(0, 0), painted, dpr);
    kept_ += painted;
    frame_origin_ = spot->shift;
    frame_device_ = device.size();
}

void ZoomPreview::scrolled(int dx, int dy) {
    if (burst_ && source_) {
        // A pan over the scaled picture: it moves with the view, the render
        // of the former place is no longer wanted, and the new place is
        // rendered once the view has rested here.
        step_transform_ = view_.viewportTransform();
        drop();
        rest_.start();
        view_.viewport()->update();
        return;
    }
    if (crisp_) {
        // The rendered picture has not reached the screen: paint the scene.
        crisp_ = false;
        kept_ = QRegion();
        view_.viewport()->update();
        return;
    }
    if (burst_ || kept_.isEmpty()) return;
    const qreal dpr = frame_.devicePixelRatio();
    shift_pixels(frame_, static_cast<int>(std::lround(dx * dpr)), static_cast<int>(std::lround(dy * dpr)));
    kept_ = kept_.translated(dx, dy).intersected(view_.viewport()->rect());
    frame_transform_ = view_.viewportTransform();
}

void ZoomPreview::step_begins() {
    crisp_ = false;
    if (burst_) {
        drop();
        return;
    }
    burst_ = whole() && frame_transform_ == view_.viewportTransform();
}

void ZoomPreview::step_done() {
    if (!burst_) return;
    step_transform_ = view_.viewportTransform();
    rest_.start();
    view_.viewport()->update();
}

void ZoomPreview::settle() {
    rest_.stop();
    drop();
    crisp_ = false;
    if (!burst_) return;
    burst_ = false;
    // The picture is of another zoom; the repaint keeps a new one.
    kept_ = QRegion();
    view_.viewport()->update();
}

void ZoomPreview::rest() {
    rest_.stop();
    if (!burst_) return;
    if (!request()) settle();
}

void ZoomPreview::pointer_at(std::optional<QPoint> at) { pointer_ = at; }

void ZoomPreview::hold() {
    if (!source_) {
        settle();
        return;
    }
    rest_.stop();
    drop();
}

bool ZoomPreview::request() {
    if (!source_ || frame_.isNull()) return false;
    const QTransform now = view_.viewportTransform();
    const QSize port = view_.viewport()->size();
    if (rendering_ && now == render_transform_ && port == render_size_) return true;
    SceneBuild build = source_();
    if (!build) return false;
    RenderSpec spec;
    spec.port = port;
    spec.dpr = frame_.devicePixelRatio();
    spec.format = frame_.format();
    spec.base = view_.viewport()->palette().brush(view_.viewport()->backgroundRole());
    spec.transform = now;
    // The exposed scene rectangle of a paint of the whole viewport.
    spec.exposed = view_.mapToScene(view_.viewport()->rect()).boundingRect();
    spec.hints = view_.renderHints();
    if (placement_ == Placement::window_device) spec.place = RenderSpec::DevicePlace{frame_origin_, frame_device_};
    renderer_->start(std::move(build), background_ ? background_() : view_background(view_.backgroundBrush()), spec);
    rendering_ = true;
    render_transform_ = now;
    render_size_ = port;
    return true;
}

void ZoomPreview::drop() {
    if (!rendering_) return;
    rendering_ = false;
    renderer_->drop();
}

void ZoomPreview::arrived(unsigned generation, PictureOutcome outcome) {
    if (!rendering_ || generation != renderer_->wanted()) return;
    rendering_ = false;
    if (outcome.end == PictureEnd::failed) {
        // No crisp picture will come: the view paints its scene itself.
        settle();
        return;
    }
    QImage image = std::move(outcome.image);
    const qreal dpr = frame_.devicePixelRatio();
    if (!burst_ || view_.viewportTransform() != render_transform_ || view_.viewport()->size() != render_size_ ||
        image.size() != frame_.size() || image.format() != frame_.format() || image.devicePixelRatio() != dpr) {
        if (burst_) rest_.start();
        return;
    }
    // The picture is the scene's at the present transform: the next paint
    // shows it, and the next burst starts from it.
    frame_ = std::move(image);
    frame_transform_ = render_transform_;
    kept_ = QRegion(view_.viewport()->rect());
    burst_ = false;
    crisp_ = true;
    live_ = hovered();
    view_.viewport()->update();
}

QRegion ZoomPreview::hovered() const {
    // A drawing built anew knows nothing of the pointer: an item lit by
    // hovering is painted from the live scene over the picture.
    QRegion out;
    if (view_.scene() == nullptr) return out;
    if (!pointer_) return out;
    for (const QGraphicsItem* item : view_.items(*pointer_)) {
        if (item->acceptHoverEvents() && item->isVisible()) {
            out += view_.mapFromScene(item->sceneBoundingRect()).boundingRect().adjusted(-2, -2, 2, 2);
        }
    }
    return out.intersected(view_.viewport()->rect());
}

const QImage* ZoomPreview::whole_picture() const {
    if (burst_ || crisp_ || !whole() || frame_transform_ != view_.viewportTransform()) return nullptr;
    return &frame_;
}

void ZoomPreview::forget() {
    settle();
    kept_ = QRegion();
}

bool ZoomPreview::showing() {
    if (crisp_) {
        crisp_ = false;
        if (view_.viewportTransform() == frame_transform_ && whole()) {
            if (!live_.isEmpty()) view_.viewport()->update(live_);
            live_ = QRegion();
            return true;
        }
        live_ = QRegion();
        kept_ = QRegion();
        return false;
    }
    if (burst_ && view_.viewportTransform() != step_transform_) {
        // A fit, a scroll or a zoom of the owner's: the repaint under way is
        // of the whole viewport, as after any change of the transform.
        rest_.stop();
        drop();
        burst_ = false;
        kept_ = QRegion();
    }
    return burst_;
}

void ZoomPreview::draw(QPainter& painter, const std::function<void(QPainter&, const QRectF&)>& background) const {
    const QTransform now = view_.viewportTransform();
    // The rendered picture of the present transform lands pixel for pixel.
    const QTransform frame_to_now = frame_transform_ == now ? QTransform() : frame_transform_.inverted() * now;
    const QRectF port(view_.viewport()->rect());
    const QRectF covered = frame_to_now.mapRect(port);
    painter.save();
    if (!covered.contains(port)) {
        painter.setWorldTransform(now);
        background(painter, now.inverted().mapRect(port));
        painter.resetTransform();
    }
    painter.setWorldTransform(frame_to_now);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QPointF(0.0, 0.0), frame_);
    painter.restore();
}

}  // namespace kelvara::ui::canvas
