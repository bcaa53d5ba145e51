// A dialog host for the document tests: it answers every message box with
// the next scripted answer (the default answer once the script is used up),
// keeps what was asked, and lets a test answer file dialogs itself.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include <QDialog>
#include <QFileDialog>
#include <QStringList>

#include "ui/common/dialogs.h"

namespace kelvara::ui::main_window::testing_support {

class ScriptedHost : public common::DialogHost {
public:
    int exec_dialog(QDialog& dialog) override {
        ++dialogs_run;
        if (on_dialog) return on_dialog(dialog);
        if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
            file_dialogs.push_back(FileDialogSeen{files->windowTitle(), files->nameFilters(), files->selectedFiles(),
                                                  files->acceptMode(), files->testOption(QFileDialog::HideNameFilterDetails)});
            if (file_answers.empty()) return QDialog::Rejected;
            const QString chosen = file_answers.front();
            file_answers.pop_front();
            if (chosen.isEmpty()) return QDialog::Rejected;
            files->selectFile(chosen);
            return QDialog::Accepted;
        }
        return QDialog::Rejected;
    }
    QMessageBox::StandardButton show_message(const common::MessageRequest& request) override {
        asked.push_back(request);
        if (answers.empty()) return default_answer;
        const QMessageBox::StandardButton next = answers.front();
        answers.pop_front();
        return next;
    }

    // The titles of the boxes shown so far, in order.
    QStringList titles() const {
        QStringList out;
        for (const common::MessageRequest& r : asked) out << r.title;
        return out;
    }

    struct FileDialogSeen {
        QString title;
        QStringList filters;
        QStringList proposed;
        QFileDialog::AcceptMode mode;
        bool hides_filter_details;
    };

    std::deque<QMessageBox::StandardButton> answers;
    QMessageBox::StandardButton default_answer = QMessageBox::Cancel;
    std::vector<common::MessageRequest> asked;
    // The files the next file dialogs choose; an empty text cancels one.
    std::deque<QString> file_answers;
    std::vector<FileDialogSeen> file_dialogs;
    int dialogs_run = 0;
    // When set, runs every dialog (a file dialog too) in place of the
    // answers above.
    std::function<int(QDialog&)> on_dialog;
};

}  // namespace kelvara::ui::main_window::testing_support

#include <fstream>
#include <memory>
#include <string>

#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/new_project/blank_project.h"
#include "core/project/project_file.h"
#include "support/temp_dir.h"
#include "ui/main_window/main_window.h"

namespace kelvara::ui::main_window::testing_support {

// A window whose boxes and file dialogs the test answers, a folder for its
// files, and a settings store of its own.
class DocumentsFixture : public ::testing::Test {
protected:
    DocumentsFixture()
        : settings_env("KELVARA_SETTINGS_DIR", settings_dir.path().toLocal8Bit().constData()), scoped(host) {
        win = std::make_unique<MainWindow>();
    }
    ~DocumentsFixture() override { win.reset(); }

    QString in_dir(const QString& name) const { return dir.filePath(name); }
    // Writes bytes to a file of the folder and returns its path.
    QString write_file(const QString& name, const std::string& bytes) const {
        std::ofstream(in_dir(name).toStdString(), std::ios::binary) << bytes;
        return in_dir(name);
    }
    static std::string read_bytes(const QString& path) {
        std::ifstream in(path.toStdString(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The file text of a valid project whose pile is `length` long.
    static std::string project_text(double length = 20.0) {
        core::Project p = core::new_project::blank_project();
        p.pile_total_length = length;
        return core::project::project_to_text(p);
    }
    // An edit as a panel makes it: undo step, then the change.
    void edit(double length) {
        win->file_actions().push_undo();
        win->document().project_for_change().pile_total_length = length;
    }
    QString status() const { return win->frame().status_message->text(); }

    QTemporaryDir settings_dir;
    kelvara::testing::ScopedEnv settings_env;
    QTemporaryDir dir;
    ScriptedHost host;
    common::ScopedDialogHost scoped;
    std::unique_ptr<MainWindow> win;
};

}  // namespace kelvara::ui::main_window::testing_support
