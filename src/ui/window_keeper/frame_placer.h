// The half of the window keeper (window_keeper.h) that places dialogs: a
// dialog larger than its screen's free area is made the largest size that
// fits, its content scrolling where it no longer fits, and its frame, title
// bar included, is put on that screen (keep_on_screen): when it is shown,
// and again each time the window manager reports a placement (with the
// frame it really drew) or activates it while the dialog opens, and once
// more when the manager has left it where it is for a while; the opening
// ends there, or when the person types or clicks in it. A placement the
// manager reports later still that puts the frame out of reach
// (out_of_reach) is undone, a few times a showing at most; any other place
// is left to the person. A dialog the program makes larger while it is on
// show, at any time, is kept on the screen again where its frame no longer
// lies on the free area.
#pragma once

#include <cstdint>

#include <QObject>
#include <QPointer>
#include <QSize>

#include "ui/window_keeper/opened_dialogs.h"

class QDialog;
class QEvent;
class QWidget;

namespace kelvara::ui::window_keeper {

// An application-wide event filter; it never stops an event.
class FramePlacer final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* obj, QEvent* ev) override;
    // Whether dialog, on show, is still opening: the placements the
    // manager reports are fitted, not yet left to the person.
    // Also while it waits for the server to hold a growth of the
    // program's and to have the frame back on the free area.
    bool opening(const QDialog& dialog) const {
        const Opened* o = opened_.find(dialog);
        return o != nullptr && (o->opening || o->growth_checks > 0);
    }

private:
    struct Opened {
        QPointer<QDialog> dialog;
        // While the window opens, each placement the window manager
        // reports is checked (the frame on the free area, by the manager's
        // own margins); the opening ends once it has been framed and left
        // where it is for a while, or the person works in it.
        bool opening = true;
        std::uint64_t placements = 0;
        int late_fixes = 0;
        // The size the dialog was centred for, while it may still be
        // centred again unseen; empty once it is mapped, or when it was
        // placed by the program.
        QSize centred_for;
        // The size the program grew the dialog to, until the window
        // manager reports it.
        QSize grown_to;
        // Looks left at the server's frame of the grown dialog, on X, and
        // which growth they are for.
        int growth_checks = 0;
        std::uint64_t growths = 0;
        QSize growth_size;
    };
    void shown(QDialog& dialog);
    // Centres an opening dialog again for the size it took before it was
    // mapped.
    void recentre(QDialog& dialog, Opened& opened);
    // A placement of an opening dialog: fitted again when framed, and the
    // end of the opening put off.
    void check_placement(QDialog& dialog, Opened& opened);
    // Where the window is is the person's from now on.
    void end_opening(Opened& opened);
    // A placement the manager reports after the opening ended.
    void late_placement(QDialog& dialog, Opened& opened);
    // The program made the dialog larger than it was.
    void grown(QDialog& dialog, const QSize& before);
    // A placement the manager reports for the size the program grew the
    // dialog to; false for any other.
    bool grown_placement(QDialog& dialog, Opened& opened);
    // Looks at the server's frame of the dialog grown, in a while.
    void check_growth(QDialog& dialog, std::uint64_t growth);
    // keep_on_screen, its own resizes not taken for a growth.
    void keep(QDialog& dialog, bool before_map = false);
    // The opened dialog widget lies in.
    Opened* find_window(const QWidget& widget);

    OpenedDialogs<Opened> opened_;
    bool keeping_ = false;
};

}  // namespace kelvara::ui::window_keeper
