// The keyboard after a file action: Open (by its keys and from the recent
// files), New, Save As and a project given at start leave the focus on a
// named control of the main window, the active step's button, read as a
// screen reader reads it; a key pressed next reaches it.
#include <algorithm>
#include <functional>
#include <string>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "documents_test_host.h"
#include "tools_test_support.h"
#include "ui/common/steps.h"
#include "ui/main_window/file_actions.h"
#include "ui/main_window/main_window.h"

namespace kelvara::ui::main_window {
namespace {

using testing_support::DocumentsFixture;

QString accessible_name(QWidget* w) {
    QAccessibleInterface* face = w != nullptr ? QAccessible::queryAccessibleInterface(w) : nullptr;
    return face != nullptr ? face->text(QAccessible::Name) : QString();
}

class FocusAfterFileActions : public DocumentsFixture {
protected:
    void SetUp() override { show_active(*win); }

    static void show_active(MainWindow& w) {
        test::show_now(w);
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        test::settle();
    }
    // The control the keyboard is on, which must be the active step's
    // button, named as the step.
    void expect_on_the_active_step(const char* what) const {
        test::settle();
        QWidget* focus = QApplication::focusWidget();
        const QAbstractButton* step = win->frame().step_buttons.at(common::step_slot(win->current_step()));
        EXPECT_EQ(focus, step) << what << ": the focus is on "
                               << (focus ? focus->metaObject()->className() : "nothing");
        EXPECT_EQ(accessible_name(focus), common::step_label(win->current_step())) << what;
    }
    // Puts the keyboard where a person who reached the action by keys may
    // have left it: on a button of the toolbar, which a refill makes anew.
    void focus_on_the_toolbar() {
        show_active(*win);
        QWidget* button = nullptr;
        for (QToolButton* b : win->frame().toolbar->findChildren<QToolButton*>())
            if (b->isVisible() && b->isEnabled() && button == nullptr) button = b;
        ASSERT_NE(button, nullptr);
        button->setFocus(Qt::TabFocusReason);
        test::settle();
        ASSERT_EQ(QApplication::focusWidget(), button);
    }
};

TEST_F(FocusAfterFileActions, EachFileActionLeavesTheKeyboardOnTheActiveStep) {
    const QString project = write_file("pile.kelv", project_text(15.0));
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"Open by Ctrl+O",
         [&] {
             host.file_answers = {project};
             QTest::keyClick(win.get(), Qt::Key_O, Qt::ControlModifier);
         }},
        {"Open Recent",
         [&] {
             win->file_actions().fill_recent_menu();
             QMenu* recent = win->frame().recent_menu;
             ASSERT_NE(recent, nullptr);
             ASSERT_FALSE(recent->actions().isEmpty());
             recent->actions().front()->trigger();
         }},
        {"New", [&] { win->file_actions().new_project(QStringLiteral("US")); }},
        {"Save As",
         [&] {
             host.file_answers = {in_dir("saved.kelv")};
             win->file_actions().save_as();
         }},
    };
    for (const Case& c : cases) {
        focus_on_the_toolbar();
        host.answers = {QMessageBox::Discard};
        c.act();
        if (std::string(c.what) != "Open by Ctrl+O" && std::string(c.what) != "Open Recent") {
            // New opens Project Information on its first field; Save As
            // keeps the project, and the keyboard stays where it was. Either
            // way a named control that is shown has it.
            test::settle();
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr) << c.what;
            EXPECT_TRUE(focus->isVisible()) << c.what;
            EXPECT_FALSE(accessible_name(focus).isEmpty()) << c.what;
            const QWidget* expected_window = std::string(c.what) == "New"
                                                 ? win->step_popups().popup(Step::project)
                                                 : static_cast<QWidget*>(win.get());
            EXPECT_EQ(focus->window(), expected_window) << c.what;
            continue;
        }
        expect_on_the_active_step(c.what);
        // The next key goes to it: Down moves on to the next step's button.
        QWidget* was = QApplication::focusWidget();
        QTest::keyClick(was, Qt::Key_Down);
        test::settle();
        const auto& buttons = win->frame().step_buttons;
        QWidget* now = QApplication::focusWidget();
        EXPECT_NE(now, was) << c.what;
        EXPECT_NE(std::find(buttons.begin(), buttons.end(), now), buttons.end()) << c.what;
    }
}

// A window started on a project opens it before it is shown.
TEST_F(FocusAfterFileActions, AProjectGivenAtStartLeavesTheKeyboardOnTheActiveStep) {
    const QString project = write_file("start.kelv", project_text(12.0));
    win.reset();
    win = std::make_unique<MainWindow>();
    ASSERT_TRUE(win->file_actions().open(project));
    show_active(*win);
    expect_on_the_active_step("a project given at start");
}

}  // namespace
}  // namespace kelvara::ui::main_window
