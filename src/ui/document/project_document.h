// The window's one project document: the open project, its file and the
// file's disk stamp, the modified flag with the state its file holds, the
// undo and redo history, and the results of the last accepted run. The
// main window and its panels, the window's command session, an assistant's
// tool calls and the runs all read and change that state here; nothing else
// keeps a copy of it.
//
// A change made in the window goes through edit(): an undo snapshot, the
// change, the modified mark (which drops the results). While the document
// is being filled into the panels or a snapshot is being put back, widgets
// echo what they are given; edit() then does nothing, so an echo is never
// an edit of the user's. Used on the GUI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QObject>
#include <QString>

#include "api/session/session_types.h"
#include "core/base/undo_history.h"
#include "core/model_check/check_finding.h"
#include "core/project/records.h"
#include "core/project/same_saved.h"
#include "ui/document/history_channel.h"

namespace kelvara::ui::document {

using Findings = std::vector<core::model_check::CheckFinding>;
using LoadResults = std::vector<core::runs::LoadCaseResult>;

// The undo history keeps at most this many steps unless told otherwise.
inline constexpr std::size_t UNDO_CAP = core::UNDO_STEPS;

// The disk stamp of a file: modification time in nanoseconds and size.
struct FileStamp {
    long long mtime_ns = 0;
    long long size = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of path, or none when the path cannot be examined.
std::optional<FileStamp> disk_stamp(const QString& path);

// What the last accepted run and the pre-run check before it left.
struct Results {
    // The load cases, the model, the special outcomes, the LRFD records and
    // the findings of the finished run, in the scripting session's form, so
    // that the window's command session reads them as they are.
    api::SessionResults run;
    // Every finding of the last pre-run model check.
    Findings before_run;
    // The pre-run warnings shown after the run instead of before it; they
    // stay when the results go.
    Findings after_run;
    // The rules on the results of the run alone.
    Findings on_results;
    // The result kinds chosen for the result chart; they stay when the
    // results go.
    std::optional<std::vector<std::string>> kinds;
};

class ProjectDocument : public QObject {
    Q_OBJECT

public:
    // The blank project of a start, unmodified, taken as its saved state.
    explicit ProjectDocument(QObject* parent = nullptr);
    ~ProjectDocument() override;

    // ---- The project -------------------------------------------------------
    // The project for reading: whoever holds the document reads through
    // this one, as taking the project for a change counts as a change.
    const core::Project& project() const { return project_; }
    // The project for a change in place, inside an edit: edit() hands it to
    // its change; a form-kit table or form writes it between begin_edit()
    // and finish_edit(), the command session between push_undo() and
    // set_modified(). Taking it counts as a change (see changes()).
    core::Project& project_for_change() {
        ++changes_;
        return project_;
    }
    // Puts another project in place as a whole (New, Open, a restored
    // snapshot, a command's published change) and counts the replacement.
    void replace(core::Project project);
    // How many times the project was replaced: a finished run tells a
    // replaced project from one merely saved under a new name.
    std::uint64_t replacements() const { return replacements_; }
    // How many projects the window has begun (a New, an Open): a line
    // typed for one project is told from one typed for the next. An undo,
    // which puts a snapshot of the same project back, begins none.
    void count_project_begun() { ++projects_begun_; }
    std::uint64_t projects_begun() const { return projects_begun_; }
    // Grows with every way the project can change: each taking of the
    // project for a change, each replacement, edit and modified mark. While
    // it stands still the project is as it was, so whoever keeps a copy of
    // the project can tell that it still holds without comparing the whole.
    std::uint64_t changes() const { return changes_; }

    // ---- The one edit entry -------------------------------------------------
    // The undo snapshot, the change, the modified mark that drops the
    // results; then changed(). False, and nothing done, while filling or
    // restoring.
    bool edit(const std::function<void(core::Project&)>& change);
    // The same in two halves, for a form-kit table or form that writes the
    // change into the project itself between them: begin_edit takes the
    // snapshot, finish_edit marks the project modified and tells changed().
    // Each is false, and does nothing, while filling or restoring.
    bool begin_edit();
    bool finish_edit();
    // What a modified mark did, for the window's redraw.
    struct ModifiedChange {
        bool results_dropped = false;
        bool flag_changed = false;
    };
    // The snapshot of edit() alone: the project as it is becomes an undo
    // step (unless it repeats the newest one), which marks it modified.
    // Nothing while filling or restoring.
    ModifiedChange push_undo();
    // True when the snapshot became a new undo step (not a repeat of the
    // top); the redo history is emptied either way.
    bool record_undo(const core::Project& snapshot);
    // The modified mark: true drops the results first (unless filling or
    // restoring).
    ModifiedChange set_modified(bool flag = true);
    // Puts the flag back as it was, results untouched (a step pop-up's
    // Cancel, which restores the results itself).
    void restore_modified(bool flag);
    bool modified() const { return modified_; }

    // ---- The file ------------------------------------------------------------
    const std::optional<QString>& file() const { return file_; }
    void set_file(std::optional<QString> path) { file_ = std::move(path); }
    // The file's disk stamp when the window last opened or saved it.
    const std::optional<FileStamp>& file_stamp() const { return file_stamp_; }
    void set_file_stamp(std::optional<FileStamp> stamp) { file_stamp_ = stamp; }

    // ---- The saved state -------------------------------------------------------
    // Takes the project as the state its file holds (after New, Open and
    // Save), so that undoing or redoing back to it reads as saved.
    void remember_saved_state();
    // Takes written, a copy of the project as it was when its file was
    // made, as that state: the project changed meanwhile is not saved.
    void remember_saved_state(const core::Project& written);
    // Whether the project is the state last opened, saved or made new.
    bool at_saved_state() const;
    // How many saved states were taken.
    std::uint64_t saved_states_taken() const { return saved_states_taken_; }

    // ---- Undo and redo -----------------------------------------------------------
    // Snapshots: what the project file holds (no blank mark).
    const std::vector<core::Project>& undo_stack() const { return undo_history_.undo_steps(); }
    const std::vector<core::Project>& redo_stack() const { return undo_history_.redo_steps(); }
    // The step undo goes back to, the project as it is now kept for redo;
    // none when there is nothing to undo.
    std::optional<core::Project> take_undo_step();
    // The step redo goes to, the project as it is now kept for undo.
    std::optional<core::Project> take_redo_step();
    // Puts back a history as it was (a step pop-up's Cancel).
    void set_history(std::vector<core::Project> undo, std::vector<core::Project> redo);
    // Empties both (New, Open).
    void clear_history();
    // The most steps the undo history keeps; older ones fall off the bottom.
    std::size_t undo_cap() const { return undo_history_.cap(); }
    void set_undo_cap(std::size_t cap) { undo_history_.set_cap(cap); }

    // ---- Results ---------------------------------------------------------------------
    const Results& results() const { return results_; }
    // Whether a run's load-case results are held (possibly none of them).
    bool has_results() const { return results_.run.load_cases.has_value(); }
    // The load-case results and the model, or null.
    const LoadResults* load_cases() const;
    const core::model::PileModel* model() const;
    // Changes the results and tells results_changed().
    void update_results(const std::function<void(Results&)>& change);
    // Drops the results of the last run: the run's results, the pre-run
    // findings and the rules on the results; the warnings for after the
    // run and the chosen kinds stay. Always tells results_changed().
    void clear_results();
    // Puts back results a snapshot took: the load cases, the model and the
    // chosen kinds; the rest of the run (special outcomes, LRFD records and
    // findings) only when the snapshot held load cases. Tells
    // results_changed().
    void restore_results(const Results& saved);
    // The run's results as the window's command session hands them to the
    // scripting layer, which may store into them.
    api::SessionResults& session_results() { return results_.run; }

    // ---- Echo guards -------------------------------------------------------------------
    // True while the panels are being filled from the project.
    bool filling() const { return filling_; }
    // True while a snapshot is being put back.
    bool restoring() const { return restoring_; }
    // Raises one guard for a scope and puts its former value back, also on
    // failure, so that a refill inside another keeps the outer one's guard.
    class Guard {
    public:
        enum Kind { filling, restoring };
        Guard(ProjectDocument& doc, Kind kind);
        ~Guard();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        bool& flag_;
        bool previous_;
    };

    // ---- Changes from outside the window's panels ------------------------------------------
    // A change that did not come from a panel (a typed command, an
    // assistant's call) is bracketed by an OutsideChange, so that an open
    // step pop-up keeps it when its Cancel takes back its own edits.
    class OutsideChange {
    public:
        explicit OutsideChange(ProjectDocument& doc);
        ~OutsideChange();
        OutsideChange(const OutsideChange&) = delete;
        OutsideChange& operator=(const OutsideChange&) = delete;

    private:
        ProjectDocument& doc_;
    };

    // The window's side of the shared command history and the command log.
    HistoryChannel& history() { return history_; }

signals:
    // The project was replaced as a whole.
    void replaced();
    // The project was changed in place through edit().
    void changed();
    // The results were stored, changed or dropped.
    void results_changed();
    // The modified flag changed.
    void modified_changed(bool modified);
    // The undo or redo history changed.
    void undo_history_changed();
    // A new undo step was taken: the newest undo step closes the change
    // before it, which the shared history records as one step of its own.
    void undo_step_taken();
    // An edit begins from the state of the newest undo step (the change
    // before it changed nothing), so that it takes no step of its own.
    void edit_began_without_step();
    // An outside change starts (the project is still as before it) and
    // has ended.
    void outside_change_started();
    void outside_change_finished();

private:
    core::Project project_;
    std::uint64_t replacements_ = 0;
    std::uint64_t projects_begun_ = 0;
    std::uint64_t changes_ = 0;
    std::optional<QString> file_;
    std::optional<FileStamp> file_stamp_;
    bool modified_ = false;
    std::optional<core::Project> saved_state_;
    std::uint64_t saved_states_taken_ = 0;
    core::project::ProjectUndoHistory undo_history_;
    Results results_;
    bool filling_ = false;
    bool restoring_ = false;
    int outside_depth_ = 0;
    HistoryChannel history_;
};

// A snapshot holds what the project file holds: the blank mark of a new
// project is no part of it, so a restored project shows its numbers and two
// states that differ only in the mark are one step.
core::Project as_snapshot(core::Project p);

}  // namespace kelvara::ui::document
