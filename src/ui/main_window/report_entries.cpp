/*
 * Lets the report builder work on the open window through an adapter that keeps no data of its
 * own. Each call is forwarded to the window as it stands at that moment, so a project or result
 * replaced between two calls shows in the second.
 */
#include "ui/main_window/report_entries.h"

#include <optional>
#include <string>

#include <QString>

#include "ui/dialogs/report_builder/report_builder_dialog.h"
#include "ui/dialogs/report_builder/report_builder_host.h"
#include "ui/main_window/main_window.h"
#include "ui/common/save_names.h"
#include "ui/main_window/window_services.h"
#include "ui/runs/run_gates.h"

namespace kelvara::ui::main_window {

namespace {

using dialogs::report_builder::Findings;
using dialogs::report_builder::ReportBuilderHost;

class WindowReportHost final : public ReportBuilderHost {
public:
    // Keeps a reference, not ownership: the window must outlive the host.
    explicit WindowReportHost(MainWindow& win) : win_(win) {}

    const core::Project& project() const override { return win_.document().project(); }
    // A reference into the document's results, not a copy, unlike the file and camera answers,
    // which are returned by value.
    const api::SessionResults& results() const override { return win_.document().results().run; }
    std::optional<QString> current_file() const override { return win_.document().file(); }
    drawing::canvas::CameraAngles3d camera() const override { return {win_.view().camera().yaw, win_.view().camera().pitch}; }
    // The widget passed in is unused; the check runs on the project given, which need not be the
    // document's.
    std::optional<Findings> check_model(QWidget*, const core::Project& project) override {
        return runs::check_model_in_background(win_.services(), project);
    }
    void set_status(const QString& text) override { win_.status_bar().set_message(text); }
    void record_action(const std::string& command) override {
        win_.document().history().record(QString::fromStdString(command));
    }
    std::optional<QString> complete_save_name(QWidget* parent, const QString& path, const QString& suffix,
                                              const QString& title) override {
        return common::complete_save_name(parent, path, suffix, title);
    }

private:
    MainWindow& win_;
};

}  // namespace

std::unique_ptr<ReportBuilderHost> report_builder_host(MainWindow& win) {
    return std::make_unique<WindowReportHost>(win);
}

void open_report_export(MainWindow& win) {
    // The host lives until this function returns, and the builder borrows it by reference.
    const std::unique_ptr<ReportBuilderHost> host = report_builder_host(win);
    dialogs::report_builder::open_report_builder(*host, &win);
}

}  // namespace kelvara::ui::main_window
