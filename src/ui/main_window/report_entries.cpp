#include "ui/main_window/report_entries.h"

#include <optional>
#include <string>

#include <QString>

#include "api/run_notes.h"
#include "reports/plain_text.h"
#include "ui/common/dialogs.h"
#include "ui/dialogs/report_builder/report_builder_dialog.h"
#include "ui/dialogs/report_builder/report_builder_host.h"
#include "ui/dialogs/text_viewer/text_viewer_dialog.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/save_names.h"
#include "ui/main_window/window_services.h"
#include "ui/runs/run_gates.h"

namespace kelvara::ui::main_window {

namespace {

using dialogs::report_builder::Findings;
using dialogs::report_builder::ReportBuilderHost;

class WindowReportHost final : public ReportBuilderHost {
public:
    explicit WindowReportHost(MainWindow& win) : win_(win) {}

    const core::Project& project() const override { return win_.document().project(); }
    const api::SessionResults& results() const override { return win_.document().results().run; }
    std::optional<QString> current_file() const override { return win_.document().file(); }
    canvas::CameraAngles3d camera() const override { return {win_.camera().yaw, win_.camera().pitch}; }
    std::optional<Findings> check_model(QWidget*, const core::Project& project) override {
        return runs::check_model_in_background(win_.services(), project);
    }
    void set_status(const QString& text) override { win_.set_status(text); }
    void record_action(const std::string& command) override {
        win_.document().history().record(QString::fromStdString(command));
    }
    std::optional<QString> complete_save_name(QWidget* parent, const QString& path, const QString& suffix,
                                              const QString& title) override {
        return main_window::complete_save_name(parent, path, suffix, title);
    }

private:
    MainWindow& win_;
};

dialogs::text_viewer::CompleteSaveName save_name_completion() {
    return [](QWidget* parent, const QString& path, const QString& suffix, const QString& title) {
        return complete_save_name(parent, path, suffix, title);
    };
}

// The viewer has no parent: it is a window of its own, modal while open.
void show_text(const QString& title, const std::string& text) {
    common::run_modal(new dialogs::text_viewer::TextViewerDialog(title, QString::fromStdString(text), save_name_completion()));
}

}  // namespace

std::unique_ptr<ReportBuilderHost> report_builder_host(MainWindow& win) {
    return std::make_unique<WindowReportHost>(win);
}

void open_report_export(MainWindow& win) {
    const std::unique_ptr<ReportBuilderHost> host = report_builder_host(win);
    dialogs::report_builder::open_report_builder(*host, &win);
}

void view_input_text(MainWindow& win) {
    show_text(QStringLiteral("Input Data (Text)"), reports::input_text(win.document().project()));
}

void view_run_notes(MainWindow& win) {
    const document::ProjectDocument& doc = win.document();
    api::RunNotesInput in;
    in.project = &doc.project();
    const api::SessionResults& run = doc.results().run;
    if (run.load_cases) in.results = &*run.load_cases;
    if (run.model) in.model = &*run.model;
    in.prerun_findings = doc.results().before_run;
    in.result_findings = doc.results().on_results;
    show_text(QStringLiteral("Processor Run Notes"), api::run_notes_text(in));
}

void open_text_viewer(MainWindow& win) {
    dialogs::text_viewer::open_text_file(&win, win.document().file(), save_name_completion());
}

}  // namespace kelvara::ui::main_window
