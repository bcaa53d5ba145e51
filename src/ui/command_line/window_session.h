// The command language bound to the window: the same commands, replies
// and history records as the headless session, acting on the window's
// document (its project, file, results and undo history). Every change a
// command makes is one undo step of the window and refills its panels;
// new, open, save, run and undo go through the window's own operations,
// with their questions, message boxes and progress dialog.
//
// An instance owns nothing but its link to the window: any number of them
// for one window share one document, so a typed command, an assistant's
// call and an edit in a panel all see each other at once. Used on the GUI
// thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "api/session/session.h"
#include "ui/command_line/window_link.h"
#include "ui/document/project_document.h"

namespace kelvara::ui::command_line {

class GuiSession : public api::Session {
public:
    // Records its commands with the source "typed" until the owner sets
    // another; the report commands and report targets are attached.
    explicit GuiSession(WindowLink& window);
    ~GuiSession() override;

    WindowLink& window() const { return window_; }

    // --- State: the document's. ------------------------------------------
    const core::Project& project() const override;
    core::Project& project_for_change() override;
    void replace_project(core::Project project) override;
    const std::optional<std::string>& file() const override;
    void set_file(std::optional<std::string> path) override;
    bool modified() const override;
    // Through the window's modified mark: true also discards the results;
    // either value refreshes the title.
    void set_modified(bool modified) override;
    // The document's results as they are.
    const api::SessionResults& results() const override;
    api::SessionResults& results() override;
    std::size_t undo_count() const override;
    std::size_t redo_count() const override;

    // --- Change hooks: one window undo step, refill, results dropped. ---
    void before_change() override;
    void after_change() override;
    void discard_results() override;

    // --- The window's documents, run and undo. -------------------------
    core::Map new_project(std::string_view units = "SI") override;
    core::Map open(std::string_view path) override;
    std::string save(std::optional<std::string_view> path = std::nullopt) override;
    core::List run(bool force = false) override;
    core::Value run_special(const core::Value& kind) override;
    core::List convert_units(const core::Value& system) override;
    // Made behind the window, which goes on serving meanwhile; a cancelled
    // conversion is refused, nothing converted.
    core::convert::Converted converted_project(const std::string& system) override;
    std::int64_t undo() override;
    std::int64_t redo() override;

    // --- Work behind the window. ------------------------------------------
    // On the window's background worker, as the window's own exports and
    // runs: the window paints, serves its timers and answers the pipe's
    // calls as busy meanwhile; its windows hold their input, and a run that
    // lasts shows its progress with Cancel (Cancelled). The paths the
    // session confines stay confined there. Beside a run already under way,
    // which holds the worker, it is refused at once (RunInProgress), never
    // run on the window's thread.
    void run_behind(std::string_view title, const std::function<void()>& work) override;
    // On the window's thread, where Qt draws widgets, as a run of its own
    // that serves the window between the pieces (runs::run_here_in_pieces).
    void run_here_in_pieces(std::string_view title,
                            const std::function<void(const std::function<void()>& between)>& work) override;
    // From a copy of the document's project and results.
    void read_behind(std::string_view title, const std::function<void(api::Session& reader)>& work) override;
    // The running command's record takes its place in the history here,
    // ahead of the assistants' calls the window serves while it goes on.
    void state_taken() override;

private:
    document::ProjectDocument& doc() const { return window_.document(); }
    // Throws the console's "Input errors" refusal, with its details, when
    // the errors of the project's check stopped the window's run; returns
    // when none did.
    void refuse_as_the_console();

    WindowLink& window_;
    // The file name in the session's form, made afresh on every call.
    mutable std::optional<std::string> file_text_;
    // Tells an open step pop-up about the change between before_change and
    // the end of after_change, so that its Cancel keeps what a command did.
    std::optional<document::ProjectDocument::OutsideChange> outside_;
};

}  // namespace kelvara::ui::command_line
