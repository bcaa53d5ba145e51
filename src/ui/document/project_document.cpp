/*
 * Carries out the document's state changes and announces them by signals once the new state is in
 * place. An edit runs push_undo, then the change, then finish_edit, whose modified mark drops the
 * results. The filling and restoring flags stop that path at its start, so a widget's echo takes
 * no undo step. Undo and redo steps are only handed out here; the caller puts them in place with
 * replace().
 */
#include "ui/document/project_document.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <utility>

#include <QFile>

#include "core/new_project/blank_project.h"

namespace kelvara::ui::document {

std::optional<FileStamp> disk_stamp(const QString& path) {
    const std::string native = QFile::encodeName(path).toStdString();
    // The system call reads the path up to its first null byte, so a name with one inside would
    // give the stamp of a different file.
    if (path.isEmpty() || native.find('\0') != std::string::npos) return std::nullopt;
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0) return std::nullopt;
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005, so two saves within
    // the same second can still differ.
    return FileStamp{static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
                     static_cast<long long>(st.st_size)};
}

core::Project as_snapshot(core::Project p) {
    p.is_blank_project = false;
    return p;
}

// history_ is declared last, so the members it can reach through this are built before it and
// outlive it.
ProjectDocument::ProjectDocument(QObject* parent)
    : QObject(parent), project_(core::new_project::new_project("SI")), history_(this) {
    remember_saved_state();
}

ProjectDocument::~ProjectDocument() = default;

// Both counters rise before the signal, so a slot already reads the new counts. The undo steps,
// modified flag and results are left to the caller.
void ProjectDocument::replace(core::Project project) {
    project_ = std::move(project);
    ++replacements_;
    ++changes_;
    emit replaced();
}

bool ProjectDocument::edit(const std::function<void(core::Project&)>& change) {
    if (!begin_edit()) return false;
    change(project_);
    return finish_edit();
}

bool ProjectDocument::begin_edit() {
    if (filling_ || restoring_) return false;
    push_undo();
    return true;
}

bool ProjectDocument::finish_edit() {
    if (filling_ || restoring_) return false;
    ++changes_;  // the change was written in place between the halves
    set_modified(true);
    emit changed();
    return true;
}

// When the snapshot repeats the newest step, this returns before the modified mark, and the
// results stay until finish_edit drops them.
ProjectDocument::ModifiedChange ProjectDocument::push_undo() {
    if (filling_ || restoring_) return {};
    ++changes_;
    project_.is_blank_project = false;
    if (!record_undo(project_)) return {};
    return set_modified(true);
}

bool ProjectDocument::record_undo(const core::Project& snapshot) {
    const bool taken = undo_history_.record(as_snapshot(snapshot));
    // Even a change from the state of the newest step ends the redo steps,
    // as in the console session.
    const bool redo_dropped = !undo_history_.redo_steps().empty();
    // redo_dropped has to be read before this call, since afterwards the redo steps are always
    // empty.
    undo_history_.clear_redo();
    if (taken)
        emit undo_step_taken();
    else
        emit edit_began_without_step();
    if (taken || redo_dropped) emit undo_history_changed();
    return taken;
}

// Results go before the flag is announced, so a slot of modified_changed finds them already
// dropped. Marking an already modified project still drops them, but sends no modified_changed.
ProjectDocument::ModifiedChange ProjectDocument::set_modified(bool flag) {
    // A mark follows a change, also one written through a reference taken
    // earlier.
    ++changes_;
    ModifiedChange change;
    if (flag && !filling_ && !restoring_ && has_results()) {
        clear_results();
        change.results_dropped = true;
    }
    if (modified_ != flag) {
        modified_ = flag;
        change.flag_changed = true;
        emit modified_changed(flag);
    }
    return change;
}

// Unlike set_modified, this leaves changes_ alone, because the project's data does not change with
// the flag.
void ProjectDocument::restore_modified(bool flag) {
    if (modified_ == flag) return;
    modified_ = flag;
    emit modified_changed(flag);
}

void ProjectDocument::remember_saved_state() { remember_saved_state(project_); }

void ProjectDocument::remember_saved_state(const core::Project& written) {
    saved_state_ = as_snapshot(written);
    ++saved_states_taken_;
}

bool ProjectDocument::at_saved_state() const {
    return saved_state_ && core::project::same_saved(project_, *saved_state_);
}

std::optional<core::Project> ProjectDocument::take_undo_step() {
    if (undo_history_.undo_steps().empty()) return std::nullopt;
    std::optional<core::Project> back = undo_history_.undo(as_snapshot(project_));
    emit undo_history_changed();
    return back;
}

std::optional<core::Project> ProjectDocument::take_redo_step() {
    if (undo_history_.redo_steps().empty()) return std::nullopt;
    std::optional<core::Project> next = undo_history_.redo(as_snapshot(project_));
    emit undo_history_changed();
    return next;
}

void ProjectDocument::set_history(std::vector<core::Project> undo, std::vector<core::Project> redo) {
    undo_history_.assign(std::move(undo), std::move(redo));
    emit undo_history_changed();
}

void ProjectDocument::clear_history() {
    undo_history_.clear();
    emit undo_history_changed();
}

const LoadResults* ProjectDocument::load_cases() const {
    return results_.run.load_cases ? &*results_.run.load_cases : nullptr;
}

const core::model::PileModel* ProjectDocument::model() const {
    return results_.run.model ? &*results_.run.model : nullptr;
}

void ProjectDocument::update_results(const std::function<void(Results&)>& change) {
    change(results_);
    emit results_changed();
}

void ProjectDocument::clear_results() {
    results_.run = api::SessionResults{};
    results_.before_run.clear();
    results_.on_results.clear();
    emit results_changed();
}

void ProjectDocument::restore_results(const Results& saved) {
    // The run is copied whole: its copy is compiled once, with the scripting
    // layer's results, where copying its parts one by one here would compile
    // the copies of every result record again.
    api::SessionResults run = saved.run;
    if (saved.run.load_cases && !saved.run.load_cases->empty()) {
        results_.before_run = saved.before_run;
        results_.on_results = saved.on_results;
    } else {
        // Without load cases in the snapshot, the current records are swapped into the copy so
        // that the assignment below keeps them. With 3 findings now and none saved, the 3 remain.
        // An empty list of load cases counts as none here, although has_results() accepts it.
        std::swap(run.special, results_.run.special);
        std::swap(run.lrfd, results_.run.lrfd);
        std::swap(run.findings, results_.run.findings);
    }
    results_.run = std::move(run);
    if (saved.kinds) results_.kinds = saved.kinds;
    emit results_changed();
}

// previous_ is read through flag_, which must therefore be declared first. A nested guard of the
// same kind saves true and puts true back; only the outermost one lowers the flag.
ProjectDocument::Guard::Guard(ProjectDocument& doc, Kind kind)
    : flag_(kind == filling ? doc.filling_ : doc.restoring_), previous_(flag_) {
    flag_ = true;
}

ProjectDocument::Guard::~Guard() { flag_ = previous_; }

// Only the step from 0 to 1 signals a start and only the one from 1 to 0 an end, so a command that
// runs another inside it counts as one outside change.
ProjectDocument::OutsideChange::OutsideChange(ProjectDocument& doc) : doc_(doc) {
    if (doc_.outside_depth_++ == 0) emit doc_.outside_change_started();
}

ProjectDocument::OutsideChange::~OutsideChange() {
    if (--doc_.outside_depth_ == 0) emit doc_.outside_change_finished();
}

}  // namespace kelvara::ui::document
