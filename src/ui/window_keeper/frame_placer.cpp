#include "ui/window_keeper/frame_placer.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QMessageBox>
#include <QResizeEvent>
#include <QTimer>
#include <QWidget>

#include "ui/window_keeper/frame_geometry.h"
#include "ui/window_keeper/server_frame.h"
#include "ui/window_keeper/window_keeper.h"

namespace kelvara::ui::window_keeper {

namespace {

// How long the window manager must have left an opening dialog where it is
// before the dialog counts as placed, in milliseconds.
constexpr int OPENING_QUIET_MS = 1500;
// How often, in one showing, a dialog is brought back onto the screen after
// its opening: a manager that keeps putting it where it was is left to it
// rather than fought.
constexpr int MAX_LATE_FIXES = 2;
// How often, and how far apart in milliseconds, the server's frame of a
// dialog the program grew is looked at: the manager frames the new size in
// its own time, and on a busy machine late.
constexpr int GROWTH_CHECKS = 40;
constexpr int GROWTH_CHECK_MS = 100;

// The frame of dialog and the free area it is judged on. Qt's idea of the
// place can lag behind the server's (see keep_on_screen), which is judged
// in its own pixels.
std::pair<QRect, QRect> frame_and_reach(const QDialog& dialog) {
    if (const std::optional<ServerPlace> held = server_place(dialog))
        return {held->frame_rect(), held->in_server_pixels(exact_free_area(dialog))};
    return {dialog.geometry().marginsAdded(expected_frame_margins(dialog)), free_area(dialog)};
}

}  // namespace

FramePlacer::Opened* FramePlacer::find_window(const QWidget& widget) {
    const auto* dialog = qobject_cast<const QDialog*>(widget.window());
    return dialog != nullptr ? opened_.find(*dialog) : nullptr;
}

bool FramePlacer::eventFilter(QObject* obj, QEvent* ev) {
    const QEvent::Type type = ev->type();
    const bool placed = type == QEvent::Move || type == QEvent::Resize;
    const bool input = type == QEvent::KeyPress || type == QEvent::MouseButtonPress;
    if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::WindowActivate && !placed && !input) return false;
    if (!obj->isWidgetType()) return false;
    if (input) {
        // The person works in the window: where it is is theirs from now on.
        if (!opened_.empty()) {
            if (Opened* o = find_window(*static_cast<QWidget*>(obj))) end_opening(*o);
        }
        return false;
    }
    auto* dialog = qobject_cast<QDialog*>(obj);
    if (dialog == nullptr || !dialog->isWindow()) return false;
    // A spontaneous showing or hiding is the desktop's (a window restored
    // from the task bar), not a window opened or closed. A spontaneous move
    // or resize is the window manager placing the window, framed by then.
    if (type != QEvent::WindowActivate && !placed && ev->spontaneous()) return false;
    if (type == QEvent::Show) {
        shown(*dialog);
    } else if (type == QEvent::Hide) {
        end_opening_place(*dialog);
        opened_.forget(*dialog);
    } else if (Opened* o = opened_.find(*dialog); o != nullptr) {
        // The program's own moves are not the window manager's placement.
        if (placed && !ev->spontaneous()) {
            if (type == QEvent::Resize) {
                recentre(*dialog, *o);
                grown(*dialog, static_cast<QResizeEvent*>(ev)->oldSize());
            }
            return false;
        }
        if (o->opening) {
            check_placement(*dialog, *o);
        } else if (placed && !grown_placement(*dialog, *o)) {
            late_placement(*dialog, *o);
        }
    }
    return false;
}

void FramePlacer::shown(QDialog& dialog) {
    opened_.shown({&dialog});
    // Qt opens a window it sizes itself at no more than two thirds of its
    // screen, and a dialog given a least width of its own no longer has its
    // layout's least size held: on a small scaled screen its fields would
    // be cut. It opens as large as its content needs; fitted to the screen
    // below, where the screen is smaller, its content scrolls.
    // A message box wraps its text and sizes itself in its own show handler,
    // after this filter: the least size of its text on one line, often wider
    // than the screen, is no size it keeps.
    const QLayout* layout = qobject_cast<const QMessageBox*>(&dialog) == nullptr ? dialog.layout() : nullptr;
    if (layout != nullptr) {
        const QSize least = layout->totalMinimumSize();
        if (dialog.width() < least.width() || dialog.height() < least.height())
            dialog.resize(kept_size(dialog, dialog.size().expandedTo(least)));
    }
    // A dialog that no one placed stands where Qt puts a window no one
    // placed, the screen's top left, Qt leaving its placing to a manager
    // that says it places every window; fitted to the screen from there it
    // would stay there, over the menus, the toolbar and the sidebar. It
    // opens centred over its window instead, as Qt would centre it.
    const bool centred = !dialog.testAttribute(Qt::WA_Moved);
    if (centred) place_on_screen(dialog, centred_place(dialog));
    // Qt maps the window once this show event is through: a dialog grown
    // here to its content is placed for that size before the manager
    // first frames it.
    keep(dialog, true);
    if (Opened* o = opened_.find(dialog); o != nullptr && centred) o->centred_for = dialog.size();
    // Looked up anew: a dialog shown or hidden while this one is fitted
    // changes the list.
    if (Opened* o = opened_.find(dialog)) check_placement(dialog, *o);
}

void FramePlacer::recentre(QDialog& dialog, Opened& opened) {
    // A dialog can size itself in its own show handler, after this filter
    // centred it (a message box does): it is centred again for its new size
    // while the window is not mapped yet, so that no one sees it move.
    if (opened.centred_for.isEmpty() || dialog.size() == opened.centred_for) return;
    if (!opened.opening || dialog.testAttribute(Qt::WA_Mapped)) {
        opened.centred_for = QSize();
        return;
    }
    opened.centred_for = dialog.size();
    place_on_screen(dialog, centred_place(dialog));
}

void FramePlacer::grown(QDialog& dialog, const QSize& before) {
    // A dialog on show grows to the right and downwards from where it
    // stands: a pop-up widened for a longer text in its table, a layout
    // whose least size grew with a choice made in it. Qt itself resizes
    // the window to a layout's least size that grew, with nothing of the
    // program's own sizing in between, and the window manager, which
    // keeps a window where it is, does not move it back: the frame would
    // run past the free area's edge, its buttons out of reach. It is kept
    // on the screen again, moved the least that brings its frame back, or,
    // larger than the area, cut to it with its content scrolling.
    if (keeping_ || !dialog.isVisible() || !before.isValid()) return;
    if (dialog.width() <= before.width() && dialog.height() <= before.height()) return;
    const QRect area = free_area(dialog);
    if (area.isEmpty()) return;
    if (!area.contains(dialog.geometry().marginsAdded(expected_frame_margins(dialog)))) keep(dialog);
    // Under a window manager Qt's place, and the server's, are the old
    // ones until the manager has framed the grown window: it is looked at
    // again once the manager reports that size, and on X, once it has
    // opened, when the server holds it, as the manager may report no place
    // that Qt takes for new. (While it opens, each placement is checked.)
    Opened* o = opened_.find(dialog);
    if (o == nullptr) return;
    o->grown_to = dialog.size();
    if (o->opening || !on_x_server(dialog) || !manager_runs(dialog)) return;
    const bool watching = o->growth_checks > 0;
    o->growth_checks = GROWTH_CHECKS;
    o->growth_size = dialog.size();
    if (!watching) check_growth(dialog, ++o->growths);
}

void FramePlacer::check_growth(QDialog& dialog, std::uint64_t growth) {
    QTimer::singleShot(GROWTH_CHECK_MS, &dialog, [this, d = QPointer<QDialog>(&dialog), growth] {
        Opened* o = d != nullptr ? opened_.find(*d) : nullptr;
        if (o == nullptr || o->growths != growth || o->growth_checks <= 0) return;
        if (!d->isVisible()) {
            o->growth_checks = 0;
            return;
        }
        --o->growth_checks;
        const bool nested = keeping_;
        keeping_ = true;
        const ServerGrowth held = growth_on_server(*d, o->growth_size);
        keeping_ = nested;
        // Found on the free area, it is left to the person; asked back, it
        // is looked at again to see the manager move it.
        if (held == ServerGrowth::on_area) {
            o->growth_checks = 0;
            return;
        }
        check_growth(*d, growth);
    });
}

bool FramePlacer::grown_placement(QDialog& dialog, Opened& opened) {
    if (opened.grown_to.isEmpty() || dialog.width() < opened.grown_to.width() ||
        dialog.height() < opened.grown_to.height())
        return false;
    opened.grown_to = QSize();
    const auto [frame, reach] = frame_and_reach(dialog);
    if (!reach.isEmpty() && !reach.contains(frame)) keep(dialog);
    return true;
}

void FramePlacer::keep(QDialog& dialog, bool before_map) {
    const bool nested = keeping_;
    keeping_ = true;
    keep_on_screen(dialog, before_map);
    keeping_ = nested;
}

void FramePlacer::check_placement(QDialog& dialog, Opened& opened) {
    // The manager frames and places a window in its own time, and on a busy
    // machine after the program has placed, sized and grown it: a request
    // of the program's made with a place the manager had not yet reported
    // can land after the manager's placement and put the title bar above
    // the screen. So every placement it reports while the window opens is
    // checked, not just the first framed one.
    const QMargins own = own_frame_margins(dialog);
    const std::uint64_t placement = ++opened.placements;
    if (!own.isNull()) {
        remember_dialog_frame(own);
        keep(dialog);
    }
    // Once the manager has said nothing more for a while, one last look, by
    // then at the place it really gave; a window not framed yet is looked
    // at again later.
    QTimer::singleShot(OPENING_QUIET_MS, &dialog, [this, d = QPointer<QDialog>(&dialog), placement] {
        Opened* o = d != nullptr ? opened_.find(*d) : nullptr;
        if (o == nullptr || !o->opening || o->placements != placement || !d->isVisible()) return;
        if (own_frame_margins(*d).isNull()) {
            check_placement(*d, *o);
            return;
        }
        keep(*d);
        end_opening(*o);
    });
}

void FramePlacer::end_opening(Opened& opened) {
    opened.opening = false;
    if (opened.dialog != nullptr) end_opening_place(*opened.dialog);
}

void FramePlacer::late_placement(QDialog& dialog, Opened& opened) {
    // On a busy machine the manager can answer a request of the program's
    // seconds late, after the opening has ended (a resize, too, carries the
    // place Qt knew of when it was made), and put the title bar above the
    // screen, out of the person's reach; or frame a pop-up grown after its
    // opening larger than the free area, which is then cut to fit.
    if (opened.late_fixes >= MAX_LATE_FIXES) return;
    const auto [frame, reach] = frame_and_reach(dialog);
    if (reach.isEmpty() || !out_of_reach(frame, reach)) return;
    ++opened.late_fixes;
    keep(dialog);
}

}  // namespace kelvara::ui::window_keeper
