#include "ui/canvas/zoom_preview.h"

#include <cmath>
#include <cstring>

#include <QGraphicsView>
#include <QPaintEngine>
#include <QPainter>

namespace kelvara::ui::canvas {

ZoomPreview::ZoomPreview(QGraphicsView& view) : view_(view) {
    rest_.setSingleShot(true);
    rest_.setInterval(SETTLE_MS);
    QObject::connect(&rest_, &QTimer::timeout, &view_, [this] { settle(); });
}

bool ZoomPreview::whole() const { return QRegion(view_.viewport()->rect()).subtracted(kept_).isEmpty(); }

void ZoomPreview::keep(QPainter& painter, const QRegion& exposed) {
    if (burst_ || painter.paintEngine() == nullptr) return;
    // The engine paints into the device the widget is redirected to: on
    // screen, the window's backing store.
    const auto* device = dynamic_cast<const QImage*>(painter.paintEngine()->paintDevice());
    if (device == nullptr || device->depth() < 8) return;
    const qreal dpr = device->devicePixelRatio();
    const QTransform to_device = painter.deviceTransform();
    const QPointF origin(to_device.dx(), to_device.dy());
    if (to_device.type() > QTransform::TxScale || to_device.m11() != dpr || to_device.m22() != dpr ||
        origin.x() != std::round(origin.x()) || origin.y() != std::round(origin.y())) {
        return;
    }
    const QRect port = view_.viewport()->rect();
    const QSize size(static_cast<int>(std::lround(port.width() * dpr)),
                     static_cast<int>(std::lround(port.height() * dpr)));
    if (frame_.size() != size || frame_.format() != device->format() || frame_.devicePixelRatio() != dpr) {
        frame_ = QImage(size, device->format());
        frame_.setDevicePixelRatio(dpr);
        kept_ = QRegion();
    }
    const QTransform now = view_.viewportTransform();
    if (now != frame_transform_) {
        kept_ = QRegion();
        frame_transform_ = now;
    }
    const QRegion painted = exposed.intersected(port);
    const int bytes = device->depth() / 8;
    const QPoint shift(static_cast<int>(origin.x()), static_cast<int>(origin.y()));
    const auto in_pixels = [dpr](double v) { return static_cast<int>(std::floor(v * dpr)); };
    for (const QRect& r : painted) {
        // The rectangle in the picture's pixels, and where the device has it.
        const QRect in_frame = QRect(QPoint(in_pixels(r.left()), in_pixels(r.top())),
                                     QPoint(in_pixels(r.right() + 1.0) - 1, in_pixels(r.bottom() + 1.0) - 1))
                                   .intersected(frame_.rect())
                                   .intersected(device->rect().translated(-shift));
        if (in_frame.isEmpty()) continue;
        for (int y = in_frame.top(); y <= in_frame.bottom(); ++y) {
            std::memcpy(frame_.scanLine(y) + in_frame.left() * bytes,
                        device->constScanLine(y + shift.y()) + (in_frame.left() + shift.x()) * bytes,
                        static_cast<std::size_t>(in_frame.width() * bytes));
        }
    }
    kept_ += painted;
}

void ZoomPreview::scrolled(int dx, int dy) {
    if (burst_ || kept_.isEmpty()) return;
    const qreal dpr = frame_.devicePixelRatio();
    const int fx = static_cast<int>(std::lround(dx * dpr));
    const int fy = static_cast<int>(std::lround(dy * dpr));
    // In place: rows taken from below are moved first when the picture
    // moves up, from above when it moves down.
    const int w = frame_.width();
    const int h = frame_.height();
    const int bytes = frame_.depth() / 8;
    const int width = (w - std::abs(fx)) * bytes;
    if (width > 0 && std::abs(fy) < h) {
        const int x_to = std::max(fx, 0) * bytes;
        const int x_from = std::max(-fx, 0) * bytes;
        for (int k = 0; k < h - std::abs(fy); ++k) {
            const int y_to = fy >= 0 ? h - 1 - k : k;
            std::memmove(frame_.scanLine(y_to) + x_to, frame_.constScanLine(y_to - fy) + x_from,
                         static_cast<std::size_t>(width));
        }
    }
    kept_ = kept_.translated(dx, dy).intersected(view_.viewport()->rect());
    frame_transform_ = view_.viewportTransform();
}

void ZoomPreview::step_begins() {
    if (burst_) return;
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
    if (!burst_) return;
    burst_ = false;
    // The picture is of another zoom; the repaint keeps a new one.
    kept_ = QRegion();
    view_.viewport()->update();
}

void ZoomPreview::forget() {
    settle();
    kept_ = QRegion();
}

bool ZoomPreview::showing() {
    if (burst_ && view_.viewportTransform() != step_transform_) {
        // A fit, a scroll or a zoom of the owner's: the repaint under way is
        // of the whole viewport, as after any change of the transform.
        rest_.stop();
        burst_ = false;
        kept_ = QRegion();
    }
    return burst_;
}

void ZoomPreview::draw(QPainter& painter, const std::function<void(QPainter&, const QRectF&)>& background) const {
    const QTransform now = view_.viewportTransform();
    const QTransform frame_to_now = frame_transform_.inverted() * now;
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
