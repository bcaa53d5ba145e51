// The keyboard focus is seen wherever it is: each kind of control of the
// real windows looks different with the focus than without it; the window
// starts with the focus on its first step; a dialog opened from a menu
// gives the focus back to the control that had it before the menu opened.
#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include "focus_mark.h"
#include "section_editor_test_support.h"
#include "tools_test_support.h"
#include "ui/dialogs/options/options_dialog.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popup.h"
#include "ui/main_window/tool_launchers.h"

namespace kelvara::ui {
namespace {

using main_window::MainWindow;
using main_window::Step;

using test::focus_shows;
using test::with_text;

class FocusShown : public ::testing::Test {
protected:
    void SetUp() override {
        win = std::make_unique<MainWindow>();
        win->show();
        test::settle();
    }
    void TearDown() override {
        win->step_popups().close_all(true);
        win.reset();
    }
    void expect_shown(const char* what, QWidget* w) {
        ASSERT_NE(w, nullptr) << what;
        EXPECT_TRUE(focus_shows(*w)) << what;
    }
    test::ScriptedHost host;
    common::ScopedDialogHost scope{host};
    std::unique_ptr<MainWindow> win;
};

// The marks of the window's own controls stand out as a push button's does,
// on a dark face (a checked step, the 3D switch once chosen) as on a light
// one: a focus mark dark on dark is not seen.
TEST_F(FocusShown, TheMainWindowsMarksStandOutAsAButtonsDoes) {
    win->step_popups().set_active(Step::loading);
    test::settle();
    QWidget* popup = win->step_popups().popup(Step::loading);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(focus_shows(*with_text<QPushButton>(*popup, QStringLiteral("OK")), true)) << "a push button, for a measure";
    win->step_popups().close_all(true);
    test::settle();
    ASSERT_EQ(win->frame().view_switch_buttons.size(), 2u);
    QAbstractButton* two_d = win->frame().view_switch_buttons[0];
    QAbstractButton* three_d = win->frame().view_switch_buttons[1];
    const struct {
        const char* what;
        QAbstractButton* control;
        QAbstractButton* checked_first;
    } cases[] = {
        {"the Loading step", win->frame().step_buttons[common::step_slot(Step::loading)], nullptr},
        {"the first step, checked", win->frame().step_buttons.front(), nullptr},
        {"the Command toggle", win->findChild<QToolButton*>(QStringLiteral("StatusToggle")), nullptr},
        {"the 3D switch, off", three_d, two_d},
        {"the 3D switch, on", three_d, three_d},
        {"the 2D switch, off", two_d, three_d},
        {"the 2D switch, on", two_d, two_d},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.control, nullptr) << c.what;
        if (c.checked_first != nullptr) c.checked_first->setChecked(true);
        EXPECT_TRUE(focus_shows(*c.control, true)) << c.what;
    }
    three_d->setChecked(true);
    three_d->setFocus(Qt::TabFocusReason);
    test::settle();
    EXPECT_TRUE(test::save_screen(*win, QStringLiteral("focus_main_3d_switch_on")));
}

TEST_F(FocusShown, OnTheMainWindowsStepsAndCommandToggle) {
    expect_shown("the Loading step", win->frame().step_buttons[common::step_slot(Step::loading)]);
    EXPECT_TRUE(test::save_screen(*win, QStringLiteral("focus_main_loading_step")));
    expect_shown("the first step, checked", win->frame().step_buttons.front());
    expect_shown("the Command toggle", win->findChild<QToolButton*>(QStringLiteral("StatusToggle")));
    EXPECT_TRUE(test::save_screen(*win, QStringLiteral("focus_main_command_toggle")));
}

TEST_F(FocusShown, OnEveryKindOfControlOfTheOptionsDialog) {
    int seen = 0;
    host.on_dialog = [&](QDialog& d) -> int {
        auto* o = qobject_cast<dialogs::options::OptionsDialog*>(&d);
        if (o == nullptr) return QDialog::Rejected;
        test::show_now(*o);
        expect_shown("the category list", o->sidebar());
        for (int i = 0; i < o->stack()->count(); ++i) {
            if (o->stack()->widget(i)->isAncestorOf(o->us_button())) o->sidebar()->setCurrentRow(i);
        }
        test::settle();
        expect_shown("US Customary", o->us_button());
        EXPECT_TRUE(test::save_screen(*o, QStringLiteral("focus_options_us_customary")));
        QCheckBox* check = nullptr;
        for (QCheckBox* c : o->findChildren<QCheckBox*>())
            if (check == nullptr && c->isEnabled()) check = c;
        for (int i = 0; check != nullptr && i < o->stack()->count(); ++i) {
            if (o->stack()->widget(i)->isAncestorOf(check)) o->sidebar()->setCurrentRow(i);
        }
        test::settle();
        expect_shown("a check box", check);
        expect_shown("OK, the default button", o->buttons()->button(QDialogButtonBox::Ok));
        expect_shown("Cancel", o->buttons()->button(QDialogButtonBox::Cancel));
        ++seen;
        o->hide();
        return QDialog::Rejected;
    };
    main_window::open_options_dialog(*win);
    EXPECT_EQ(seen, 1);
}

TEST_F(FocusShown, OnEveryKindOfControlOfTheSectionEditor) {
    auto d = dialogs::section_editor::test_support::dialog_for("round_concrete");
    test::show_now(*d);
    auto* tabs = d->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    expect_shown("the tab bar", tabs->tabBar());
    expect_shown("the Name field", d->name_edit());
    expect_shown("the Type choice", d->findChild<QComboBox*>());
    QCheckBox* soft = with_text<QCheckBox>(*d, QStringLiteral("Adjust Softening of Moment Curvature"));
    ASSERT_NE(soft, nullptr);
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(soft)) tabs->setCurrentIndex(i);
    test::settle();
    expect_shown("Adjust Softening", soft);
    EXPECT_TRUE(test::save_screen(*d, QStringLiteral("focus_section_editor_softening")));
    expect_shown("the tab bar, on another page", tabs->tabBar());
    EXPECT_TRUE(test::save_screen(*d, QStringLiteral("focus_section_editor_tab_bar")));
    expect_shown("Cancel", with_text<QPushButton>(*d, QStringLiteral("Cancel")));
}

TEST_F(FocusShown, OnTheControlsOfTheLoadingPopUp) {
    win->step_popups().set_active(Step::loading);
    test::settle();
    QWidget* popup = win->step_popups().popup(Step::loading);
    ASSERT_NE(popup, nullptr);
    expect_shown("Hide illustrations", with_text<QPushButton>(*popup, QStringLiteral("Hide illustrations")));
    expect_shown("the load table", test::first_shown<QTableWidget>(*popup));
    expect_shown("OK, the default button", with_text<QPushButton>(*popup, QStringLiteral("OK")));
}

TEST_F(FocusShown, TheWindowStartsOnItsFirstStep) {
    win->activateWindow();
    QApplication::setActiveWindow(win.get());
    test::settle();
    EXPECT_EQ(QApplication::focusWidget(), win->frame().step_buttons.front());
}

// Help > About, a dialog opened from a menu, hands the focus back to the control that had
// it before the menu opened, from the start on and after a move.
TEST_F(FocusShown, ADialogOpenedFromAMenuGivesTheFocusBack) {
    win->activateWindow();
    QApplication::setActiveWindow(win.get());
    test::settle();
    int shown = 0;
    host.on_dialog = [&](QDialog& d) -> int {
        test::show_now(d);
        QApplication::setActiveWindow(&d);
        test::settle();
        ++shown;
        d.hide();
        return QDialog::Rejected;
    };
    const auto through_menu = [&] {
        // The menu opened as Alt+H opens it, without the Alt press that
        // would switch the mnemonic underlines on for every later test.
        QAction* help = nullptr;
        for (QAction* a : win->menuBar()->actions())
            if (a->text() == QStringLiteral("&Help")) help = a;
        if (help == nullptr) return QStringLiteral("no Help menu");
        win->menuBar()->setActiveAction(help);
        test::settle();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return QStringLiteral("no menu");
        // Its second entry, About.
        menu->setActiveAction(menu->actions().value(1));
        QTest::keyClick(menu, Qt::Key_Return);
        for (int i = 0; i < 20; ++i) test::settle();
        // The off-screen platform activates no window by itself, as a
        // window manager does once the dialog is gone.
        QApplication::setActiveWindow(win.get());
        test::settle();
        return QString();
    };
    QWidget* first = win->frame().step_buttons.front();
    EXPECT_EQ(through_menu(), QString());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(QApplication::focusWidget(), first);
    QAbstractButton* geometry = win->frame().step_buttons[common::step_slot(Step::geometry)];
    geometry->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(through_menu(), QString());
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(QApplication::focusWidget(), geometry);
}

}  // namespace
}  // namespace kelvara::ui
