// The picture of the part of a drawing that stands under all the rest
// while the view's owner draws other parts over it again in place: a plot
// choice draws the diagram on the pile again, and the strip it covers
// crosses every layer of the soil, thousands of them on a large project,
// each painted again under it. Where the owner names such a part, the view
// paints its scene in two passes: the standing items, whose pixels are
// then kept here, and the rest over them. A later paint of a region kept
// at the view's present transform and look puts those pixels back instead
// of painting the standing items under it again. They are the very pixels
// the standing items left in the device, put back into the same device at
// the same place, so the screen shows what a paint of the whole scene
// shows. A new drawing, a resize, a change of scale, a screen of another
// pixel ratio or another background ends the picture; a scroll moves it
// with the view's pixels. GUI thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QRegion>
#include <QTransform>

#include "ui/canvas/viewport_pixels.h"

class QGraphicsItem;
class QGraphicsView;

namespace kelvara::ui::canvas {

// What the view paints under its items: the background's brushes and the
// grid's colours.
struct BackgroundLook {
    QBrush viewport;
    QBrush view;
    QBrush scene;
    QColor grid_minor;
    QColor grid_major;
    bool grid = true;
    bool operator==(const BackgroundLook&) const = default;
};

class StandingPicture {
public:
    explicit StandingPicture(QGraphicsView& view) : view_(view) {}

    // The standing items: top-level items stacked under every other item
    // of the scene, now and as items are added (none: nothing stands).
    void set_items(const std::vector<QGraphicsItem*>& items);
    bool any() const { return !items_.empty(); }
    // Whether item is, or belongs to, a standing item.
    bool stands(const QGraphicsItem& item) const;

    // Whether the picture holds all of `region` (viewport pixels) as a
    // paint into spot's device under the view's present transform and look.
    bool holds(const DeviceSpot& spot, const BackgroundLook& look, const QRegion& region) const;
    // Puts the region held back into spot's device.
    void put(const DeviceSpot& spot, const QRegion& region) const;
    // Keeps `painted` (viewport pixels) as the standing items and the
    // background with `look` left them in spot's device.
    void keep(const DeviceSpot& spot, const BackgroundLook& look, const QRegion& painted);
    // The view moved its pixels by (dx, dy).
    void scrolled(int dx, int dy);
    // Nothing is held any more (the items stand still).
    void forget() { kept_ = QRegion(); }

private:
    QGraphicsView& view_;
    std::unordered_set<const QGraphicsItem*> items_;
    QImage frame_;
    QTransform transform_;
    QRegion kept_;
    QPoint shift_;
    QSize device_size_;
    BackgroundLook look_;
};

}  // namespace kelvara::ui::canvas
