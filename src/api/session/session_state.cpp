// The session's fields, its constructor, the blank project of a unit
// system, the three change hooks and undo and redo.
#include <algorithm>
#include <cctype>

#include "api/session/session.h"
#include "api/text/command_error.h"
#include "api/text/words.h"
#include "api/values/model_paths.h"
#include "api/values/vocabulary.h"
#include "config/constants.h"
#include "core/base/numtext.h"
#include "core/new_project/blank_project.h"
#include "core/project/project_copies.h"
#include "core/project/project_file.h"
#include "core/sections/registry.h"

namespace kelvara::api {

namespace {

// An undo step as it becomes the project again: read back from its stored
// form, as a step taken as that form always was, so that undoing leaves the
// project the file would give. The levels, plain data that reading back
// leaves as they are, stay shared with the step instead.
core::Project restored(const core::Project& snapshot) {
    core::Project out =
        core::project::from_dict(core::Value(core::project::to_dict(core::project::without_levels(snapshot))));
    out.load_test.points = snapshot.load_test.points;
    return out;
}

}  // namespace

FindingRecord FindingRecord::of(const core::model_check::CheckFinding& f) {
    return FindingRecord{f.level(), f.code(), f.message(), f.advice(), f.load_case()};
}

core::model_check::CheckFinding FindingRecord::finding() const {
    core::model_check::CheckFinding f(level, code, message, hint);
    return load_case ? f.about_load_case(*load_case) : f;
}

core::Map FindingRecord::to_map() const {
    return core::Map{{"level", level}, {"code", code}, {"message", message}, {"hint", hint}};
}

core::List finding_list(const std::vector<FindingRecord>& findings) {
    core::List out;
    out.reserve(findings.size());
    for (const FindingRecord& f : findings) out.push_back(core::Value(f.to_map()));
    return out;
}

core::Project Session::blank(std::string_view units) {
    const std::string word = units.empty() ? std::string("SI") : ascii_upper(units);
    if (word != "SI" && word != "US") throw CommandError("Units must be SI or US.");
    core::Project p = core::new_project::new_project(word);
    p.is_blank_project = false;
    return p;
}

Session::Session(std::string_view units) : project_(blank(units)) {}

Session::Session(core::Project project) : project_(std::move(project)) {}

Session::Session(NoState) {}

Session::~Session() = default;

const core::Project& Session::project() const { return project_; }
core::Project& Session::project_for_change() { return project_; }
void Session::replace_project(core::Project project) { project_ = std::move(project); }
const std::optional<std::string>& Session::file() const { return file_; }
void Session::set_file(std::optional<std::string> path) { file_ = std::move(path); }
bool Session::modified() const { return modified_; }
void Session::set_modified(bool modified) { modified_ = modified; }
const SessionResults& Session::results() const { return results_; }
SessionResults& Session::results() { return results_; }
std::size_t Session::undo_count() const { return undo_steps_.undo_steps().size(); }
std::size_t Session::redo_count() const { return undo_steps_.redo_steps().size(); }

void Session::before_change() {
    undo_steps_.record(project());
    // Even a change from the state of the newest step ends the redo steps.
    undo_steps_.clear_redo();
}

void Session::after_change() {
    recompute_sections(project_for_change());
    discard_results();
    set_modified(true);
}

void Session::discard_results() { results() = SessionResults{}; }

std::int64_t Session::undo() {
    if (undo_steps_.undo_steps().empty()) throw CommandError("Nothing to undo.");
    const core::Project snapshot = *undo_steps_.undo(project());
    replace_project(restored(snapshot));
    discard_results();
    set_modified(true);
    return static_cast<std::int64_t>(undo_steps_.undo_steps().size());
}

std::int64_t Session::redo() {
    if (undo_steps_.redo_steps().empty()) throw CommandError("Nothing to redo.");
    const core::Project snapshot = *undo_steps_.redo(project());
    replace_project(restored(snapshot));
    discard_results();
    set_modified(true);
    return static_cast<std::int64_t>(undo_steps_.redo_steps().size());
}

}  // namespace kelvara::api
