/*
 * Converts areas and points by the same factor and origin, so that window_keeper.cpp can fit them
 * together in server pixels.
 */
#include "ui/window_keeper/server_frame.h"

#include "ui/window_keeper/frame_geometry.h"

namespace kelvara::ui::window_keeper {

QRect ServerPlace::in_server_pixels(const QRect& area) const { return server_pixels_within(area, factor, origin); }

QPoint ServerPlace::server_point(QPoint point) const { return server_point_of(point, factor, origin); }

}  // namespace kelvara::ui::window_keeper
