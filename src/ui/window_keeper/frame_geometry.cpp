#include "ui/window_keeper/frame_geometry.h"

#include <algorithm>
#include <cmath>

namespace kelvara::ui::window_keeper {

namespace {

int clamp_low_first(int value, int low, int high) { return std::max(low, std::min(value, high)); }

}  // namespace

QRect fit_on_screen(QSize wanted, QPoint frame_top_left, const QRect& available, const QMargins& frame) {
    const int across = frame.left() + frame.right();
    const int down = frame.top() + frame.bottom();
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
    const QMargins& frame = created ? known : expected;
    return client_top_left - QPoint(frame.left(), frame.top());
}

QRect server_pixels_within(const QRect& area, double factor, QPoint origin) {
    // A hair of slack, so that a product such as 853 x 1.5 that floating
    // point puts just past a whole number is not taken a pixel in.
    constexpr double SLACK = 1e-6;
    const auto low = [factor](int from_origin) { return static_cast<int>(std::ceil(from_origin * factor - SLACK)); };
    const auto high = [factor](int from_origin) { return static_cast<int>(std::floor(from_origin * factor + SLACK)); };
    const int left = low(area.left() - origin.x());
    const int top = low(area.top() - origin.y());
    const int right = high(area.left() + area.width() - origin.x());
    const int bottom = high(area.top() + area.height() - origin.y());
    return {origin.x() + left, origin.y() + top, std::max(0, right - left), std::max(0, bottom - top)};
}

QPoint server_point_of(QPoint point, double factor, QPoint origin) {
    const QPoint from = point - origin;
    return origin + QPoint(static_cast<int>(std::lround(from.x() * factor)),
                           static_cast<int>(std::lround(from.y() * factor)));
}

namespace {

// The shift, along one side, that starts a client at from (its distance
// from the screen's origin) on a whole step of Qt's pixels, keeping its
// frame between low and high; none where the frame touches neither (Qt's
// rounding keeps it within then) or where no shift of less than a step does.
int shift_to_step(int from, int step, int frame_low, int frame_high, int low, int high) {
    const int off = ((from % step) + step) % step;
    if (off == 0 || (frame_low != low && frame_high != high)) return 0;
    if (frame_low - off >= low) return -off;
    if (frame_high + (step - off) <= high) return step - off;
    return 0;
}

}  // namespace

QRect on_whole_qt_pixels(const QRect& client, const QRect& area, const QMargins& frame, double factor,
                         QPoint origin) {
    const int step = static_cast<int>(std::lround(factor));
    if (step < 2 || factor != static_cast<double>(step)) return client;
    const QRect whole = client.marginsAdded(frame);
    const int dx = shift_to_step(client.left() - origin.x(), step, whole.left(), whole.right(), area.left(),
                                 area.right());
    const int dy = shift_to_step(client.top() - origin.y(), step, whole.top(), whole.bottom(), area.top(),
                                 area.bottom());
    return client.translated(dx, dy);
}

QRect area_safe_from_rounding(const QRect& area, double factor) {
    constexpr int ROUNDING_ROOM = 2;
    if (factor == std::floor(factor)) return area;
    return area.adjusted(ROUNDING_ROOM, ROUNDING_ROOM, -ROUNDING_ROOM, -ROUNDING_ROOM);
}

namespace {

// Qt's rounding of a length in its pixels to the screen's, and back.
int rounded(double length) { return static_cast<int>(std::floor(length + 0.5)); }

int kept_length(int wanted, double factor) {
    const int step = rounded(factor);
    if (step <= 1 || wanted <= 0) return wanted;
    // The least length that comes back as asked, so that a window grown to
    // it is not grown again: within a step or two of the screen's pixels.
    for (int length = wanted; length <= wanted + 2 * step + 2; ++length) {
        const int asked = rounded(length * factor);
        if (rounded((asked - asked % step) / factor) == length) return length;
    }
    return wanted;
}

}  // namespace

QSize kept_size_at(QSize wanted, double factor) {
    return {kept_length(wanted.width(), factor), kept_length(wanted.height(), factor)};
}

bool out_of_reach(const QRect& frame, const QRect& available) {
    return frame.top() < available.top() || !frame.intersects(available) || frame.width() > available.width() ||
           frame.height() > available.height();
}

}  // namespace kelvara::ui::window_keeper
