/*
 * Converts between a window's client rectangle and its frame, the client plus the margins of its
 * decoration, to keep windows within the available screen area. Sizes and positions are limited
 * with the frame counted in, but the rectangles returned are client ones.
 */
#include "ui/common/frame_geometry.h"

#include <algorithm>

namespace kelvara::ui::common {

namespace {

// low wins when the range is empty (high below low), a case std::clamp does not allow.
int clamp_low_first(int value, int low, int high) { return std::max(low, std::min(value, high)); }

}  // namespace

QRect fit_on_screen(QSize wanted, QPoint frame_top_left, const QRect& available, const QMargins& frame) {
    const int across = frame.left() + frame.right();
    const int down = frame.top() + frame.bottom();
    // For 1000x700 wanted on an 800x600 area at (0, 0), with margins of 4 and a top of 30, the
    // size becomes 792x566 and the client lands at (4, 30). The floor of 1 keeps the size valid
    // when the frame alone fills the area.
    const QSize size(std::max(1, std::min(wanted.width(), available.width() - across)),
                     std::max(1, std::min(wanted.height(), available.height() - down)));
    const int x = clamp_low_first(frame_top_left.x(), available.left(),
                                  available.left() + available.width() - size.width() - across);
    const int y = clamp_low_first(frame_top_left.y(), available.top(),
                                  available.top() + available.height() - size.height() - down);
    return {QPoint(x + frame.left(), y + frame.top()), size};
}

QRect fitted_geometry(const QRect& client, const QRect& available, const QMargins& frame) {
    return fit_on_screen(client.size(), client.topLeft() - QPoint(frame.left(), frame.top()), available, frame);
}

QPoint move_target(QPoint client_top_left, const QMargins& known, const QMargins& expected, bool created) {
    // Before the window is created its real margins are not known, so the expected ones stand in.
    const QMargins& frame = created ? known : expected;
    return client_top_left - QPoint(frame.left(), frame.top());
}

bool out_of_reach(const QRect& frame, const QRect& available) {
    // A top edge above the area counts even if the rest is visible; hanging partly over another
    // edge does not.
    return frame.top() < available.top() || !frame.intersects(available);
}

}  // namespace kelvara::ui::common
