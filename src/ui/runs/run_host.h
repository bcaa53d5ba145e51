// What a run from the window asks of the window it runs in: the document
// it reads and stores into, the parent of its progress dialog and boxes,
// the open pop-ups' drafts, the status bar, and the Results step it ends on.
#pragma once

#include <QString>

#include "ui/common/steps.h"

class QWidget;

namespace kelvara::ui::document {
class ProjectDocument;
}

namespace kelvara::ui::runs {

class RunHost {
public:
    virtual ~RunHost() = default;

    virtual document::ProjectDocument& document() = 0;
    virtual QWidget* dialog_parent() = 0;
    // True when no open step pop-up holds an invalid unfinished entry (the
    // faulty field then stays on show for correction).
    virtual bool validate_open_drafts() = 0;
    virtual void set_status(const QString& text) = 0;
    // The status text that reports a run's results: shown, and taken back
    // once the results are dropped.
    virtual void set_results_status(const QString& text) = 0;
    // Says in the status bar that an entry of the window is not available.
    virtual void not_yet_available(const QString& entry) = 0;
    // Makes step the active one and opens its pop-up.
    virtual void open_step(common::Step step) = 0;
    // Closes every open step pop-up, keeping its edits.
    virtual void close_step_popups() = 0;
    virtual void redraw() = 0;
    // Refills every panel (fit: the next drawing fits the view).
    virtual void refill(bool fit) = 0;
    // The panels that show the results show the new ones.
    virtual void refresh_results() = 0;
};

}  // namespace kelvara::ui::runs
