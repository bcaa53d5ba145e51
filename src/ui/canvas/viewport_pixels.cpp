/*
 * Finds where a viewport lies in the image being painted and moves raw pixel bytes between or
 * within such images. device_spot() accepts just the devices for which plain byte copies are
 * exact; the copy and the shift then work on rows without converting or checking formats. Region
 * copies turn viewport pixels into device pixels and cut them to both images, while shifts take
 * device pixels directly.
 */
#include "ui/canvas/viewport_pixels.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

namespace kelvara::ui::canvas {

std::optional<DeviceSpot> device_spot(QPainter& painter) {
    if (painter.paintEngine() == nullptr) return std::nullopt;
    // The engine paints into the device the widget is redirected to: on
    // screen, the window's backing store.
    auto* device = dynamic_cast<QImage*>(painter.paintEngine()->paintDevice());
    // Below 8 bits a pixel, the bytes per pixel used by the copies would come out as zero.
    if (device == nullptr || device->depth() < 8) return std::nullopt;
    const qreal dpr = device->devicePixelRatio();
    const QTransform to_device = painter.deviceTransform();
    const QPointF origin(to_device.dx(), to_device.dy());
    // Rotation, shear and perspective have types above TxScale. The scale must equal the ratio
    // exactly, or a viewport pixel would land elsewhere than the copy computes.
    if (to_device.type() > QTransform::TxScale || to_device.m11() != dpr || to_device.m22() != dpr ||
        origin.x() != std::round(origin.x()) || origin.y() != std::round(origin.y())) {
        return std::nullopt;
    }
    return DeviceSpot{device, QPoint(static_cast<int>(origin.x()), static_cast<int>(origin.y())), dpr};
}

QSize device_pixels(QSize port, qreal dpr) {
    return {static_cast<int>(std::lround(port.width() * dpr)), static_cast<int>(std::lround(port.height() * dpr))};
}

void copy_viewport_region(const QImage& from, QPoint from_at, QImage& to, QPoint to_at, const QRegion& region,
                          qreal dpr) {
    const int bytes = from.depth() / 8;
    // Flooring both edges makes neighbouring rectangles meet without gap or overlap: at 1.25,
    // column 2 covers device column 2 and column 3 covers 3 to 4.
    const auto in_pixels = [dpr](double v) { return static_cast<int>(std::floor(v * dpr)); };
    for (const QRect& r : region) {
        // The rectangle in the viewport's device pixels, where both images
        // have it.
        const QRect at = QRect(QPoint(in_pixels(r.left()), in_pixels(r.top())),
                               QPoint(in_pixels(r.right() + 1.0) - 1, in_pixels(r.bottom() + 1.0) - 1))
                             .intersected(from.rect().translated(-from_at))
                             .intersected(to.rect().translated(-to_at));
        if (at.isEmpty()) continue;
        for (int y = at.top(); y <= at.bottom(); ++y) {
            std::memcpy(to.scanLine(y + to_at.y()) + (at.left() + to_at.x()) * bytes,
                        from.constScanLine(y + from_at.y()) + (at.left() + from_at.x()) * bytes,
                        static_cast<std::size_t>(at.width() * bytes));
        }
    }
}

void shift_pixels(QImage& image, int fx, int fy) {
    // In place: rows taken from below are moved first when the picture
    // moves up, from above when it moves down.
    const int w = image.width();
    const int h = image.height();
    const int bytes = image.depth() / 8;
    const int width = (w - std::abs(fx)) * bytes;
    // Nothing would remain in the image, so it is left untouched; the caller's own region has to
    // record that.
    if (width <= 0 || std::abs(fy) >= h) return;
    const int x_to = std::max(fx, 0) * bytes;
    const int x_from = std::max(-fx, 0) * bytes;
    for (int k = 0; k < h - std::abs(fy); ++k) {
        // With h = 5 and fy = 2, rows 4, 3, 2 are filled from 2, 1, 0, so each source row is read
        // before it is overwritten.
        const int y_to = fy >= 0 ? h - 1 - k : k;
        // In a purely sideways shift source and target share a row and may overlap, which memcpy
        // does not allow.
        std::memmove(image.scanLine(y_to) + x_to, image.constScanLine(y_to - fy) + x_from,
                     static_cast<std::size_t>(width));
    }
}

}  // namespace kelvara::ui::canvas
