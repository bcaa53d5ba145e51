// What the main window offers the layers below it, each through the face
// that layer declares: the panels (PanelHost), the runs (RunHost), and the
// command line, its session and the window pipe (WindowLink). Each member
// hands the call to the window's own operation.
#pragma once

#include "ui/command_line/window_link.h"
#include "ui/panels/base/panel_host.h"
#include "ui/runs/run_host.h"

namespace kelvara::ui::main_window {

class MainWindow;

class WindowServices final : public panels::PanelHost, public runs::RunHost, public command_line::WindowLink {
public:
    explicit WindowServices(MainWindow& win) : win_(win) {}

    // ---- shared by the faces
    document::ProjectDocument& document() override;
    const document::ProjectDocument& document() const override;
    void set_status(const QString& text) override;
    void refill(bool fit) override;
    void redraw() override;
    void redraw_result_kinds() override;
    void open_step(common::Step step) override;

    // ---- PanelHost
    void withdraw_status(const QString& text) override;
    drawing::canvas::DrawOutput draw_model(QGraphicsScene& scene, const drawing::canvas::DrawInput& in) override;
    panels::UnitLabels& unit_labels() override;
    QWidget* dialog_parent() override;
    void fit_table(QTableView* table) override;
    void edit_program_options() override;

    // ---- RunHost
    bool validate_open_drafts() override;
    void set_results_status(const QString& text) override;
    void not_yet_available(const QString& entry) override;
    void close_step_popups() override;
    void commit_typing() override;
    // While the person types in a field of a step pop-up, the Results
    // pop-up waits for the typing to pause (results_after_typing.h).
    void open_results() override;
    void open_results_now();
    // Likewise the pop-ups close once the typing pauses.
    void close_step_popups_at_end() override;
    // The panels that show the results show the new ones (after a run, or
    // a pop-up's Cancel that brought them back).
    void refresh_results() override;
    void tell_outcome(const QString& title, const QString& text) override;
    void run_lrfd_check() override;
    runs::SpecialChainRun run_special_chain(const core::Project& project, const core::special::SpecialOutcomes& current,
                                            const std::function<bool()>& still_current,
                                            const runs::RunEngine& engine) override;

    // ---- WindowLink
    QWidget* window() override;
    bool new_project(const QString& units, std::optional<core::Project> made) override;
    bool open_project(const QString& path, std::optional<core::input_validation::ProjectFileData> content) override;
    command_line::Refusal refusal() const override;
    std::string told_text() const override;
    bool save_project(const QString& path, const BehindWork& behind) override;
    void run_analysis() override;
    void undo() override;
    void redo() override;
    void push_undo() override;
    void mark_modified(bool flag) override;
    void update_mode_status() override;
    void update_title() override;
    void fit_view() override;
    bool step_enabled(common::Step step) const override;
    void switch_command_window_off() override;
    void place_command_window() override;

private:
    MainWindow& win_;
};

}  // namespace kelvara::ui::main_window
