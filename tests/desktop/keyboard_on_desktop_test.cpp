// Every pop-up and dialog of the window tried by keys alone on a desktop of
// 1280 x 720 (started by on_desktop.sh with KELVARA_DESKTOP_SIZE): each step
// pop-up (after a run, so that the results open too) and every dialog its
// buttons open, and theirs in turn, pressed with Space. Each opens with the
// focus on its first field, shown; Tab goes round every enabled control once
// in reading order and back to the first, Shift+Tab the other way; a table
// that gets the focus has a row to act on; every stop has a name; no text is
// cut by its box; and the same holds again once the dialogs it opens have
// been opened and closed. A dialog run through the window's dialog host is
// tried without a test of its own.
#include <map>
#include <memory>
#include <string>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "desktop_events.h"
#include "desktop_framing.h"
#include "keyboard_audit.h"

#include "ui/command_line/command_window.h"
#include "ui/common/dialogs.h"
#include "ui/common/steps.h"
#include "ui/main_window/frame_handlers.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popup.h"
#include "ui/panels/soil_params/soil_params_panel.h"

namespace kelvara::ui::main_window {
namespace {

using desktop::dialog_buttons;
using desktop::example;
using desktop::framed;
using desktop::KeyboardAudit;
using desktop::answered;
using desktop::wait_for;

// Waits until the window manager has framed and activated window.
bool shown_and_active(QWidget& window) {
    return wait_for([&window] { return framed(window) && QApplication::activeWindow() == &window; }, 8000);
}

class KeyboardHost : public common::DialogHost {
public:
    int exec_dialog(QDialog& d) override {
        QTimer::singleShot(0, &d, [this, &d] {
            const QString where = path_ + QStringLiteral(" › ") + d.windowTitle();
            shown_and_active(d);
            wait_for([&d] { return !desktop::keeper_watches(d); });
            try_by_keys(d, where);
            d.done(QDialog::Rejected);
        });
        return d.exec();
    }
    QMessageBox::StandardButton show_message(const common::MessageRequest& r) override {
        for (const auto b : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok}) {
            if (r.buttons.testFlag(b)) return b;
        }
        return QMessageBox::NoButton;
    }

    // The window tried as it opened, then each dialog it opens, then again.
    void try_by_keys(QWidget& window, const QString& where) {
        ++tried[where.toStdString()];
        KeyboardAudit audit(window, where);
        audit.opening_focus();
        audit.texts_whole();
        audit.tab_round();
        if (depth_ < 3) {
            const QString outer = path_;
            path_ = where;
            ++depth_;
            std::vector<QPushButton*> openers = dialog_buttons(window);
            for (QPushButton* b : window.findChildren<QPushButton*>()) {
                if (b->text() == QString::fromLatin1(panels::EDIT_SOIL)) openers.push_back(b);
            }
            for (QPushButton* b : openers) {
                if (!b->isVisible() || !b->isEnabled()) continue;
                b->setFocus(Qt::TabFocusReason);
                answered();
                QTest::keyClick(b, Qt::Key_Space);
                // The dialog it opened has closed: the window is active
                // again, for Qt and for the manager, which hands the
                // activation on in its own time.
                if (window.isVisible()) {
                    const auto active = [&window] {
                        return QApplication::activeWindow() == &window &&
                               desktop::x_active_window() == desktop::hex_id(window);
                    };
                    wait_for(active, 8000);
                }
                // Closed, a dialog gives the focus back to its button, or
                // to the table whose cell the button is.
                QWidget* back = b;
                for (QWidget* w = b->parentWidget(); w != nullptr && w != &window; w = w->parentWidget()) {
                    if (qobject_cast<QAbstractItemView*>(w) != nullptr) back = w;
                }
                if (window.isVisible() && QApplication::focusWidget() != back) {
                    wait_for([back] { return QApplication::focusWidget() == back; }, 3000);
                    if (QApplication::focusWidget() != back)
                        audit.faults << where + QStringLiteral(": after \"%1\" the focus is on %2")
                                                    .arg(b->text(), desktop::describe(QApplication::focusWidget()));
                }
            }
            --depth_;
            path_ = outer;
            KeyboardAudit again(window, where + QStringLiteral(" (again)"));
            again.tab_round();
            audit.faults << again.faults;
        }
        faults << audit.faults;
    }

    QString path_;
    QStringList faults;
    std::map<std::string, int> tried;

private:
    int depth_ = 0;
};

class KeyboardOnDesktop : public desktop::MainWindowTest<1280>,
                          public ::testing::WithParamInterface<const char*> {};

TEST_P(KeyboardOnDesktop, EveryPopupAndDialogWorksByKeysAlone) {
    KeyboardHost host;
    common::ScopedDialogHost scoped(host);
    ASSERT_TRUE(win->file_actions().open(example(GetParam())));
    desktop::standing_frame(*win);
    run_analysis(*win);
    ASSERT_TRUE(wait_for([this] { return win->document().has_results(); }, 120000));
    // The run opens its results: each pop-up is opened from the sidebar in turn.
    win->step_popups().close_all(true);
    for (const Step step : common::ALL_STEPS) {
        QDialog* popup = win->step_popups().popup(step);
        if (popup == nullptr) continue;
        win->step_popups().set_active(step);
        if (!wait_for([popup] { return framed(*popup); }, 4000)) continue;
        shown_and_active(*popup);
        wait_for([popup] { return !desktop::keeper_watches(*popup); });
        host.path_ = QString::fromLatin1(GetParam());
        host.try_by_keys(*popup, host.path_ + QStringLiteral(" › ") + popup->windowTitle());
        if (popup->isVisible()) QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : popup,
                                                Qt::Key_Escape);
        wait_for([popup] { return !popup->isVisible(); }, 3000);
        if (popup->isVisible()) popup->hide();
        // The next pop-up opens once the manager has taken this frame down.
        wait_for([popup] { return desktop::x_frame_down(*popup); });
    }
    // The window itself after the run: its status bar and sidebar too.
    KeyboardAudit window_texts(*win, QString::fromLatin1(GetParam()) + QStringLiteral(" › the window"));
    window_texts.texts_whole();
    host.faults << window_texts.faults;
    EXPECT_GE(host.tried.size(), 12u);
    for (const QString& f : host.faults) ADD_FAILURE() << f.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Examples, KeyboardOnDesktop, ::testing::Values("special_analyses.kelv", "rc_pile_nonlinear.kelv",
                                                                     "layered_sand_clay.kelv", "lrfd_pipe.kelv",
                                                                     "soft_clay_pile.kelv"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

// The Command Line window opens from the Window menu with the focus on its
// input line, where a command is typed.
TEST_F(KeyboardOnDesktop, TheCommandLineOpensOnItsInputLine) {
    QAction* action = nullptr;
    for (QAction* menu : win->menuBar()->actions()) {
        if (menu->menu() == nullptr) continue;
        for (QAction* a : menu->menu()->actions()) {
            if (a->text() == QStringLiteral("Command Line")) action = a;
        }
    }
    ASSERT_NE(action, nullptr);
    action->trigger();
    command_line::CommandWindow* command = win->command_window();
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(shown_and_active(*command));
    KeyboardAudit audit(*command, QStringLiteral("Command Line"));
    audit.opening_focus();
    EXPECT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr)
        << desktop::describe(QApplication::focusWidget()).toStdString();
    for (const QString& f : audit.faults) ADD_FAILURE() << f.toStdString();
    action->trigger();
}

}  // namespace
}  // namespace kelvara::ui::main_window

int main(int argc, char** argv) { return kelvara::ui::main_window::desktop::run_desktop_tests(argc, argv); }
