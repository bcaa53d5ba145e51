// Every dialog and pop-up of the program, wherever it is opened: one
// application-wide event filter that
//  - gives the activation back, once a dialog closes, to the window that was
//    in front before it: where the user was working, or the window the
//    program brought up meanwhile (the Results pop-up of a run, opened just
//    before the run's message), and the keyboard focus to the control that
//    opened the dialog there; also when the dialog's parent is another
//    window (a dialog opened from a step pop-up, or a run's message, has the
//    main window as its parent, to which the window manager would otherwise
//    hand the activation);
//  - makes a dialog that is larger than its screen's free area the largest
//    size that fits, its content scrolling where it no longer fits, and puts
//    its frame, title bar included, on that screen: when it is shown, and
//    again each time the window manager reports a placement (with the frame
//    it really drew) or activates it while the dialog opens, and once more
//    when the manager has left it where it is for a while; the opening ends
//    there, or when the person types or clicks in it. A placement the
//    manager reports later still that puts the title bar above the screen,
//    or the frame wholly off it, is undone (a few times a showing at most);
//    any other place is left to the person.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QObject;
class QWidget;

namespace kelvara::ui::common {

// Where a window goes: its client area's geometry (what setGeometry takes)
// for a window that wants the client size wanted with its frame's top left
// at frame_top_left, on a screen whose free area is available, with the
// window manager's frame margins round the client area. The size is wanted,
// cut down to what the free area holds with the frame round it; the frame is
// moved the least that puts it wholly in the free area (its top left first,
// where the title bar is, when even the cut size cannot fit).
QRect fit_on_screen(QSize wanted, QPoint frame_top_left, const QRect& available, const QMargins& frame);

// Where QWidget::move must be told to put a window so that its client area
// lands at client_top_left. Qt moves a created window's client area to the
// point given plus the frame margins it knows of (known: none before the
// window manager has framed the window, as when it is shown again after
// being hidden), and a window not created yet by its frame, round which the
// manager then puts margins like expected.
QPoint move_target(QPoint client_top_left, const QMargins& known, const QMargins& expected, bool created);

// The frame margins of window, or, before the window manager has framed it,
// those it last put round a dialog, or else a title bar's worth and at least
// the frames of the program's other windows; none on a platform without a
// window manager.
QMargins expected_frame_margins(const QWidget& window);

// Fits the shown top-level window to its screen as fit_on_screen says:
// lowers a minimum size that is larger than the fitted size (putting the
// content in a scroll area when its layout cannot shrink to it, or letting
// the window's own ContentScroll shrink) and moves it. A window that already fits is left where and as large as it is.
void keep_on_screen(QWidget& window);

// Installs the filter on the application once and returns it (the
// application owns it; deleting it takes it off); later calls return it.
QObject* install_window_keeper(QObject* app);

}  // namespace kelvara::ui::common
