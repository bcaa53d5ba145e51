// What the command line, the window-bound command session and an
// assistant's tool calls ask of the window they act in: its document, its
// own New, Open, Save, Run, Undo and Redo with their questions, boxes and
// progress, the refill and title after a change, and the window commands
// of the command line (fit, open a data step, the command window's place).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <QString>

#include "core/base/value.h"
#include "core/input_validation/validated_read.h"
#include "core/project/records.h"

#include "ui/common/steps.h"

class QWidget;

namespace kelvara::ui::document {
class ProjectDocument;
}

namespace kelvara::ui::command_line {

// Why the window's last new project or open did not happen.
enum class Refusal {
    told,       // a box of the window's said why (a file it could not read)
    cancelled,  // the user cancelled: the unsaved-changes question, a dialog or the progress
    unsaved,    // the save the unsaved-changes question asked for was not made
    asking,     // the window was already asking about unsaved changes
};

class WindowLink {
public:
    virtual ~WindowLink() = default;

    virtual document::ProjectDocument& document() = 0;
    // The window itself: the parent of the command window and its boxes.
    virtual QWidget* window() = 0;

    // ---- The window's documents, run and undo; false: refused or cancelled
    // made: the new project as the caller already made it behind the
    // window; none: the window makes it.
    virtual bool new_project(const QString& units, std::optional<core::Project> made) = 0;
    // content: the file's content as the caller already read it, so that a
    // large file is read and checked once; none: the window reads it.
    virtual bool open_project(const QString& path, std::optional<core::input_validation::ProjectFileData> content) = 0;
    // Why the last new_project or open_project that returned false did not
    // do it.
    virtual Refusal refusal() const = 0;
    // The words of the box that told why the last open or save did not
    // happen (Refusal::told), in the sentence every front end gives for the
    // same file; empty when no box told it.
    virtual std::string told_text() const = 0;
    // Runs work behind the window on behalf of its caller and returns when
    // it has ended, throwing what it threw; title names it to the user.
    using BehindWork = std::function<void(std::string_view title, const std::function<void()>& work)>;
    // Saves to path, or to the open file when path is empty; the file is
    // made and written through behind, the caller's road (its paths'
    // confinement with it).
    virtual bool save_project(const QString& path, const BehindWork& behind) = 0;
    virtual void run_analysis() = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;

    // ---- After a change of the project
    // The undo snapshot of a change about to be made, and the modified mark
    // after it, with the window's redraw when they drop shown results.
    virtual void push_undo() = 0;
    virtual void mark_modified(bool flag) = 0;
    // Refills every panel (fit: the next drawing fits the view).
    virtual void refill(bool fit) = 0;
    // The status bar's mode and units read-outs and the canvas' ruler unit.
    virtual void update_mode_status() = 0;
    virtual void update_title() = 0;

    // ---- The window commands of the command line
    virtual void fit_view() = 0;
    virtual bool step_enabled(common::Step step) const = 0;
    virtual void open_step(common::Step step) = 0;
    // Hides the command window through the status-bar switch, so that the
    // switch and the menu item follow.
    virtual void switch_command_window_off() = 0;
    // Places the command window against the canvas' right edge.
    virtual void place_command_window() = 0;
};

}  // namespace kelvara::ui::command_line
