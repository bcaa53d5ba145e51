// The window-bound command session: the session's state read from and
// written to the window's document, and its document, run and undo
// operations handed to the window's own.
#include "ui/command_line/window_session.h"

#include <utility>

#include <QDir>
#include <QFileInfo>
#include <QString>

#include "api/files/file_paths.h"
#include "api/files/project_file_read.h"
#include "api/text/command_error.h"
#include "api/text/words.h"
#include "api/values/model_paths.h"
#include "api/values/vocabulary.h"
#include "api/session/session_analysis.h"
#include "config/constants.h"
#include "core/base/numtext.h"
#include "core/file_safety/path_guard.h"
#include "core/model_check/run_gate.h"
#include "core/new_project/blank_project.h"
#include "drawing/common/qt_text.h"
#include "reports/export/session_report.h"
#include "ui/runs/background_worker.h"
#include "ui/runs/units_conversion.h"

namespace kelvara::ui::command_line {

namespace {

using api::CommandError;

using drawing::common::qtext;

// File names compared as this platform compares them: exactly, after the
// "." and ".." parts are resolved.
bool same_file_name(const QString& a, const QString& b) { return QDir::cleanPath(a) == QDir::cleanPath(b); }

// A call that replaces, writes or runs the project while a run holds the
// worker (the pipe is served beside the window's own save or analysis) is
// refused at once, before it asks anything: its questions would stand
// under the run's progress dialog, and its work could not go behind the
// window.
void refuse_beside_a_run(const char* title) {
    if (runs::background_run_active()) throw runs::RunInProgress(std::string(title) + ": " + runs::running_work() + " is still running.");
}

}  // namespace

GuiSession::GuiSession(WindowLink& window) : api::Session(NoState{}), window_(window) {
    set_history_source(std::string("typed"));
    // A PDF is laid out in a child process, as the window writes its own.
    reports::attach_report_layer(*this, true);
}

GuiSession::~GuiSession() = default;

// Read through the document's const side: reading is no change.
const core::Project& GuiSession::project() const { return doc().project(); }

core::Project& GuiSession::project_for_change() { return doc().project_for_change(); }

void GuiSession::replace_project(core::Project project) { doc().replace(std::move(project)); }

const std::optional<std::string>& GuiSession::file() const {
    if (doc().file())
        file_text_ = doc().file()->toStdString();
    else
        file_text_.reset();
    return file_text_;
}

void GuiSession::set_file(std::optional<std::string> path) {
    if (path)
        doc().set_file(qtext(*path));
    else
        doc().set_file(std::nullopt);
}

bool GuiSession::modified() const { return doc().modified(); }

void GuiSession::set_modified(bool modified) {
    window_.mark_modified(modified);
    window_.update_title();
}

const api::SessionResults& GuiSession::results() const { return doc().results().run; }

api::SessionResults& GuiSession::results() { return doc().session_results(); }

std::size_t GuiSession::undo_count() const { return doc().undo_stack().size(); }
std::size_t GuiSession::redo_count() const { return doc().redo_stack().size(); }

void GuiSession::before_change() {
    outside_.reset();  // a change that failed half way is reported now
    outside_.emplace(doc());
    window_.push_undo();
}

void GuiSession::after_change() {
    // The sections panel recomputes the depths when it refills; until it
    // exists, and in any case before anything reads them, they are
    // recomputed here so that no command leaves stale depths behind.
    api::recompute_sections(doc().project_for_change());
    window_.mark_modified(true);
    // The modified mark drops the results only when load-case results
    // exist; special results and findings of the old project go as well.
    const document::Results& held = doc().results();
    if (held.run.load_cases || held.run.model || !held.run.special.empty() || !held.run.findings.empty() ||
        !held.on_results.empty())
        doc().clear_results();
    window_.refill(false);
    window_.update_title();
    outside_.reset();
}

void GuiSession::discard_results() { doc().clear_results(); }

core::Map GuiSession::new_project(std::string_view units) {
    const std::string word = api::ascii_upper(units);
    if (word != "SI" && word != "US") throw CommandError("Units must be SI or US.");
    refuse_beside_a_run("New project");
    // Made behind the window, as an open reads its file there first: the
    // question about unsaved changes then comes as that work ends, and
    // waits for the person rather than taking the keys they type on.
    std::optional<core::Project> made;
    run_behind("New project", [&] { made = core::new_project::new_project(word); });
    // False when the user cancelled the question about unsaved changes (or
    // the save it asked for failed).
    if (!window_.new_project(qtext(word), std::move(made))) {
        switch (window_.refusal()) {
        case Refusal::asking:
            throw CommandError("No new project was begun: the window is already asking about unsaved changes; "
                               "answer that question first.");
        case Refusal::unsaved:
            throw CommandError("No new project was begun: the unsaved changes were not saved.");
        case Refusal::cancelled:
        case Refusal::told:
            break;
        }
        throw CommandError("New project was cancelled.");
    }
    return status();
}

core::Map GuiSession::open(std::string_view given) {
    const std::string path = api::absolute_path(given);
    check_path(path);
    refuse_beside_a_run("Open project");
    // A file that cannot be read is refused in the console's words, so that
    // an assistant learns the same for the same file on either front end.
    // What was read is handed on: a large file is read once.
    if (!config::is_project_file_name(path)) throw CommandError(std::string(api::NOT_A_PROJECT_FILE));
    std::optional<core::input_validation::ProjectFileData> content;
    run_behind("Open project", [&] { content = api::read_checked_project_file(path); });
    // The window's own answer counts first: a failed reopen of the file
    // already open leaves the window's file name equal to the one asked for.
    const bool opened = window_.open_project(qtext(path), std::move(content));
    if (!opened) {
        switch (window_.refusal()) {
        case Refusal::asking:
            throw CommandError("The project was not opened: the window is already asking about unsaved changes; "
                               "answer that question first.");
        case Refusal::cancelled:
            throw CommandError("Open project was cancelled.");
        case Refusal::unsaved:
            throw CommandError("The project was not opened: the unsaved changes were not saved.");
        case Refusal::told:
            break;
        }
    }
    // The box's words travel back as the refusal: nobody at the pipe sees
    // the box, and they are the console's for the same file.
    if (!opened && !window_.told_text().empty()) throw CommandError(window_.told_text());
    if (!opened || !doc().file() || !same_file_name(QFileInfo(*doc().file()).absoluteFilePath(), qtext(path)))
        throw CommandError("The project was not opened.");
    return status();
}

std::string GuiSession::save(std::optional<std::string_view> given) {
    std::optional<std::string> path;
    if (given && !given->empty()) {
        std::string p = api::absolute_path(*given);
        if (!config::is_project_file_name(p)) p += config::EXT;
        path = std::move(p);
    } else if (!doc().file()) {
        throw CommandError("No file name: use save <file.kelv>.");
    }
    check_path(path ? *path : doc().file()->toStdString());
    refuse_beside_a_run("Save project");
    // The file is made and written behind the window, as the window's own
    // Save makes it, confined as this session's paths are.
    const WindowLink::BehindWork behind = [this](std::string_view title, const std::function<void()>& work) {
        run_behind(title, work);
    };
    if (!window_.save_project(path ? qtext(*path) : QString(), behind))
        throw CommandError(window_.told_text().empty() ? std::string("The project was not saved.") : window_.told_text());
    return doc().file() ? doc().file()->toStdString() : std::string();
}

core::List GuiSession::run(bool force) {
    if (force) throw CommandError("'run force=yes' is not available in the GUI; correct the model instead.");
    refuse_beside_a_run("Run Analysis");
    if (doc().project().options.mode == config::MODE_NONLINEAR_EI)
        throw CommandError(std::string(api::detail::NO_LOAD_CASE_ANALYSIS));
    window_.run_analysis();
    if (doc().load_cases() == nullptr || doc().load_cases()->empty()) {
        refuse_as_the_console();
        throw CommandError("The analysis did not produce results.");
    }
    return summary();
}

void GuiSession::refuse_as_the_console() {
    // What stopped the window's run is told as the console tells it, with
    // the errors' codes and details: the window's own check when it made
    // one (its findings are the document's), else the console's check,
    // made behind the window as the window makes its own.
    std::vector<core::model_check::CheckFinding> blocking;
    const auto& found = doc().results().before_run;
    if (!found.empty()) {
        blocking = core::model_check::prerun_errors(doc().project(), found);
    } else {
        const core::Project project = doc().project();
        run_behind("Model check", [&] {
            std::optional<core::Project> synced;
            blocking = api::check_before_run(api::detail::analysed_project(project, synced)).blocking;
        });
    }
    api::detail::refuse_input_errors(blocking);
}

core::Value GuiSession::run_special(const core::Value& kind) {
    const std::string given = core::str(kind);
    if (api::special_kind(api::ascii_lower(given)).empty())
        throw CommandError("special pushover | buckling | stiffness | varlen | lrfd | sheardemand");
    // The window computes no special analysis of its own yet, so nothing is
    // computed and nothing stored.
    throw CommandError(given + " was not computed: the window runs a special analysis after Run Analysis, with the "
                               "analysis switched on.");
}

core::List GuiSession::convert_units(const core::Value& system) {
    const std::string before = doc().project().options.units;
    core::List out = api::Session::convert_units(system);
    if (doc().project().options.units != before) {
        window_.refill(true);
        window_.update_mode_status();
    }
    return out;
}

core::convert::Converted GuiSession::converted_project(const std::string& system) {
    std::optional<core::convert::Converted> out = runs::convert_in_background(window_.window(), doc(), system);
    if (!out) throw CommandError("The unit conversion was cancelled; nothing was converted.");
    return std::move(*out);
}

std::int64_t GuiSession::undo() {
    if (doc().undo_stack().empty()) throw CommandError("Nothing to undo.");
    const document::ProjectDocument::OutsideChange outside(doc());
    window_.undo();
    return static_cast<std::int64_t>(doc().undo_stack().size());
}

std::int64_t GuiSession::redo() {
    if (doc().redo_stack().empty()) throw CommandError("Nothing to redo.");
    const document::ProjectDocument::OutsideChange outside(doc());
    window_.redo();
    return static_cast<std::int64_t>(doc().redo_stack().size());
}

void GuiSession::run_behind(std::string_view title, const std::function<void()>& work) {
    // An assistant's paths are judged on the worker as on this thread.
    const PathCheck check = path_check();
    runs::run_in_background(window_.window(), qtext(std::string(title)), [&check, &work] {
        const core::file_safety::GuardScope confined(check);
        work();
    });
}

void GuiSession::run_here_in_pieces(std::string_view title,
                                    const std::function<void(const std::function<void()>& between)>& work) {
    runs::run_here_in_pieces(window_.window(), qtext(std::string(title)), work);
}

void GuiSession::read_behind(std::string_view title, const std::function<void(api::Session& reader)>& work) {
    // The copy shares a large project's bulk (its load test) with the
    // document's; the worker writes nothing of either.
    api::Session reader{core::Project(std::as_const(*this).project())};
    reader.results() = std::as_const(*this).results();
    state_taken();
    run_behind(title, [&reader, &work] { work(reader); });
}

void GuiSession::state_taken() { doc().history().command_took_state(); }

}  // namespace kelvara::ui::command_line
