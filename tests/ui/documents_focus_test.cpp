// The keyboard after a file action: Open (by its keys and from the recent
// files), New, Save As and a project given at start leave the focus on a
// named control of the main window, the active step's button, read as a
// screen reader reads it; a key pressed next reaches it. Open by keys alone,
// the path typed into the file dialog, does so whatever the window went
// through before: a step pop-up closed by Escape, a dialog closed, a menu
// used.
#include <algorithm>
#include <functional>
#include <string>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "documents_test_host.h"
#include "tools_test_support.h"
#include "ui/common/steps.h"
#include "ui/window_keeper/window_keeper.h"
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
        const QAbstractButton* step = win->frame().step_buttons.at(common::step_slot(win->step_popups().current_step()));
        EXPECT_EQ(focus, step) << what << ": the focus is on "
                               << (focus ? focus->metaObject()->className() : "nothing");
        EXPECT_EQ(accessible_name(focus), common::step_label(win->step_popups().current_step())) << what;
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

// Runs each dialog the window opens as a person does by keys, once it has
// the keyboard: a file dialog gets the path typed into its file name and
// Return, any other dialog Escape. A dialog that never gets the keyboard is
// closed after a while, and said to be.
class KeyedDialogs {
public:
    explicit KeyedDialogs(testing_support::ScriptedHost& host) {
        host.on_dialog = [this](QDialog& d) { return run(d); };
    }
    QString path;
    QStringList never_active;

private:
    int run(QDialog& d) {
        auto* poll = new QTimer(&d);
        int polls = 0;
        QObject::connect(poll, &QTimer::timeout, &d, [this, &d, poll, &polls] {
            if (QApplication::activeWindow() != &d || QApplication::focusWidget() == nullptr) {
                if (++polls > 1000) {
                    poll->stop();
                    never_active << d.windowTitle();
                    d.reject();
                }
                return;
            }
            poll->stop();
            if (qobject_cast<QFileDialog*>(&d) != nullptr) {
                // The typed name lists its completions in a pop-up, which
                // Return closes with the dialog.
                QTest::keyClicks(QApplication::focusWidget(), path);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            } else {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            }
        });
        poll->start(5);
        return d.exec();
    }
};

// The keys that open the menu named by mnemonic and, with down given,
// choose its entry that many places below the first by Return.
void menu_by_keys(QWidget& win, Qt::Key mnemonic, int down = -1) {
    QTest::keyClick(&win, mnemonic, Qt::AltModifier);
    test::settle();
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr) << "no menu opened";
    if (down < 0) {
        QTest::keyClick(menu, Qt::Key_Escape);
    } else {
        for (int i = 0; i < down; ++i) QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    }
    test::settle();
}

TEST_F(FocusAfterFileActions, OpenByKeysFromEveryStateLeavesTheKeyboardOnTheActiveStep) {
    // As the program's start installs it: it gives the activation back to
    // the main window when a pop-up or a dialog closes.
    const std::unique_ptr<QObject> keeper(window_keeper::install_window_keeper(qApp));
    KeyedDialogs dialogs(host);
    dialogs.path = write_file("pile.kelv", project_text(15.0));
    const auto ctrl_o = [this] {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : win.get(), Qt::Key_O, Qt::ControlModifier);
    };
    struct Case {
        const char* before;
        std::function<void()> before_open;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"nothing", [] {}, ctrl_o},
        {"the Project Information pop-up opened by its button and closed by Escape",
         [this] {
             QAbstractButton* step = win->frame().step_buttons.at(common::step_slot(Step::project));
             step->setFocus(Qt::TabFocusReason);
             QTest::keyClick(step, Qt::Key_Space);
             test::settle();
             QWidget* popup = win->step_popups().popup(Step::project);
             ASSERT_TRUE(popup->isVisible());
             ASSERT_EQ(QApplication::activeWindow(), popup);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
             test::settle();
             ASSERT_FALSE(popup->isVisible());
         },
         ctrl_o},
        {"the About box opened from the Help menu and closed by Escape",
         [this] {
             const int before = host.dialogs_run;
             menu_by_keys(*win, Qt::Key_H, 1);
             ASSERT_EQ(host.dialogs_run, before + 1) << "the About box did not open";
         },
         ctrl_o},
        {"the File menu opened and closed by Escape", [this] { menu_by_keys(*win, Qt::Key_F); }, ctrl_o},
        {"nothing, Open chosen in the File menu", [] {}, [this] { menu_by_keys(*win, Qt::Key_F, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        show_active(*win);
        c.before_open();
        const int run = host.dialogs_run;
        win->document().set_file(std::nullopt);
        c.open();
        test::settle();
        ASSERT_GT(host.dialogs_run, run) << "no file dialog opened";
        ASSERT_EQ(win->document().file(), std::optional<QString>(dialogs.path));
        // The activation comes back by the window's own posted events, which
        // a loaded machine (a sanitizer's run beside fifteen others) turns
        // later than the settling above: the window must have it once they
        // have been turned.
        EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == win.get(); }, 30000))
            << "the active window is " << (QApplication::activeWindow() != nullptr
                                               ? QApplication::activeWindow()->metaObject()->className()
                                               : "none");
        expect_on_the_active_step(c.before);
        // A screen reader is told where the focus is; Tab moves it on.
        QWidget* was = QApplication::focusWidget();
        if (was == nullptr) continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(was);
        ASSERT_NE(face, nullptr);
        EXPECT_TRUE(face->state().focused);
        QTest::keyClick(was, Qt::Key_Tab);
        test::settle();
        EXPECT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_NE(QApplication::focusWidget(), was);
    }
    EXPECT_TRUE(dialogs.never_active.isEmpty()) << dialogs.never_active.join(u'|').toStdString();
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
