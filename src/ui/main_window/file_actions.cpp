#include "ui/main_window/file_actions.h"

#include <cstdio>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include "api/files/project_file_read.h"
#include "api/text/json_values.h"
#include "api/text/value_token.h"
#include "config/constants.h"
#include "core/base/json.h"
#include "core/base/log.h"
#include "core/base/numtext.h"
#include "core/file_safety/file_safety.h"
#include "core/input_validation/validated_read.h"
#include "core/new_project/blank_project.h"
#include "core/project/project_file.h"
#include "core/runs/load_scope.h"
#include "ui/common/dialogs.h"
#include "ui/common/save_names.h"
#include "ui/threads/thread_handoff.h"
#include "ui/main_window/canvas_view.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/settings_store.h"
#include "ui/main_window/view_state.h"
#include "ui/live/live_server.h"
#include "ui/window_keeper/activation_keeper.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::main_window {

namespace {

QString text_of(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The field the person types in when it lies in a window of its own (the
// Command Line, a dialog), not in win or its step pop-ups; null otherwise.
QWidget* typing_elsewhere(MainWindow& win) {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || focus->window() == &win || win.step_popups().in_open_popup(focus)) return nullptr;
    const bool takes_text = focus->testAttribute(Qt::WA_InputMethodEnabled) &&
                            !focus->property("readOnly").toBool();
    return takes_text ? focus : nullptr;
}

// The path as the operating system takes it.
std::string native_path(const QString& path) { return QFile::encodeName(path).toStdString(); }

QStringList open_extensions() {
    QStringList out;
    for (std::string_view ext : config::OPEN_EXTENSIONS) out << text_of(ext);
    return out;
}

bool has_open_extension(const QString& path) {
    const QString low = path.toLower();
    for (const QString& ext : open_extensions()) {
        if (low.endsWith(ext)) return true;
    }
    return false;
}

// The path written into a recorded command: as a command token, or as it
// is when it cannot be one.
QString command_path(const QString& path) {
    const std::optional<std::string> token = api::value_token(core::Value(path.toStdString()));
    return token ? QString::fromStdString(*token) : path;
}

// The decoded content of a project file, read as the console reads it so
// that a fault is told in the same words. A text holding an unpaired
// surrogate is refused here: the project could never be written again.
core::input_validation::ProjectFileData checked_project_value(core::input_validation::ProjectFileData data) {
    if (const std::optional<api::SurrogateFinding> bad = api::first_surrogate(data.map)) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(bad->code_point));
        throw core::ValueError("The file contains an invalid character (code " + std::string(code) + ") in " +
                               bad->path +
                               "; it could not be saved again. Correct the text in the file and open it again.");
    }
    return data;
}

// The project that was open, taken apart beside the window once the window
// let go of its other shares: freeing a large project's many values takes
// as long as making them.
void let_go(core::Project project) {
    threads::start_pooled([gone = std::make_shared<core::Project>(std::move(project))]() mutable { gone.reset(); });
}

core::input_validation::ProjectFileData read_project_value(const QString& path) {
    return checked_project_value(api::read_project_file(native_path(path)));
}

// The project file written from project, on whichever thread: what the
// reader would refuse is never written, for the file could not be opened
// again, and the project is turned into text before the file is touched,
// so a failure there, or a text too large to be opened again, leaves the
// file on disk untouched too.
void write_project_file(const core::Project& project, const std::string& path) {
    // The file holds the flags its tables call for; the project stays as
    // it is.
    std::optional<core::Project> in_step;
    const core::project::ProjectMapParts data =
        core::project::to_dict_parts(core::runs::with_flags_in_step(project, in_step));
    core::input_validation::require_reopenable(data);
    // That judged the levels as they stand, for the document's project too,
    // which shares them unless it changed them since: a change after the
    // save takes them as judged, whether or not the write succeeds.
    project.load_test.points.mark_checked();
    api::require_openable_size(data);
    const std::string text = core::project::project_map_to_text(data);
    core::file_safety::write_atomically(path, [&text](core::file_safety::FileWriter& w) { w.write(text); });
}

// The name the save dialog proposes: the target with the project suffix.
QString proposed_save_name(const QString& target) {
    if (target.isEmpty()) return QStringLiteral("project") + text_of(config::EXT);
    const QString suffix = common::detail::path_suffix(target);
    return target.left(target.size() - suffix.size()) + text_of(config::EXT);
}

// The file a file dialog ended with, or empty when it was cancelled.
QString run_file_dialog(QFileDialog* dialog) {
    if (common::run_modal(dialog) != QDialog::Accepted) return {};
    const QStringList chosen = dialog->selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

QString absolute_clean(const QString& path) { return QDir::cleanPath(QDir::current().absoluteFilePath(path)); }

std::function<void()>& save_write_hook() {
    static std::function<void()> hook;
    return hook;
}

}  // namespace

void detail::set_save_write_hook(std::function<void()> hook) { save_write_hook() = std::move(hook); }

bool FileActions::may_overwrite(const QString& target, const BehindWork& behind) {
    const std::optional<document::FileStamp> stamp = win_.document().file_stamp();
    const std::optional<QString> file = win_.document().file();
    if (!stamp || !file) return true;
    if (absolute_clean(target) != absolute_clean(*file)) return true;
    // A save a command asked for, while the person may be typing in the
    // Command Line: the file is looked at behind the window, so that the
    // question comes as that work ends and waits for the person instead
    // of taking the keys typed on.
    std::optional<document::FileStamp> now;
    if (behind) {
        try {
            behind("Save project", [&now, &target] { now = document::disk_stamp(target); });
        } catch (const runs::Cancelled&) {
            // Cancel in its progress window: nothing was written yet.
            win_.status_bar().set_message(QStringLiteral("Save cancelled: the file on disk was kept"));
            return false;
        }
    } else {
        now = document::disk_stamp(target);
    }
    if (!now || *now == *stamp) return true;
    const QString text =
        QFileInfo(target).fileName() +
        QStringLiteral(" was changed on disk after this window opened or last saved it (by another Kelvara "
                       "window or another program).\n\nReplace it with the version in this window?");
    if (common::question(&win_, QStringLiteral("Save project"), text, QMessageBox::Yes | QMessageBox::No,
                         QMessageBox::No) == QMessageBox::Yes) {
        return true;
    }
    win_.status_bar().set_message(QStringLiteral("Save cancelled: the file on disk was kept"));
    return false;
}

bool FileActions::maybe_save_changes() {
    if (!win_.document().modified()) return true;
    // The window serves its pipe while the question stands: a second
    // question on top would be answered first, and the one below would
    // then speak of changes already saved, or save them again.
    if (asking_) {
        refusal_ = command_line::Refusal::asking;
        return false;
    }
    asking_ = true;
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    try {
        answer = common::question(&win_, QStringLiteral("Unsaved changes"),
                                  QStringLiteral("The current project has unsaved changes. Save before continuing?"),
                                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    } catch (...) {
        asking_ = false;
        throw;
    }
    asking_ = false;
    if (answer == QMessageBox::Cancel) {
        refusal_ = command_line::Refusal::cancelled;
        return false;
    }
    if (answer == QMessageBox::Save) {
        // The user's own save, also when a command's open or new asked.
        save_project(false, {}, {}, true);
        if (win_.document().modified()) {
            refusal_ = command_line::Refusal::unsaved;
            return false;
        }
    }
    return true;
}

bool FileActions::new_project(const QString& units_system, std::optional<core::Project> made) {
    refusal_ = command_line::Refusal::told;
    const QPointer<QWidget> typing_in = typing_elsewhere(win_);
    if (!maybe_save_changes()) return false;
    win_.step_popups().close_all(true);
    core::Project fresh = made ? std::move(*made) : core::new_project::new_project(units_system.toStdString());
    ++openings_;
    win_.document().replace(std::move(fresh));
    win_.document().count_project_begun();
    win_.document().clear_history();
    win_.document().clear_results();
    win_.document().set_file(std::nullopt);
    win_.document().restore_modified(false);
    win_.document().remember_saved_state();
    win_.document().set_file_stamp(std::nullopt);
    win_.refresh_all_from_project(true);
    const bool keep_keyboard = typing_in && typing_in->isVisible();
    win_.step_popups().set_active(Step::project, !keep_keyboard);
    update_title();
    win_.status_bar().set_message(QStringLiteral("New project"));
    win_.document().history().record(QStringLiteral("new ") + units_system, true, {}, false);
    if (!keep_keyboard) focus_current_step();
    return true;
}

// The steps of an open, in the order they take effect: asking, reading on
// the worker, asking again about a change made meanwhile, putting the
// project in place, recording it, and what follows the project's arrival.
void FileActions::tell_failure(const QString& title, const std::string& text) {
    told_ = text;
    common::warning(&win_, title, QString::fromStdString(text));
}

bool FileActions::open(const QString& path, std::optional<core::input_validation::ProjectFileData> content) {
    refusal_ = command_line::Refusal::told;
    told_.clear();
    const std::uint64_t saves_before = saves_;
    const std::optional<QString> chosen = ask_open_target(path);
    if (!chosen) return false;
    // The save the question asked for may have written the very file: what
    // a caller read of it before is then not what it holds.
    if (saves_ != saves_before) content.reset();
    const std::uint64_t changes_before = win_.document().changes();
    // The stamp of the bytes read, which a later save is judged against.
    std::optional<document::FileStamp> read_stamp = document::disk_stamp(*chosen);
    std::optional<core::Project> opened = read_opened(*chosen, std::move(content));
    if (!opened) return false;
    // The window went on serving the pipe while the file was read: a change
    // made meanwhile is asked about as one made before would have been.
    if (win_.document().changes() != changes_before) {
        if (!maybe_save_changes()) return false;
        // Another program may have written the file while the question
        // stood: what was read before it is then not what the file holds.
        if (document::disk_stamp(*chosen) != read_stamp) {
            read_stamp = document::disk_stamp(*chosen);
            opened = read_opened(*chosen, std::nullopt);
            if (!opened) return false;
        }
    }
    core::Project previous = apply_opened(*chosen, std::move(*opened), read_stamp);
    win_.document().history().record(QStringLiteral("open ") + command_path(*chosen), true, {}, false);
    tell_if_unsaveable();
    let_go(std::move(previous));
    focus_current_step();
    return true;
}

void FileActions::open_at_start(const QString& path) {
    struct Held {
        live::LiveServer* pipe;
        explicit Held(live::LiveServer* p) : pipe(p) {
            if (pipe != nullptr) pipe->hold_calls(true);
        }
        ~Held() {
            if (pipe != nullptr) pipe->hold_calls(false);
        }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
    } held(pipe_);
    (void)open(path);
}

void FileActions::focus_current_step() {
    // A file dialog just closed can leave Qt with no active window; the
    // keyboard must come back to the window, now or once the platform's
    // handover arrives on a later turn of the loop.
    window_keeper::reclaim_activation(win_);
    QTimer::singleShot(0, &win_, [this] { window_keeper::reclaim_activation(win_); });
    const FrameWidgets& frame = win_.frame();
    const std::size_t slot = common::step_slot(win_.step_popups().current_step());
    QAbstractButton* button = slot < frame.step_buttons.size() ? frame.step_buttons[slot] : nullptr;
    if (button != nullptr && frame.sidebar != nullptr && !frame.sidebar->isHidden() && button->isEnabled()) {
        button->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (QWidget* canvas = win_.view().canvas()) canvas->setFocus(Qt::OtherFocusReason);
}

std::optional<QString> FileActions::ask_open_target(const QString& path) {
    if (!maybe_save_changes()) return std::nullopt;
    QString chosen = path;
    if (chosen.isEmpty()) {
        auto* dialog = new QFileDialog(&win_, QStringLiteral("Open project"), QString(),
                                       text_of(config::OPEN_FILTER) + QStringLiteral(";;All files (*.*)"));
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setOption(QFileDialog::HideNameFilterDetails);
        chosen = run_file_dialog(dialog);
        if (chosen.isEmpty()) {
            refusal_ = command_line::Refusal::cancelled;
            return std::nullopt;
        }
    }
    if (!has_open_extension(chosen)) {
        tell_failure(QStringLiteral("Open failed"),
                     "This file type is not supported. Kelvara opens project files (*.kelv).");
        return std::nullopt;
    }
    return chosen;
}

std::optional<core::Project> FileActions::read_opened(const QString& chosen,
                                                         std::optional<core::input_validation::ProjectFileData> content) {
    try {
        // Reading and checking a large file takes seconds: it runs beside the
        // window, which stays drawn and serves the pipe, with the worker's
        // progress and Cancel.
        core::input_validation::ProjectFileData data = runs::run_in_background(&win_, QStringLiteral("Open project"), [&] {
            return content ? checked_project_value(std::move(*content)) : read_project_value(chosen);
        });
        const core::Value* version = data.map.is_map() ? data.map.get("format_version") : nullptr;
        if (api::claimed_format_version(data.map) > core::project::VDX_FORMAT_VERSION) {
            common::warning(&win_, QStringLiteral("Newer file format"),
                            QStringLiteral("This project was saved by a newer Kelvara (format ") +
                                QString::fromStdString(core::str(*version)) + QStringLiteral(" > ") +
                                QString::number(core::project::VDX_FORMAT_VERSION) +
                                QStringLiteral("). It will be opened, but unknown data will be dropped if you "
                                               "re-save it."));
        }
        const double claimed_version = api::claimed_format_version(data.map);
        core::Project opened = runs::run_in_background(&win_, QStringLiteral("Open project"), [&data] {
            // Refused in the words every front end gives for the file.
            core::Project read = api::build_opened_project(std::move(data));
            // Read in step, as the console reads it and every edit keeps them:
            // a run then changes nothing of the project.
            core::runs::sync_load_flags(read);
            // The file's document is let go here too: taking its many values
            // apart costs as long as reading them.
            data = {};
            return read;
        });
        if (const std::optional<std::string> migrated = api::migrated_movements_warning(claimed_version, opened))
            common::warning(&win_, QStringLiteral("Soil movements converted"), QString::fromStdString(*migrated));
        return opened;
    } catch (const runs::Cancelled&) {
        win_.status_bar().set_message(QStringLiteral("Open cancelled"));
        refusal_ = command_line::Refusal::cancelled;
        return std::nullopt;
    } catch (const std::exception& e) {
        core::log::get("kelvara.ui.main_window")->error("Open gagal: {}\n{}", chosen.toStdString(), e.what());
        tell_failure(QStringLiteral("Open failed"), core::file_safety::read_error(e, native_path(chosen)));
        return std::nullopt;
    }
}

core::Project FileActions::apply_opened(const QString& chosen, core::Project opened,
                                       std::optional<document::FileStamp> read_stamp) {
    win_.step_popups().close_all(true);
    // A share of the project that was open, so that the last of it goes
    // beside the window rather than with the history's baseline below.
    core::Project previous = std::as_const(win_.document()).project();
    win_.document().replace(std::move(opened));
    win_.document().count_project_begun();
    win_.document().clear_history();
    win_.document().clear_results();
    win_.document().set_file(chosen);
    push_recent_file(chosen);
    win_.document().restore_modified(false);
    win_.document().remember_saved_state();
    win_.document().set_file_stamp(read_stamp);
    win_.refresh_all_from_project(true);
    update_title();
    win_.status_bar().set_message(QStringLiteral("Opened: ") + chosen);
    return previous;
}

// Measuring the whole file form takes as long as the project is large, so a
// copy (which shares the project's bulk) is measured beside the window; the
// warning comes as the window has shown the project, before a change worth
// keeping could be made, and only while that project is still the one open.
void FileActions::tell_if_unsaveable() {
    const std::uint64_t opening = ++openings_;
    QPointer<MainWindow> window(&win_);
    threads::start_pooled(
        [this, window, opening, project = core::Project(std::as_const(win_.document()).project())] {
            std::optional<std::string> warning = api::unsaveable_warning(project);
            if (!warning) return;
            threads::queue_call(qApp, [this, window, opening, text = QString::fromStdString(*warning)] {
                if (window.isNull() || opening != openings_) return;
                common::warning(window.data(), QStringLiteral("Project too large to save"), text);
            });
        });
}

bool FileActions::save(const QString& path, const BehindWork& behind) {
    return save_project(false, path, behind, false);
}

bool FileActions::save_as(const QString& path) { return save_project(true, path, {}, false); }

// The steps of a save, in the order they take effect: asking for the name,
// taking the copy that is written with its place in the history, writing
// it on the worker, what follows once the file has landed, and its record
// in that place.
bool FileActions::save_project(bool save_as, const QString& path, const BehindWork& behind, bool asked) {
    told_.clear();
    const std::optional<QString> target = ask_save_target(save_as, path, behind);
    if (!target) return false;
    // Making the file of a large project takes seconds: a copy, which
    // shares the project's bulk, is made into it beside the window, which
    // stays drawn and serves its pipe meanwhile.
    const SaveCopy saving{core::Project(std::as_const(win_.document()).project()), win_.document().changes(),
                          openings_};
    // The file holds the project as it is now: an open or an edit made
    // while it is written comes after the save in the history, and a save
    // that fails leaves its place empty.
    document::HistoryChannel::Place recorded = win_.document().history().take_place(asked);
    const std::exception_ptr failed = write_saved(saving.project, *target, behind);
    try {
        if (failed) std::rethrow_exception(failed);
        after_saved(saving, *target);
        recorded.fill(QStringLiteral("save ") + command_path(*target));
        // The project stays as it was: the keyboard goes back where it was,
        // unless what held it went with the file dialog.
        if (QWidget* had = win_.focusWidget(); had == nullptr || !had->isVisible()) focus_current_step();
        return true;
    } catch (const std::exception& e) {
        core::log::get("kelvara.ui.main_window")->error("Save gagal\n{}", e.what());
        tell_failure(QStringLiteral("Save failed"), e.what());
        return false;
    }
}

std::optional<QString> FileActions::ask_save_target(bool save_as, const QString& path, const BehindWork& behind) {
    if (!win_.step_popups().validate_open_drafts()) return std::nullopt;
    QString target = !path.isEmpty() ? path : win_.document().file().value_or(QString());
    if (save_as || target.isEmpty()) {
        auto* dialog = new QFileDialog(&win_, QStringLiteral("Save project"), QString(),
                                       QStringLiteral("Kelvara project (*.kelv);;JSON (*.json)"));
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->selectFile(proposed_save_name(target));
        const std::optional<QString> named =
            common::complete_save_name(&win_, run_file_dialog(dialog), text_of(config::EXT), QStringLiteral("Save project"),
                               open_extensions(), win_.document().file());
        if (!named) return std::nullopt;
        target = *named;
    }
    if (!may_overwrite(target, behind)) return std::nullopt;
    return target;
}

std::exception_ptr FileActions::write_saved(const core::Project& saving, const QString& target,
                                            const BehindWork& behind) {
    std::exception_ptr failed;
    const std::function<void()> write = [&saving, &failed, file = native_path(target)] {
        try {
            if (save_write_hook()) save_write_hook()();
            write_project_file(saving, file);
        } catch (...) {
            failed = std::current_exception();
        }
    };
    try {
        if (behind)
            behind("Save project", write);
        else
            runs::run_in_background(&win_, QStringLiteral("Save project"), write);
    } catch (const runs::Cancelled&) {
        // Nothing of a save stops half way: the file was written or the
        // write failed, whatever the progress dialog was told.
    } catch (...) {
        failed = std::current_exception();
    }
    return failed;
}

void FileActions::after_saved(const SaveCopy& saving, const QString& target) {
    document::ProjectDocument& doc = win_.document();
    const std::optional<QString> before = doc.file();
    ++saves_;
    // The pipe was served while the file was written. A project opened
    // or begun meanwhile is not the one written and keeps its own file;
    // a change made meanwhile is not in the file and stays unsaved.
    if (openings_ == saving.openings) {
        doc.set_file(target);
        doc.set_file_stamp(document::disk_stamp(target));
        if (doc.changes() == saving.changes) {
            doc.remember_saved_state();
            mark_modified(false);
        } else {
            doc.remember_saved_state(saving.project);
            // The flag says whether the project differs from the file,
            // whatever the changes meanwhile did to it: an edit and its
            // undo leave it clean, an undo back to the previous file's
            // state leaves it unsaved.
            doc.restore_modified(!doc.at_saved_state());
        }
    }
    push_recent_file(target);
    update_title();
    // A save to another file (an assistant's save with a new name does it
    // as Save As does) moves every later Save there: the window says so.
    const bool moved = doc.file() == target && (!before || QFileInfo(*before) != QFileInfo(target));
    win_.status_bar().set_message(QStringLiteral("Saved: ") + target +
                                  (moved && before ? QStringLiteral(" \u2014 the window now saves to this file") : QString()));
}

// Rebuilt from the store before every showing, so that it lists what other
// windows opened or saved too; paths that are gone stay stored but are
// hidden until they exist again.
void FileActions::fill_recent_menu() {
    QMenu* menu = win_.frame().recent_menu;
    if (menu == nullptr) return;
    menu->clear();
    QStringList existing;
    for (const QString& path : recent_files_from(*open_settings())) {
        if (QFileInfo::exists(path)) existing << path;
    }
    if (existing.isEmpty()) {
        menu->addAction(QStringLiteral("(no recent files)"))->setEnabled(false);
        return;
    }
    for (int i = 0; i < existing.size() && i < RECENT_FILES_KEPT; ++i) {
        const QString path = existing[i];
        QAction* entry =
            menu->addAction(QStringLiteral("&%1  %2").arg(i + 1).arg(QFileInfo(path).fileName()));
        entry->setToolTip(path);
        QObject::connect(entry, &QAction::triggered, &win_, [this, path] { open(path); });
    }
}

}  // namespace kelvara::ui::main_window
