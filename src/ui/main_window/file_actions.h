// New, Open, Save and Save As of the window's project, File ▸ Open Recent,
// the question before unsaved changes are lost, and the guard that asks
// before a save replaces a project file that another window or program
// changed meanwhile; and the project's state beside its file: the window's
// title with the file's name and the modified mark, and undo and redo of
// whole-project snapshots, after which the project counts as changed unless
// it is back at the state the file holds.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include <QString>

#include "core/base/value.h"
#include "core/project/records.h"
#include "ui/command_line/window_link.h"
#include "ui/document/project_document.h"

namespace kelvara::ui::live {
class LiveServer;
}

namespace kelvara::ui::main_window {

class MainWindow;

class FileActions {
public:
    explicit FileActions(MainWindow& win) : win_(win) {}
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;

    // False when the user cancelled at the unsaved-changes question. made:
    // the new project as a caller made it beforehand (the window's command
    // session); none: made here. The keyboard stays in a field of another
    // window the person types in (the Command Line): the project's first
    // step is then made current without its pop-up taking it.
    bool new_project(const QString& units_system = QStringLiteral("SI"), std::optional<core::Project> made = std::nullopt);
    // Opens path, or asks for a file when path is empty. True when the file
    // was opened; false when the user cancelled or the file could not be
    // read, which an "Open failed" box has then said. content: the file's
    // content as a caller already read it (the window's command session).
    bool open(const QString& path = {}, std::optional<core::input_validation::ProjectFileData> content = std::nullopt);
    // Saves to path, or to the open file, asking for a name when there is
    // none. True when the file was written. The file is made and written
    // beside the window, through behind when given (a caller's own road).
    using BehindWork = command_line::WindowLink::BehindWork;
    bool save(const QString& path = {}, const BehindWork& behind = {});
    // Asks for the name to save under, proposing path or the open file's.
    bool save_as(const QString& path = {});
    // False when the user cancelled at the unsaved-changes question (after
    // a save that was cancelled or failed too), and when that question
    // already stands: one is asked at a time, and a caller served while it
    // stands (an assistant's open) is refused rather than asked on top.
    bool maybe_save_changes();
    // Why the last new_project or open that returned false did not happen.
    command_line::Refusal refusal() const { return refusal_; }
    // The words of the box that told why the last open or save failed;
    // empty when none did.
    const std::string& told_text() const { return told_; }
    // File ▸ Open Recent, rebuilt before each showing.
    void fill_recent_menu();
    // Opens the project named at the program's start. Until it is open, or
    // its open has failed and said so, the window's pipe answers every call
    // busy: a call would act on the blank project the user never saw.
    void open_at_start(const QString& path);
    // The pipe on which an assistant's calls reach the window, once it
    // listens.
    void set_pipe(live::LiveServer* pipe) { pipe_ = pipe; }

    // ---- the project's state (file_state.cpp)
    // The title: the file's name, the modified mark and the active step.
    void update_title();
    // The document's modified mark, with a redraw of the Results step when
    // it dropped the results shown there.
    void mark_modified(bool flag = true);
    // Records the project as it stands as a step of the undo history.
    void push_undo();
    // The project as it stood before the last step of the history, or again
    // as it stood after the step undone; nothing when there is none.
    void undo();
    void redo();

private:
    // An open's steps, in the order open() takes them: the file asked for
    // (none: cancelled or refused, the user told), the project read from it
    // on the worker (none: cancelled or failed, told), and the project put
    // in place, which returns the one that was open.
    std::optional<QString> ask_open_target(const QString& path);
    std::optional<core::Project> read_opened(const QString& chosen, std::optional<core::input_validation::ProjectFileData> content);
    // read_stamp: the file's stamp when the bytes put in place were read.
    core::Project apply_opened(const QString& chosen, core::Project opened,
                               std::optional<document::FileStamp> read_stamp);

    // A save's steps, in the order save_project() takes them: the file to
    // write (none: cancelled), the copy written on the worker (what failed,
    // if anything), and the document told once the file has landed.
    struct SaveCopy {
        core::Project project;
        // The document's change count and the openings when it was taken.
        std::uint64_t changes = 0;
        std::uint64_t openings = 0;
    };
    // asked: the save the question about unsaved changes asked for, the
    // user's own and recorded as such also when a command's open or new
    // asked it (a command's own save is the command's, which records it).
    bool save_project(bool save_as, const QString& path, const BehindWork& behind, bool asked);
    std::optional<QString> ask_save_target(bool save_as, const QString& path, const BehindWork& behind);
    std::exception_ptr write_saved(const core::Project& saving, const QString& target, const BehindWork& behind);
    void after_saved(const SaveCopy& saving, const QString& target);
    // False when the target is the open file, it changed on disk since this
    // window opened or saved it, and the user chose to keep the disk's version.
    // behind: a caller's save (the command session's), whose file is
    // looked at through it, so that its question comes as that work ends.
    bool may_overwrite(const QString& target, const BehindWork& behind);

    // Undo (back) or redo: the project as the history's step holds it, the
    // modified mark as it stands against the file, and the step recorded.
    void take_history_step(bool back);

    // Tells, once measured, that the project just opened could not be saved.
    void tell_if_unsaveable();

    // Puts the keyboard on the active step's button of the sidebar, or on
    // the canvas while the sidebar is hidden: where a file action leaves it,
    // the pop-ups it closed and the widgets it rebuilt gone with the focus.
    void focus_current_step();

    MainWindow& win_;
    live::LiveServer* pipe_ = nullptr;
    bool asking_ = false;  // the unsaved-changes question stands
    command_line::Refusal refusal_ = command_line::Refusal::told;
    std::string told_;
    // Shows the failure box of an open or a save and keeps its words.
    void tell_failure(const QString& title, const std::string& text);
    // Counts the projects opened or begun, so that a late warning about one
    // that is no longer open is dropped.
    std::uint64_t openings_ = 0;
    // Counts the saves that landed.
    std::uint64_t saves_ = 0;
};

namespace detail {
// Called on the thread that writes a project file, just before it writes
// (none by default): a test holds a save open there.
void set_save_write_hook(std::function<void()> hook);
}  // namespace detail

}  // namespace kelvara::ui::main_window
