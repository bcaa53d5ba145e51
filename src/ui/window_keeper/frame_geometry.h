// Where a dialog's frame goes on its screen, as pure geometry: the client
// area's rectangle, the screen's free area and the window manager's frame
// margins in, a rectangle or a point out. The frame placer
// (frame_placer.h) and keep_on_screen (window_keeper.h) act on what these
// say.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace kelvara::ui::window_keeper {

// Where a window goes: its client area's geometry (what setGeometry takes)
// for a window that wants the client size wanted with its frame's top left
// at frame_top_left, on a screen whose free area is available, with the
// window manager's frame margins round the client area. The size is wanted,
// cut down to what the free area holds with the frame round it; the frame is
// moved the least that puts it wholly in the free area (its top left first,
// where the title bar is, when even the cut size cannot fit).
QRect fit_on_screen(QSize wanted, QPoint frame_top_left, const QRect& available, const QMargins& frame);

// fit_on_screen for a window whose client area is now at client: the same
// size wanted, its frame where it is now.
QRect fitted_geometry(const QRect& client, const QRect& available, const QMargins& frame);

// Where QWidget::move must be told to put a window so that its client area
// lands at client_top_left. Qt moves a created window's client area to the
// point given plus the frame margins it knows of (known: none before the
// window manager has framed the window, as when it is shown again after
// being hidden), and a window not created yet by its frame, round which the
// manager then puts margins like expected.
QPoint move_target(QPoint client_top_left, const QMargins& known, const QMargins& expected, bool created);

// Whether a window's frame is where the person could not take hold of it
// again on the free area available: its top, where the title bar is, above
// the area, the frame wholly off it, or larger than the area, which no
// place then holds whole (a manager that frames a window grown after its
// opening more thickly than Qt reckons: Fluxbox at 1.25). A person drags a
// window by its title bar, which stays under the pointer on the screen, so
// such a frame is the window manager's doing; a frame only partly past a
// side may be where the person put it.
bool out_of_reach(const QRect& frame, const QRect& available);

// The part of area, given in Qt's device independent pixels, that a
// screen's own pixels hold wholly, in those pixels: Qt scales a screen by
// factor about origin, its top left, and rounds where a side falls between
// two of the screen's pixels, so a side is taken inwards to the nearest
// whole pixel.
QRect server_pixels_within(const QRect& area, double factor, QPoint origin);

// A point given in Qt's pixels in the screen's own, on a screen scaled by
// factor about origin, to the nearest pixel.
QPoint server_point_of(QPoint point, double factor, QPoint origin);

// A client area client (the screen's own pixels) whose frame stands flush
// with a side of area, taken along that side's axis to the nearest place
// where it starts on a whole pixel of Qt's, on a screen Qt scales by a
// whole factor about origin, wherever the frame stays on area there. Qt
// rounds a place between two of its pixels half a pixel on, and the
// manager's margins with it: a frame whose margin is an odd number of the
// screen's pixels, flush with the foot of the area at 2 (where the keeper
// or the manager put one grown past it), is on the screen, yet Qt sees it
// a pixel past the foot. The client goes up or left first, so as not to
// cover more of what it opens below. Other factors leave it as it is
// (area_safe_from_rounding).
QRect on_whole_qt_pixels(const QRect& client, const QRect& area, const QMargins& frame, double factor,
                         QPoint origin);

// The part of a screen's free area, in Qt's pixels, on which a frame that Qt
// places and sizes stays on the screen itself once Qt has rounded its place,
// its size and the window manager's margins to the screen's own pixels: on a
// screen scaled by a factor with a fraction (1.25, 1.5) those roundings can
// together put a frame fitted to the whole area up to two of Qt's pixels
// past a side; whole factors round nothing.
QRect area_safe_from_rounding(const QRect& area, double factor);

// The least size, no smaller than wanted, that a window keeps once the
// window manager has sized it, on a screen scaled by factor. Qt asks the
// manager to size a window in steps of one of its own pixels, rounded to
// the screen's (2 at 1.5), and the manager cuts the size to a whole step:
// a window sized 926 at 1.5 (1389 of the screen's pixels) is kept at 1388,
// which Qt reads back as 925, a pixel short of what its content needs, and
// a pop-up that grows back to its content is cut again. Whole factors and
// factors below 1.5 step by one pixel and keep every size.
QSize kept_size_at(QSize wanted, double factor);

}  // namespace kelvara::ui::window_keeper
