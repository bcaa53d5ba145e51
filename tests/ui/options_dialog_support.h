// What the tests of the program options dialog share: a main window whose
// options dialog is opened through its launcher and driven on screen (off
// screen) by a scenario, the question boxes answered by clicking a named
// button, and the project as its saved file holds it.
#pragma once

#include <deque>
#include <fstream>
#include <functional>
#include <sstream>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include "core/base/json.h"
#include "core/project/project_file.h"
#include "main_window_frame_fixture.h"
#include "tools_test_support.h"
#include "drawing/common/number_text.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/dialogs/options/options_dialog.h"
#include "ui/main_window/tool_launchers.h"

namespace kelvara::ui::main_window::testing_support {

using dialogs::options::OptionsDialog;

class OptionsTest : public FrameTest {
public:
    // Opens the dialog through the window's launcher and runs scenario on
    // it while it is shown; returns whether it ended accepted.
    bool run(const std::function<void(OptionsDialog&)>& scenario) {
        bool accepted = false;
        host.on_dialog = [&](QDialog& d) -> int {
            if (auto* o = qobject_cast<OptionsDialog*>(&d)) {
                test::show_now(*o);
                scenario(*o);
                accepted = o->result() == QDialog::Accepted;
                o->hide();
                return o->result();
            }
            if (auto* box = qobject_cast<QMessageBox*>(&d)) {
                questions << box->text();
                const QString answer = box_answers.empty() ? QStringLiteral("Cancel") : box_answers.front();
                if (!box_answers.empty()) box_answers.pop_front();
                for (QAbstractButton* b : box->buttons()) {
                    if (b->text() == answer) b->click();
                }
                return box->result();
            }
            return QDialog::Rejected;
        };
        const common::ScopedDialogHost scope(host);
        open_options_dialog(*win);
        host.on_dialog = nullptr;
        return accepted;
    }

    static void click_ok(OptionsDialog& d) { test::click(d.buttons()->button(QDialogButtonBox::Ok)); }
    static void click_apply(OptionsDialog& d) { test::click(d.buttons()->button(QDialogButtonBox::Apply)); }
    static void click_cancel(OptionsDialog& d) { test::click(d.buttons()->button(QDialogButtonBox::Cancel)); }
    // Shows the page of a field and types into it.
    static void type_row(OptionsDialog& d, const std::string& key, const QString& text) {
        common::NumericLineEdit* f = d.numeric_field(key);
        show_page_of(d, f);
        test::type_into(f, text);
    }
    // A check box or radio button takes clicks on its mark and its text
    // only, not on the rest of the row it is stretched across.
    static void click_left(QAbstractButton* b) {
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    }
    // Shows the page of a widget.
    static void show_page_of(OptionsDialog& d, QWidget* w) {
        for (int i = 0; i < d.stack()->count(); ++i) {
            if (d.stack()->widget(i)->isAncestorOf(w)) d.sidebar()->setCurrentRow(i);
        }
        test::settle();
    }
    // Clicks an option box on its page.
    static void tick(OptionsDialog& d, const std::string& key) {
        show_page_of(d, d.option_box(key));
        click_left(d.option_box(key));
    }
    // Clicks a button on its page.
    static void press(OptionsDialog& d, QAbstractButton* b) {
        show_page_of(d, b);
        click_left(b);
    }
    static void show_page(OptionsDialog& d, int row) {
        d.sidebar()->setCurrentRow(row);
        test::settle();
    }

    core::Project& project() { return win->document().project_for_change(); }

    // The project as the file saved now holds it.
    core::Project saved() {
        const QString path = QString::fromStdString(dir.str() + "/options.kelv");
        EXPECT_TRUE(win->file_actions().save(path));
        std::ifstream in(path.toStdString());
        std::stringstream text;
        text << in.rdbuf();
        return core::project::from_dict(core::from_json(text.str()));
    }

    // A project that is no longer the blank one of a start.
    void edited_project() {
        win->file_actions().push_undo();
        project().pile_total_length = 12.0;
        win->refresh_all_from_project(false);
    }

    test::ScriptedHost host;
    std::deque<QString> box_answers;
    QStringList questions;
    kelvara::testing::TempDir dir;
};

}  // namespace kelvara::ui::main_window::testing_support
