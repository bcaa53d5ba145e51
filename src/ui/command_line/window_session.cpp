// The window-bound command session: the session's state read from and
// written to the main window's fields, and its document, run and undo
// operations handed to the window's own.
#include "ui/command_line/window_session.h"

#include <sys/stat.h>

#include <utility>

#include <QDir>
#include <QFileInfo>
#include <QString>

#include "api/command_error.h"
#include "api/file_paths.h"
#include "api/model_paths.h"
#include "api/vocabulary.h"
#include "api/words.h"
#include "core/base/numtext.h"
#include "core/model/pile_model.h"
#include "core/runs/load_case_result.h"
#include "reports/session_report.h"
#include "ui/main_window/frame_handlers.h"
#include "ui/main_window/main_window.h"

namespace kelvara::ui::command_line {

namespace {

using api::CommandError;

QString qs(const std::string& s) { return QString::fromStdString(s); }

bool is_regular_file(const std::string& path) {
    struct stat st;
    return path.find('\0') == std::string::npos && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// File names compared as this platform compares them: exactly, after the
// "." and ".." parts are resolved.
bool same_file_name(const QString& a, const QString& b) { return QDir::cleanPath(a) == QDir::cleanPath(b); }

bool ends_with_ci(const std::string& text, std::string_view tail) {
    const std::string low = api::ascii_lower(text);
    return low.size() >= tail.size() && low.compare(low.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

GuiSession::GuiSession(main_window::MainWindow& win) : api::Session(NoState{}), win_(win) {
    set_history_source(std::string("typed"));
    reports::attach_report_layer(*this);
}

GuiSession::~GuiSession() = default;

core::Project& GuiSession::project() { return win_.proj; }
const core::Project& GuiSession::project() const { return win_.proj; }

void GuiSession::replace_project(core::Project project) { win_.replace_project(std::move(project)); }

const std::optional<std::string>& GuiSession::file() const {
    if (win_.current_file)
        file_text_ = win_.current_file->toStdString();
    else
        file_text_.reset();
    return file_text_;
}

void GuiSession::set_file(std::optional<std::string> path) {
    if (path)
        win_.current_file = qs(*path);
    else
        win_.current_file.reset();
}

bool GuiSession::modified() const { return win_.modified; }

void GuiSession::set_modified(bool modified) {
    win_.mark_modified(modified);
    win_.update_title();
}

const api::SessionResults& GuiSession::results() const {
    // The load cases and the model are copied only when the window holds
    // new ones; the special results and findings are small and read afresh.
    if (!view_valid_ || seen_results_ != win_.results || seen_model_ != win_.model) {
        view_.load_cases.reset();
        view_.model.reset();
        if (win_.results) view_.load_cases = *win_.results;
        if (win_.model) view_.model = *win_.model;
        seen_results_ = win_.results;
        seen_model_ = win_.model;
        view_valid_ = true;
    }
    view_.special.clear();
    for (const auto& [kind, value] : win_.special_results) {
        if (value.is_map())
            view_.special.emplace_back(kind, value.as_map());
        else
            view_.special.emplace_back(kind, core::Map{{"value", value}});
    }
    view_.lrfd.reset();  // the window keeps its LRFD result among the special results
    view_.findings.clear();
    for (const auto& f : win_.result_findings) view_.findings.push_back(api::FindingRecord::of(f));
    return view_;
}

api::SessionResults& GuiSession::results() {
    static_cast<const GuiSession&>(*this).results();
    return view_;
}

std::size_t GuiSession::undo_count() const { return win_.undo_stack.size(); }
std::size_t GuiSession::redo_count() const { return win_.redo_stack.size(); }

void GuiSession::before_change() {
    outside_.reset();  // a change that failed half way is reported now
    outside_.emplace(win_);
    win_.push_undo();
}

void GuiSession::after_change() {
    // The sections panel recomputes the depths when it refills; until it
    // exists, and in any case before anything reads them, they are
    // recomputed here so that no command leaves stale depths behind.
    api::recompute_sections(win_.proj);
    win_.mark_modified(true);
    // The window drops its results on a change only when load-case results
    // exist; special results and findings of the old project go as well.
    if (win_.results || win_.model || !win_.special_results.empty() || !win_.result_findings.empty())
        win_.clear_results();
    win_.refresh_all_from_project(false);
    win_.update_title();
    outside_.reset();
}

void GuiSession::discard_results() { win_.clear_results(); }

core::Map GuiSession::new_project(std::string_view units) {
    const std::string word = api::ascii_upper(units);
    if (word != "SI" && word != "US") throw CommandError("Units must be SI or US.");
    // False when the user cancelled the question about unsaved changes (or
    // the save it asked for failed).
    if (!win_.new_project(qs(word))) throw CommandError("New project was cancelled.");
    return status();
}

core::Map GuiSession::open(std::string_view given) {
    const std::string path = api::absolute_path(given);
    check_path(path);
    if (!is_regular_file(path)) throw CommandError("File not found: " + path);
    // The window's own answer counts first: a failed reopen of the file
    // already open leaves the window's file name equal to the one asked for.
    const bool opened = win_.open_project(qs(path));
    if (!opened || !win_.current_file ||
        !same_file_name(QFileInfo(*win_.current_file).absoluteFilePath(), qs(path)))
        throw CommandError("The project was not opened (see the message box).");
    return status();
}

std::string GuiSession::save(std::optional<std::string_view> given) {
    std::optional<std::string> path;
    if (given && !given->empty()) {
        std::string p = api::absolute_path(*given);
        if (!ends_with_ci(p, ".kelv") && !ends_with_ci(p, ".vdx") && !ends_with_ci(p, ".json")) p += ".kelv";
        path = std::move(p);
    } else if (!win_.current_file) {
        throw CommandError("No file name: use save <file.kelv>.");
    }
    check_path(path ? *path : win_.current_file->toStdString());
    if (!win_.save_project(false, path ? qs(*path) : QString()))
        throw CommandError("Save failed (see the message box).");
    return win_.current_file ? win_.current_file->toStdString() : std::string();
}

core::List GuiSession::run(bool force) {
    if (force) throw CommandError("'run force=yes' is not available in the GUI; correct the model instead.");
    main_window::run_analysis(win_);
    if (!win_.results || win_.results->empty())
        throw CommandError("The analysis did not produce results (see the status bar / message box).");
    return summary();
}

core::Value GuiSession::run_special(const core::Value& kind) {
    const std::string given = core::str(kind);
    if (api::special_kind(api::ascii_lower(given)).empty())
        throw CommandError("special pushover | buckling | stiffness | varlen | lrfd | sheardemand");
    // The window computes no special analysis of its own yet, so nothing is
    // computed and nothing stored.
    throw CommandError(given + " was not computed (see the status bar / message box).");
}

core::List GuiSession::convert_units(const core::Value& system) {
    const std::string before = win_.proj.options.units;
    core::List out = api::Session::convert_units(system);
    if (win_.proj.options.units != before) {
        win_.refresh_all_from_project(true);
        win_.update_mode_status();
    }
    return out;
}

std::int64_t GuiSession::undo() {
    if (win_.undo_stack.empty()) throw CommandError("Nothing to undo.");
    main_window::OutsideChange outside(win_);
    win_.undo();
    return static_cast<std::int64_t>(win_.undo_stack.size());
}

std::int64_t GuiSession::redo() {
    if (win_.redo_stack.empty()) throw CommandError("Nothing to redo.");
    main_window::OutsideChange outside(win_);
    win_.redo();
    return static_cast<std::int64_t>(win_.redo_stack.size());
}

}  // namespace kelvara::ui::command_line
