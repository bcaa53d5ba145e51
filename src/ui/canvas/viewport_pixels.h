// Pixels of a view's viewport kept beside the device its paint events
// paint into (on screen, the window's backing store): taken from it right
// after a paint, moved as the view scrolls its own pixels, and put back
// pixel for pixel. Only a device that is an image holding the viewport at
// a whole-pixel shift, scaled by its pixel ratio alone, is read or written.
// GUI thread only.
#pragma once

#include <optional>

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QSize>

class QPainter;

namespace kelvara::ui::canvas {

// Where a painter open on a viewport paints it: the image it paints into,
// the place of the viewport's top left corner in it (device pixels) and
// the pixel ratio.
struct DeviceSpot {
    QImage* device = nullptr;
    QPoint shift;
    qreal dpr = 1.0;
};
// None where the painter paints no image, or not under a whole-pixel shift.
std::optional<DeviceSpot> device_spot(QPainter& painter);

// The viewport's size in the device's pixels.
QSize device_pixels(QSize port, qreal dpr);

// Copies `region` (viewport pixels) from an image that holds the viewport
// at from_at (device pixels) to one that holds it at to_at; both of one
// format and pixel ratio.
void copy_viewport_region(const QImage& from, QPoint from_at, QImage& to, QPoint to_at, const QRegion& region,
                          qreal dpr);

// Moves an image's pixels by (fx, fy) of its own pixels in place; what
// comes into it is left as it was.
void shift_pixels(QImage& image, int fx, int fy);

}  // namespace kelvara::ui::canvas
