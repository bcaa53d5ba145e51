// A window for the report builder's tests: a project and its results that a
// test sets and changes, the status line and the history lines it was
// given, and the save-name completion of the window; message boxes are
// answered and kept.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <QDialog>
#include <QString>

#include "api/session/session.h"
#include "core/base/json.h"
#include "core/model_check/check_model.h"
#include "core/project/project_file.h"
#include "ui/common/dialogs.h"
#include "ui/common/save_names.h"
#include "ui/dialogs/report_builder/report_builder_host.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::dialogs::report_builder::test {

inline core::Project fixture(const std::string& name) {
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return core::project::from_dict(core::from_json(text.str()));
}

// The results of a run of the project.
inline api::SessionResults run_results(const core::Project& project) {
    api::Session session(project);
    session.run(true);
    return session.results();
}

class TestHost : public ReportBuilderHost {
public:
    explicit TestHost(core::Project p) : project_(std::move(p)) {}

    const core::Project& project() const override { return project_; }
    const api::SessionResults& results() const override { return results_; }
    std::optional<QString> current_file() const override { return file_; }
    // The given check, else the full check on the worker as the window
    // makes it.
    std::optional<Findings> check_model(QWidget* parent, const core::Project& p) override {
        ++checks;
        if (check) return check(p);
        return runs::run_in_background(parent, QStringLiteral("Model check"),
                                       [&p] { return core::model_check::check_model(p); });
    }
    void set_status(const QString& text) override { status = text; }
    void record_action(const std::string& command) override { recorded.push_back(command); }
    std::optional<QString> complete_save_name(QWidget* parent, const QString& path, const QString& suffix,
                                              const QString& title) override {
        return common::complete_save_name(parent, path, suffix, title);
    }

    core::Project project_;
    api::SessionResults results_;
    std::optional<QString> file_;
    std::function<std::optional<Findings>(const core::Project&)> check;
    int checks = 0;
    QString status;
    std::vector<std::string> recorded;
};

// Answers every message box with its default and keeps its title and text.
class KeptMessages : public common::DialogHost {
public:
    KeptMessages() : scope_(*this) {}
    // Dialogs are not run: their titles are kept and the inspect hook sees
    // them as they would open.
    int exec_dialog(QDialog& dialog) override {
        opened.push_back(dialog.windowTitle());
        if (inspect) inspect(dialog);
        return QDialog::Rejected;
    }
    QMessageBox::StandardButton show_message(const common::MessageRequest& r) override {
        shown.push_back({r.title, r.text});
        return answer;
    }
    std::vector<std::pair<QString, QString>> shown;
    std::vector<QString> opened;
    std::function<void(QDialog&)> inspect;
    QMessageBox::StandardButton answer = QMessageBox::Yes;

private:
    common::ScopedDialogHost scope_;
};

}  // namespace kelvara::ui::dialogs::report_builder::test
