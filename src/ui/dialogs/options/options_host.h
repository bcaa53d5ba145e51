// What the program options dialog asks of the window whose project it edits.
// The dialog is a transaction over the window's document: it reads and
// writes the project, the undo history, the modified flag and the results
// there, and asks the window through this face to bring its panels,
// toolbar, mode read-out, step gating and canvas up to date.
#pragma once

#include <QString>

#include "core/project/records.h"

class QWidget;

namespace kelvara::ui::document {
class ProjectDocument;
}

namespace kelvara::ui::dialogs::options {

class OptionsHost {
public:
    virtual ~OptionsHost() = default;

    virtual document::ProjectDocument& document() = 0;
    // The window's undo snapshot of the project as it is now (which marks
    // it modified and drops the results when it records a step).
    virtual void push_undo() = 0;
    // The modified mark; true drops the results of the last run.
    virtual void mark_modified(bool flag) = 0;
    // The options changed: the options step's summary, the toolbar, the
    // mode read-out, the step gating and the canvas follow.
    virtual void options_changed() = 0;
    // Every panel refilled from the project (fit: the canvas fits anew).
    virtual void refill(bool fit) = 0;
    // The project put back from a snapshot, every panel refilled.
    virtual void restore(const core::Project& snapshot, bool fit) = 0;
    // The status text that reports the results of the last run.
    virtual QString results_status() const = 0;
    // The results are back: the result views show them again, with the
    // status text that reported them, and the canvas is redrawn.
    virtual void results_restored(const QString& status) = 0;
    // The title and the modified read-out follow the flag.
    virtual void update_title() = 0;
};

}  // namespace kelvara::ui::dialogs::options
