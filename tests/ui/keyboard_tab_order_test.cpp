// Tab through every step pop-up and every dialog their buttons open: the
// controls come in reading order, top to bottom and left to right (a column
// wholly before the column right of it, a tab page's controls after its tab
// bar), and the dialog's OK, Cancel and the like come last.
#include <memory>
#include <set>
#include <vector>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "panels_test_support.h"
#include "support/tab_order.h"
#include "section_editor_test_support.h"
#include "tools_test_support.h"
#include "ui/dialogs/section_editor/section_editor_dialog.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popup.h"
#include "ui/main_window/tool_launchers.h"

namespace kelvara::ui {
namespace {

using main_window::MainWindow;
using main_window::Step;

using kelvara::testing::order_faults;

// The buttons of a pop-up that open one of the program's dialogs, but for
// those that ask for a file.
std::vector<QPushButton*> dialog_buttons(QWidget& popup) {
    std::vector<QPushButton*> out;
    for (QPushButton* b : popup.findChildren<QPushButton*>()) {
        const QString t = b->text().trimmed();
        if (!b->isVisible() || !b->isEnabled()) continue;
        if (!t.endsWith(QChar(0x2026)) && t != QStringLiteral("Edit Section")) continue;
        bool file = false;
        for (const char* word : {"Import", "Export", "Browse", "File"}) file = file || t.contains(QLatin1String(word));
        if (!file) out.push_back(b);
    }
    return out;
}

class TabOrder : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        win = std::make_unique<MainWindow>();
        win->document().project_for_change() = panels::test::example(GetParam());
        win->refresh_all_from_project(true);
        win->show();
        test::settle();
        host.on_dialog = [this](QDialog& d) -> int {
            if (qobject_cast<QFileDialog*>(&d) != nullptr || qobject_cast<QMessageBox*>(&d) != nullptr)
                return QDialog::Rejected;
            test::show_now(d);
            walk(d);
            d.hide();
            return QDialog::Rejected;
        };
    }
    void TearDown() override {
        win->step_popups().close_all(true);
        win.reset();
    }
    void walk(QWidget& window) {
        ++walked;
        for (const QString& f : order_faults(window)) faults << window.windowTitle() + QStringLiteral(": ") + f;
    }
    test::ScriptedHost host;
    common::ScopedDialogHost scope{host};
    std::unique_ptr<MainWindow> win;
    QStringList faults;
    int walked = 0;
};

TEST_P(TabOrder, EveryPopUpAndItsDialogsInReadingOrderWithTheirButtonsLast) {
    for (const Step step : common::ALL_STEPS) {
        QAbstractButton* nav = win->frame().step_buttons[common::step_slot(step)];
        if (!nav->isEnabled() || !nav->isVisible()) continue;
        win->step_popups().set_active(step);
        test::settle();
        QWidget* popup = win->step_popups().popup(step);
        if (popup == nullptr || !popup->isVisible()) continue;
        walk(*popup);
        for (QAbstractItemView* view : popup->findChildren<QAbstractItemView*>()) {
            if (view->model() != nullptr && view->model()->rowCount() > 0 && view->isVisible())
                view->setCurrentIndex(view->model()->index(0, 0));
        }
        for (QPushButton* b : dialog_buttons(*popup)) {
            b->click();
            test::settle();
        }
        win->step_popups().close_all(true);
        test::settle();
    }
    main_window::open_options_dialog(*win);
    EXPECT_GE(walked, 12);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Examples, TabOrder, ::testing::Values("special_analyses.kelv", "rc_pile_nonlinear.kelv"));

// The section editor of each type, its pages rebuilt by the type choice
// while it is shown.
TEST(TabOrderSectionEditor, EveryTypesPagesInReadingOrderWithTheButtonsLast) {
    MainWindow win;
    const auto editor = dialogs::section_editor::test_support::dialog_for("round_concrete");
    dialogs::section_editor::SectionEditorDialog& d = *editor;
    test::show_now(d);
    QStringList faults;
    for (const char* type : {"round_concrete", "steel_pipe", "rect_concrete", "round_ps", "elastic"}) {
        const int at = d.type_combo()->findData(QString::fromLatin1(type));
        if (at < 0) continue;
        d.type_combo()->setCurrentIndex(at);
        test::settle();
        for (int page = 0; page < d.tabs()->count(); ++page) {
            d.tabs()->setCurrentIndex(page);
            test::settle();
            for (const QString& f : order_faults(d))
                faults << QString::fromLatin1(type) + u'/' + d.tabs()->tabText(page) + QStringLiteral(": ") + f;
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
}

}  // namespace
}  // namespace kelvara::ui
