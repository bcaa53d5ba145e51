// Where the X server holds a top-level window: the place of its client area
// and the frame the window manager drew round it, asked of the server
// itself rather than taken from Qt, whose idea of the place can lag behind.
// The asking is built where Qt has its X11 interface and libxcb is there
// (server_frame_xcb.cpp); elsewhere the server cannot be asked
// (server_frame_stub.cpp) and the window keeper trusts Qt's geometry.
#pragma once

#include <optional>
#include <string>

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace kelvara::ui::window_keeper {

// In the server's own pixels, which on a scaled screen are not Qt's device
// independent ones.
struct ServerPlace {
    // The client area on the screen.
    QRect client;
    // The manager's frame round it (_NET_FRAME_EXTENTS).
    QMargins frame;
    // Qt's scale of the window's screen, about the screen's top left, where
    // the two kinds of pixel agree.
    double factor = 1.0;
    QPoint origin;

    QRect frame_rect() const { return client.marginsAdded(frame); }
    // What the server's pixels hold wholly of area, given in Qt's.
    QRect in_server_pixels(const QRect& area) const;
    // A point given in Qt's pixels, in the server's.
    QPoint server_point(QPoint point) const;
};

// Whether window is a window of an X server's that Qt has made, in a build
// that can ask the server; false where it cannot.
bool on_x_server(const QWidget& window);

// The place the server holds for window, once the manager has framed it and
// it is on show; none on a desktop other than X, in a build that cannot ask
// the server, or for a window not created, not mapped or not framed yet.
std::optional<ServerPlace> server_place(const QWidget& window);

// Whether a window manager runs on window's X server (it names itself on
// the root window, _NET_SUPPORTING_WM_CHECK); false where the server cannot
// be asked.
bool manager_runs(const QWidget& window);
// Whether the program's windows are on an X server that can be asked and
// no window manager runs there, so none will frame window: also before
// window is made.
bool unmanaged_x_server(const QWidget& window);

// The X resources of the server's first screen as its root window holds
// them (RESOURCE_MANAGER), where the desktop's settings write Xft.dpi; none
// where the server cannot be asked or holds none.
std::optional<std::string> x_resources();

// Asks the window manager to put window's client area, of client's size,
// with its top left at client's, in the server's pixels
// (_NET_MOVERESIZE_WINDOW, by the client's own corner).
void ask_manager_to_move(const QWidget& window, const QRect& client);

// Asks the server for window's client area at client_size, in the server's
// pixels, as Qt asks for a size (a configure request, which the window
// manager grants or not).
void ask_server_to_resize(const QWidget& window, QSize client_size);

}  // namespace kelvara::ui::window_keeper
