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

QString describe(const QWidget* w) {
    QString text = QString::fromLatin1(w->metaObject()->className());
    if (!w->accessibleName().isEmpty()) text += QStringLiteral(" \"") + w->accessibleName() + u'"';
    else if (auto* b = qobject_cast<const QAbstractButton*>(w)) text += QStringLiteral(" \"") + b->text().trimmed() + u'"';
    return text;
}

// The controls Tab visits in window, from the one that has the focus
// round to it again; a control Tab stays on (a table's cells) once.
std::vector<QWidget*> tab_cycle(QWidget& window) {
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    test::settle();
    std::vector<QWidget*> seen;
    QWidget* start = QApplication::focusWidget();
    if (start == nullptr || start->window() != &window) {
        for (QWidget* w = window.nextInFocusChain(); w != &window; w = w->nextInFocusChain()) {
            if ((w->focusPolicy() & Qt::TabFocus) != 0 && w->isVisible() && w->isEnabled()) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
        }
        start = QApplication::focusWidget();
    }
    if (start == nullptr) return seen;
    seen.push_back(start);
    for (int press = 0; press < 2000; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (now == nullptr || now->window() != &window) break;
        if (now == seen.back()) continue;
        if (now == start) break;
        seen.push_back(now);
    }
    return seen;
}

// The buttons of the window's own button boxes: OK, Cancel, Apply, Close.
std::set<const QWidget*> closing_buttons(QWidget& window) {
    std::set<const QWidget*> out;
    for (QDialogButtonBox* box : window.findChildren<QDialogButtonBox*>()) {
        if (box->window() != &window) continue;
        for (QAbstractButton* b : box->buttons()) out.insert(b);
    }
    return out;
}

// The order's faults: a control that reads before the one Tab left (above
// it in its column, or left of it in its row), and a dialog button that is
// not among the last.
QStringList order_faults(QWidget& window) {
    QStringList faults;
    std::vector<QWidget*> cycle = tab_cycle(window);
    if (cycle.size() < 2) return faults;
    const std::set<const QWidget*> closing = closing_buttons(window);
    // Read from the control after the last closing button, round the cycle.
    std::size_t first = 0;
    for (std::size_t i = 0; i < cycle.size(); ++i)
        if (closing.contains(cycle[i])) first = (i + 1) % cycle.size();
    std::rotate(cycle.begin(), cycle.begin() + static_cast<std::ptrdiff_t>(first), cycle.end());
    bool in_buttons = false;
    for (std::size_t i = 0; i < cycle.size(); ++i) {
        const bool button = closing.contains(cycle[i]);
        if (!button && in_buttons) faults << describe(cycle[i]) + QStringLiteral(" after the dialog's buttons");
        in_buttons = in_buttons || button;
        if (i == 0 || button) continue;
        const QWidget* a = cycle[i - 1];
        const QWidget* b = cycle[i];
        const QRect ra(a->mapTo(&window, QPoint(0, 0)), a->size());
        const QRect rb(b->mapTo(&window, QPoint(0, 0)), b->size());
        const bool above_in_column = rb.bottom() < ra.top() && rb.left() < ra.right() && rb.right() > ra.left();
        const bool left_in_row =
            rb.right() < ra.left() && rb.top() < ra.bottom() && rb.bottom() > ra.top() && !a->isAncestorOf(b);
        if (above_in_column || left_in_row)
            faults << describe(b) + QStringLiteral(" after ") + describe(a) +
                          (above_in_column ? QStringLiteral(" (above it)") : QStringLiteral(" (left of it)"));
    }
    return faults;
}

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
