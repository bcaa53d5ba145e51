// What a run from the window asks of the window it runs in: the document
// it reads and stores into, the parent of its progress dialog and boxes,
// the open pop-ups' drafts, the status bar, the Results step it ends on, and
// the chain of special analyses that follows a conventional run.
#pragma once

#include <functional>
#include <vector>

#include <QString>

#include "core/project/records.h"
#include "core/special/outcome.h"
#include "ui/common/dialogs.h"
#include "ui/common/steps.h"
#include "ui/runs/run_engine.h"

class QWidget;

namespace kelvara::ui::document {
class ProjectDocument;
}

namespace kelvara::ui::runs {

// What the chain of special analyses after a conventional run left.
struct SpecialChainRun {
    // The new special-results store.
    core::special::SpecialOutcomes store;
    // The last status text the chain gave (a busy worker, a cancel, a
    // result thrown away); empty when it gave none.
    QString status;
    // The boxes the chain's analyses have for the person (a failure, a
    // refusal), in order: opened with the run's own once its end is done.
    std::vector<common::MessageRequest> boxes;
};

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
    // The run ends on the Results step: the step pop-ups close, keeping
    // their edits, and the Results pop-up opens with the new results; a
    // window may hold it back while the person types in a pop-up's field.
    virtual void open_results() {
        close_step_popups();
        refresh_results();
        open_step(common::Step::results);
    }
    // Work that ends on boxes of its own (the LRFD check's results): the
    // step pop-ups close, keeping their edits; a window may keep them open
    // while the person types in a pop-up's field.
    virtual void close_step_popups_at_end() { close_step_popups(); }
    // What was typed in the open step pop-ups' fields during the work
    // reaches the project before the work's end is judged: the keys kept
    // for those fields are handed on, and each focused field commits its
    // text, the keyboard staying there.
    virtual void commit_typing() {}
    virtual void redraw() = 0;
    // Refills every panel (fit: the next drawing fits the view).
    virtual void refill(bool fit) = 0;
    // The panels that show the results show the new ones.
    virtual void refresh_results() = 0;
    // The title and words of a box about the run's outcome, told just
    // before the box opens: a run typed in the Command Line also writes
    // them there, so that a user who types on past the box loses nothing.
    virtual void tell_outcome(const QString& title, const QString& text) {
        (void)title;
        (void)text;
    }
    // The LRFD capacity check of every combination of the project, which
    // is the run in the LRFD mode; a host without one says it is not
    // available.
    virtual void run_lrfd_check() { not_yet_available(QStringLiteral("LRFD Capacity Check")); }
    // Every ticked special analysis of project after an accepted
    // conventional run, one after another on the background worker, each
    // under its own progress dialog, renewing the store current.
    // still_current tells whether the project is still the one the run was
    // made for; engine.special stands in for the analyses when set.
    virtual SpecialChainRun run_special_chain(const core::Project& project, const core::special::SpecialOutcomes& current,
                                              const std::function<bool()>& still_current, const RunEngine& engine) = 0;
};

}  // namespace kelvara::ui::runs
