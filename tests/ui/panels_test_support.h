// What the step panels' tests share: a host that refills its panels as the
// window does (under the filling guard, unit labels first) and counts what
// it was asked, a dialog host whose modal dialogs a test script answers,
// and typing into a field or a table cell as a person does.
#pragma once

#include <functional>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "core/batch/batch.h"
#include "ui/common/dialogs.h"
#include "ui/document/project_document.h"
#include "ui/panels/base/panel_host.h"
#include "ui/panels/base/step_panel.h"
#include "ui/panels/base/unit_labels.h"

namespace kelvara::ui::panels::test {

class PanelTestHost : public PanelHost {
public:
    document::ProjectDocument& document() override { return doc; }
    const document::ProjectDocument& document() const override { return doc; }
    void refill(bool) override {
        ++refills;
        const document::ProjectDocument::Guard filling(doc, document::ProjectDocument::Guard::filling);
        labels.refresh(doc.project().options.units);
        for (StepPanel* p : panels) p->fill();
    }
    void redraw() override { ++redraws; }
    drawing::canvas::DrawOutput draw_model(QGraphicsScene&, const drawing::canvas::DrawInput&) override { return {}; }
    void set_status(const QString& text) override { status = text; }
    void withdraw_status(const QString& text) override {
        if (status == text) status.clear();
    }
    UnitLabels& unit_labels() override { return labels; }
    QWidget* dialog_parent() override { return nullptr; }

    // Puts project in place as the window's Open does, and refills.
    void open(core::Project project) {
        doc.replace(std::move(project));
        doc.clear_history();
        doc.restore_modified(false);
        refill(true);
        refills = 0;
    }
    std::size_t undo_steps() const { return doc.undo_stack().size(); }

    document::ProjectDocument doc;
    UnitLabels labels;
    std::vector<StepPanel*> panels;
    int refills = 0;
    int redraws = 0;
    QString status;
};

// A panel built on a test host and held with its widget.
template <class Panel>
struct Built {
    explicit Built(PanelTestHost& host) : panel(host), widget(panel.build()) {
        host.panels.push_back(&panel);
        widget->setAttribute(Qt::WA_DontShowOnScreen);
        widget->show();
        widget->activateWindow();
        QApplication::setActiveWindow(widget);
    }
    ~Built() { delete widget; }
    Panel panel;
    QWidget* widget;
};

// Modal dialogs go to on_dialog (rejected without one); message boxes are
// kept and answered with answer.
class ScriptedDialogs : public common::DialogHost {
public:
    int exec_dialog(QDialog& dialog) override {
        ++dialogs;
        return on_dialog ? on_dialog(dialog) : QDialog::Rejected;
    }
    QMessageBox::StandardButton show_message(const common::MessageRequest& request) override {
        messages.push_back(request);
        if (on_message) on_message();
        return answer;
    }
    // The texts of the message boxes asked so far, one a line.
    std::string asked() const {
        std::string out;
        for (const auto& m : messages) out += m.title.toStdString() + ": " + m.text.toStdString() + "\n";
        return out;
    }
    std::function<int(QDialog&)> on_dialog;
    std::function<void()> on_message;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    int dialogs = 0;
    std::vector<common::MessageRequest> messages;
};

// Presses a dialog's OK button and gives back its result.
inline int press_ok(QDialog& dialog) {
    if (auto* box = dialog.findChild<QDialogButtonBox*>()) {
        if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) ok->click();
    }
    return dialog.result();
}

inline void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Types text into a line edit and presses Return.
inline void type_into(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Empties a line edit by keys and presses Return.
inline void clear_field(QLineEdit* field) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClick(field, Qt::Key_Return);
}

// Types text into cell (row, col) of an editable table: opens the cell's
// editor as a double-click or F2 would, selects all, types, Return.
inline void type_into_cell(QTableWidget* t, int row, int col, const QString& text) {
    t->setFocus();
    t->setCurrentCell(row, col);
    // A table that edits on a change of the current cell has its editor open.
    if (qobject_cast<QLineEdit*>(QApplication::focusWidget()) == nullptr) t->editItem(t->item(row, col));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "no cell editor at " << row << "," << col;
    editor->selectAll();
    if (text.isEmpty()) QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
}

inline core::Project example(const char* name) {
    return core::batch::load_project(std::string(KELVARA_RESOURCES "/../examples/") + name);
}

}  // namespace kelvara::ui::panels::test
