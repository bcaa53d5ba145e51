/*
 * Saves the pixels that the standing items and the background left in a paint device, and copies
 * them back while a new paint would give the same ones. keep() fills frame_ and records the
 * conditions of that paint beside it; holds() compares the present conditions with the record, and
 * put() relies on a holds() that was true for the same spot. kept_ marks which part of frame_ may
 * be read, so emptying it ends the picture while the image stays allocated for reuse.
 */
#include "ui/canvas/standing_picture.h"

#include <cmath>

#include <QGraphicsItem>
#include <QGraphicsView>

namespace kelvara::ui::canvas {

void StandingPicture::set_items(const std::vector<QGraphicsItem*>& items) {
    items_.clear();
    items_.insert(items.begin(), items.end());
    kept_ = QRegion();
}

bool StandingPicture::stands(const QGraphicsItem& item) const {
    return !items_.empty() && items_.contains(item.topLevelItem());
}

bool StandingPicture::holds(const DeviceSpot& spot, const BackgroundLook& look, const QRegion& region) const {
    const QRect port = view_.viewport()->rect();
    // The region is cut to the viewport first, so a part lying outside it never counts as missing.
    return !kept_.isEmpty() && spot.device->format() == frame_.format() && spot.dpr == frame_.devicePixelRatio() &&
           spot.shift == shift_ && spot.device->size() == device_size_ &&
           frame_.size() == device_pixels(port.size(), spot.dpr) && view_.viewportTransform() == transform_ &&
           look == look_ && region.intersected(port).subtracted(kept_).isEmpty();
}

void StandingPicture::put(const DeviceSpot& spot, const QRegion& region) const {
    copy_viewport_region(frame_, QPoint(0, 0), *spot.device, spot.shift, region.intersected(kept_), spot.dpr);
}

void StandingPicture::keep(const DeviceSpot& spot, const BackgroundLook& look, const QRegion& painted) {
    const QImage& device = *spot.device;
    const QRect port = view_.viewport()->rect();
    const QSize size = device_pixels(port.size(), spot.dpr);
    const QTransform now = view_.viewportTransform();
    if (frame_.size() != size || frame_.format() != device.format() || frame_.devicePixelRatio() != spot.dpr ||
        spot.shift != shift_ || device.size() != device_size_ || now != transform_ || !(look == look_)) {
        // A change of shift, transform or look alone reuses the image. A new one starts with
        // undefined pixels, which the emptied kept_ stops put() from reading.
        if (frame_.size() != size || frame_.format() != device.format() ||
            frame_.devicePixelRatio() != spot.dpr) {
            frame_ = QImage(size, device.format());
            frame_.setDevicePixelRatio(spot.dpr);
        }
        kept_ = QRegion();
        shift_ = spot.shift;
        device_size_ = device.size();
        transform_ = now;
        look_ = look;
    }
    const QRegion region = painted.intersected(port);
    copy_viewport_region(device, spot.shift, frame_, QPoint(0, 0), region, spot.dpr);
    // Partial paints under unchanged conditions add up until the whole viewport is held.
    kept_ += region;
}

void StandingPicture::scrolled(int dx, int dy) {
    if (kept_.isEmpty()) return;
    const qreal dpr = frame_.devicePixelRatio();
    // At a ratio of 1.5, dy = 2 gives exactly 3 rows and is moved; dy = 1 gives 1.5, which rounds
    // to 2, so the picture is dropped.
    const int fx = static_cast<int>(std::lround(dx * dpr));
    const int fy = static_cast<int>(std::lround(dy * dpr));
    // A shift of no whole number of the picture's pixels moves nothing
    // exactly.
    if (fx != dx * dpr || fy != dy * dpr) {
        kept_ = QRegion();
        return;
    }
    shift_pixels(frame_, fx, fy);
    // The strip scrolled into view is not in the moved region, so holds() refuses it until it is
    // painted.
    kept_ = kept_.translated(dx, dy).intersected(view_.viewport()->rect());
    transform_ = view_.viewportTransform();
}

}  // namespace kelvara::ui::canvas
