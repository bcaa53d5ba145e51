// The command language bound to the main window: the same commands,
// replies and history records as the headless session, acting on the
// window's own project, file, results and undo history. Every change a
// command makes is one undo step of the window and refills its panels;
// new, open, save, run and undo go through the window's own operations,
// with their questions, message boxes and progress dialog.
//
// An instance owns nothing but its window pointer: any number of them for
// one window share one project, so a typed command, an assistant's call and
// an edit in a panel all see each other at once. Used on the GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/session.h"
#include "ui/main_window/step_dialog.h"

namespace kelvara::ui::main_window {
class MainWindow;
}

namespace kelvara::ui::command_line {

class GuiSession : public api::Session {
public:
    // Records its commands with the source "typed" until the owner sets
    // another; the report commands and report targets are attached.
    explicit GuiSession(main_window::MainWindow& win);
    ~GuiSession() override;

    main_window::MainWindow& window() const { return win_; }

    // --- State: the window's fields. ------------------------------------
    core::Project& project() override;
    const core::Project& project() const override;
    void replace_project(core::Project project) override;
    const std::optional<std::string>& file() const override;
    void set_file(std::optional<std::string> path) override;
    bool modified() const override;
    // Through the window's modified mark: true also discards the results;
    // either value refreshes the title.
    void set_modified(bool modified) override;
    // A view of the window's results in the session's form, rebuilt when
    // the window's results change. Writes to it do not reach the window:
    // every operation that stores results is overridden here.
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
    std::int64_t undo() override;
    std::int64_t redo() override;

private:
    main_window::MainWindow& win_;
    // What results() last read from the window, and the window values it
    // was read from (held, so that a new result is never taken for the old
    // one at a reused address).
    mutable api::SessionResults view_;
    mutable std::shared_ptr<const void> seen_results_;
    mutable std::shared_ptr<const void> seen_model_;
    mutable bool view_valid_ = false;
    mutable std::optional<std::string> file_text_;
    // Tells an open step pop-up about the change between before_change and
    // the end of after_change, so that its Cancel keeps what a command did.
    std::optional<main_window::OutsideChange> outside_;
};

}  // namespace kelvara::ui::command_line
