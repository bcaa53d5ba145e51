// Where the X server holds a top-level window: the place of its client area
// and the frame the window manager drew round it, asked of the server
// itself rather than taken from Qt, whose idea of the place can lag behind.
#pragma once

#include <optional>

#include <QMargins>
#include <QPoint>

class QWidget;

namespace kelvara::ui::common {

struct ServerPlace {
    // The client area's top left on the screen.
    QPoint client_top_left;
    // The manager's frame round it (_NET_FRAME_EXTENTS).
    QMargins frame;
};

// The place the server holds for window, once the manager has framed it and
// it is on show; none on a desktop other than X, for a window not created,
// not mapped or not framed yet, or on a scaled screen.
std::optional<ServerPlace> server_place(const QWidget& window);

// Asks the window manager to put window's client area with its top left at
// client_top_left (_NET_MOVERESIZE_WINDOW, by the client's own corner).
void ask_manager_to_move(const QWidget& window, QPoint client_top_left);

}  // namespace kelvara::ui::common
