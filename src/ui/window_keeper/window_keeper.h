// Every dialog and pop-up of the program, wherever it is opened, is kept by
// two application-wide event filters, installed together: one gives the
// activation back to the window that was in front once a dialog closes
// (activation_keeper.h), the other keeps a dialog's frame, title bar
// included, on its screen while it opens and against a late placement of
// the window manager's (frame_placer.h); where the frame goes is pure
// geometry (frame_geometry.h). What follows fits one window to its screen
// and installs the two.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QDialog;
class QObject;
class QScreen;
class QWidget;

namespace kelvara::ui::window_keeper {

// The frame margins of window, or, before the window manager has framed it,
// those it last put round a dialog, or else a title bar's worth and at least
// the frames of the program's other windows; none on a platform without a
// window manager.
QMargins expected_frame_margins(const QWidget& window);

// The margins the window manager has put round window: none before it has
// framed it.
QMargins own_frame_margins(const QWidget& window);

// Keeps the margins the manager put round a dialog, which
// expected_frame_margins takes for a window it has not framed yet: the
// manager frames the next dialog alike (a maximised main window has none
// at its sides).
void remember_dialog_frame(const QMargins& frame);

// The width a vertical scroll bar takes from the content beside it, in
// widget's style.
int scroll_bar_width(const QWidget& widget);

// The part of screen the desktop leaves free for windows: its available
// geometry, on Wayland no larger than the frame the compositor gave a
// maximised window there.
QRect screen_free_area(const QScreen& screen);

// The free area of the screen window is on (the screen under its middle,
// else its own, else the primary screen), less what rounding to a scaled
// screen's own pixels could put a frame past (area_safe_from_rounding);
// empty without a screen.
QRect free_area(const QWidget& window);
// The same free area as the screen gives it, for a frame read from the X
// server in the screen's own pixels, which no rounding of Qt's affects.
QRect exact_free_area(const QWidget& window);

// The least size no smaller than wanted that window keeps on its screen
// once the window manager has sized it (kept_size in frame_geometry.h).
QSize kept_size(const QWidget& window, QSize wanted);

// Fits the shown top-level window to its screen as fit_on_screen
// (frame_geometry.h) says: lowers a minimum size that is larger than the
// fitted size (putting the content in a scroll area when its layout cannot
// shrink to it, or letting the window's own ContentScroll shrink) and moves
// it. A window that already fits is left where and as large as it is.
void keep_on_screen(QWidget& window);
// keep_on_screen, for a window in its show event with before_map: Qt asks
// the server to map it only after that, so a place Qt gives it then is
// the one the window manager first frames it at, and it is moved by Qt's
// place even where, once mapped, the server's is the one to trust.
void keep_on_screen(QWidget& window, bool before_map);

// What the X server holds of a window the program grew (growth_on_server).
enum class ServerGrowth {
    // The server holds it at a smaller size still, or cannot be asked.
    pending,
    // Its frame lies on the free area at the grown size.
    on_area,
    // Its frame runs past the free area: the manager has been asked to
    // move it (and the server to cut it) back.
    asked,
};

// For the shown top-level window, grown by the program to grown (Qt's
// pixels): once the server holds it at that size, its frame as the
// manager drew it is judged against the free area, in the server's own
// pixels, and brought back where it runs past. A manager can keep a frame
// where it stood over the place that came with the resize (Openbox at
// 1.5), and Qt, already holding that place, tells nothing when the
// server's differs.
ServerGrowth growth_on_server(QWidget& window, QSize grown);

// Puts the top-level window, shown or about to be, with its frame's top left
// at frame_top_left, or as near as the free area of the screen there lets
// the frame lie on it; its size is keep_on_screen's to fit. Until
// end_opening_place, keep_on_screen puts it back there when the window
// manager, framing it, has taken the client area for the frame.
void place_on_screen(QWidget& window, QPoint frame_top_left);
// place_on_screen for a window that is not modal, opened below controls
// that stay live beside it (a main window's menu bar and toolbar): until
// end_opening_place the keeper makes it no larger than room_below its
// place's height, its content scrolling if it must, so that it is never
// lifted over them.
void place_below_on_screen(QWidget& window, QPoint frame_top_left);
void end_opening_place(QWidget& window);
// The part of the free area area below top (both Qt's pixels); the whole
// area where top is above it or leaves too little room below to be worth
// keeping to.
QRect room_below(const QRect& area, int top);

// Where a window's frame goes to be centred over the window it belongs to
// (over its screen's free area when it belongs to none on show), as Qt
// centres a dialog that it places itself.
QPoint centred_place(const QWidget& window);

// Gives the top-level window, before it is first shown, a size within its
// screen's free area with the frame round it (never below its minimum
// size), its frame on that area: where no window manager places or
// maximises it, it opens on the screen.
void open_within_screen(QWidget& window);

// Installs the two filters on the application once and returns the object
// that holds them (the application owns it; deleting it takes them off);
// later calls return it.
QObject* install_window_keeper(QObject* app);
// Whether the keeper that call returned still takes dialog for opening
// (frame_placer.h): until then a placement the manager reports is fitted
// again; after it, only one that puts the frame out of reach is undone.
bool dialog_opening(const QObject& keeper, const QDialog& dialog);

}  // namespace kelvara::ui::window_keeper
