// Which window has the keyboard after a window of the program closes, on a
// desktop with a window manager (started by on_desktop.sh), which hands the
// activation of a closed window to the window it belongs to (the main
// window) unless the program says otherwise: after F9, once the run's
// message is closed, the Results pop-up the run opened is the active
// window, for Qt and for the window manager (_NET_ACTIVE_WINDOW); and
// closing the Command Line window gives the activation back to the window
// the user was in before it.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "desktop_events.h"
#include "desktop_framing.h"
#include "support/run_hold.h"
#include "support/time_bounds.h"
#include "x_server.h"

#include "ui/command_line/command_window.h"
#include "ui/common/dialogs.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/startup.h"
#include "ui/main_window/step_popup.h"
#include "ui/runs/arriving_windows.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::main_window {
namespace {

using desktop::close_window;
using desktop::example;
using desktop::framed;
using desktop::hex_id;
using desktop::open_maximised;
using desktop::settle;
using desktop::wait_for;
using desktop::x_active_window;

// The soft clay example with its clay made stronger than a soft clay
// usually is: its run ends with "The analysis finished with a warning".
QString warning_project(const QTemporaryDir& scratch) {
    QFile in(example("soft_clay_pile.kelv"));
    if (!in.open(QIODevice::ReadOnly)) return {};
    QJsonObject root = QJsonDocument::fromJson(in.readAll()).object();
    desktop::strengthen_soft_clay(root);
    const QString path = scratch.filePath(QStringLiteral("strong_soft_clay.kelv"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return {};
    out.write(QJsonDocument(root).toJson());
    return path;
}

std::string name_of(const QWidget* w) {
    if (w == nullptr) return "no window";
    return "\"" + w->windowTitle().toStdString() + "\" (" + w->metaObject()->className() + ")";
}

// The window Qt and the window manager hold active, for the record.
std::string active_windows() {
    const QString x = x_active_window();
    std::string held = "none";
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && hex_id(*w) == x) held = name_of(w);
    }
    return "Qt: " + name_of(QApplication::activeWindow()) + ", window manager: " + held;
}

// Whether window is active for Qt and for the window manager, and stays so
// a moment later (the manager hands activation on in its own time).
::testing::AssertionResult is_active(const QWidget& window) {
    const auto both = [&window] {
        return QApplication::activeWindow() == &window && x_active_window() == hex_id(window);
    };
    if (wait_for(both, 8000)) {
        // Time passes on purpose: the manager hands activation on late.
        settle(1000);
        if (both()) return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << name_of(&window) << " is not active; " << active_windows();
}

// Closes each message box the run shows as a person does, with Return once
// the window manager has framed it, and keeps its text.
class BoxCloser {
public:
    BoxCloser() {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(runs::ArrivingWindows::modal_box());
            if (box == nullptr || !framed(*box) || QApplication::activeWindow() != box || box == closing_) return;
            closing_ = box;
            texts.push_back(box->text());
            QTest::keyClick(box, Qt::Key_Return);
        });
        poll_.start(100);
    }
    std::vector<QString> texts;

private:
    QTimer poll_;
    QMessageBox* closing_ = nullptr;
};

class Activation : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(open_maximised(win));
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(win->file_actions().open(warning_project(scratch)));
        desktop::standing_frame(*win);
        results = win->step_popups().popup(Step::results);
        ASSERT_NE(results, nullptr);
    }
    void TearDown() override { close_window(win); }
    // Presses F9 in window, whose focused control has the key, and waits for
    // the run's end.
    void press_f9(QWidget& window) {
        window.activateWindow();
        ASSERT_TRUE(wait_for([&window] { return QApplication::activeWindow() == &window; }, 8000)) << active_windows();
        QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &window;
        QTest::keyClick(target, Qt::Key_F9);
        ASSERT_TRUE(wait_for([this] { return win->document().has_results() && results->isVisible(); }, 120000));
    }
    static bool warned(const BoxCloser& boxes) {
        for (const QString& t : boxes.texts) {
            if (t.startsWith(QStringLiteral("The analysis finished with a warning"))) return true;
        }
        return false;
    }
    // The run's warning shown and closed, however long a loaded machine
    // keeps it.
    static bool box_closed(const BoxCloser& boxes) {
        return wait_for([&boxes] { return warned(boxes) && runs::ArrivingWindows::modal_box() == nullptr; }, 120000);
    }
    QTemporaryDir scratch;
    std::unique_ptr<MainWindow> win;
    QDialog* results = nullptr;
};

// F9 pressed in the main window, run after run (the Results pop-up of the
// last left open or closed): each run ends on the Results pop-up, which has
// the keyboard once the run's message is closed.
TEST_F(Activation, TheResultsPopupIsActiveOnceTheRunsMessageIsClosed) {
    for (int run = 1; run <= 4; ++run) {
        if (run == 3) dynamic_cast<StepPanelPopup&>(*results).accept_edits();
        BoxCloser boxes;
        press_f9(*win);
        // The run's end opens the Results step before its message box.
        ASSERT_TRUE(box_closed(boxes)) << "run " << run << " showed " << boxes.texts.size() << " message(s)";
        EXPECT_TRUE(is_active(*results)) << "run " << run;
    }
}

// The Command Line window opened from the main window's menu, a run typed
// in it that ends on the Results pop-up; the user goes back to the Command
// Line and closes it with Esc: the Results pop-up, where the user was before
// the Command Line, is active again.
TEST_F(Activation, ClosingTheCommandLineGivesTheActivationBackToTheWindowBeforeIt) {
    command_line::CommandWindow* command = win->command_window();
    ASSERT_NE(command, nullptr);
    win->activateWindow();
    ASSERT_TRUE(wait_for([this] { return QApplication::activeWindow() == win.get(); }, 8000));
    win->frame().command_line_action->trigger();
    ASSERT_TRUE(wait_for([command] { return framed(*command); }));
    command->activateWindow();
    ASSERT_TRUE(is_active(*command));
    {
        BoxCloser boxes;
        QTest::keyClicks(command->input(), QStringLiteral("run"));
        QTest::keyClick(command->input(), Qt::Key_Return);
        ASSERT_TRUE(wait_for([this] { return win->document().has_results() && results->isVisible(); }, 120000));
        ASSERT_TRUE(box_closed(boxes));
    }
    EXPECT_TRUE(is_active(*results)) << "after the run typed in the Command Line";
    command->activateWindow();
    ASSERT_TRUE(is_active(*command));
    ASSERT_TRUE(wait_for([command] { return !command->input_locked(); }, 8000));
    QTest::keyClick(command->input(), Qt::Key_Escape);
    ASSERT_TRUE(wait_for([command] { return !command->isVisible(); }));
    EXPECT_TRUE(is_active(*results)) << "after the Command Line closed";

    // Opened again from the main window and closed: the main window.
    dynamic_cast<StepPanelPopup&>(*results).accept_edits();
    win->activateWindow();
    ASSERT_TRUE(is_active(*win));
    win->frame().command_line_action->trigger();
    ASSERT_TRUE(wait_for([command] { return framed(*command); }));
    command->activateWindow();
    ASSERT_TRUE(is_active(*command));
    QTest::keyClick(command->input(), Qt::Key_Escape);
    ASSERT_TRUE(wait_for([command] { return !command->isVisible(); }));
    EXPECT_TRUE(is_active(*win)) << "after the Command Line opened from the main window closed";
}

// A dialog whose opening waits on a background run long enough for the
// run's progress window to show (the Report Builder's first preview on a
// slow machine), opened from a pop-up of the main window's with the
// main window as its parent: once it closes, the keyboard is back on the
// pop-up's button that opened it, not on the main window.
class SlowOpening : public QDialog {
public:
    explicit SlowOpening(QWidget* parent) : QDialog(parent) {
        setWindowTitle(QStringLiteral("Slow opening"));
        new QPushButton(QStringLiteral("Close"), this);
        // Two runs in turn, as the builder's preview takes, each lasting
        // until the window manager has framed its progress window (the
        // hang bound at most).
        for (int run = 0; run < 2; ++run) {
            kelvara::testing::RunHold hold;
            QElapsedTimer shown;
            runs::run_in_background(this, QStringLiteral("Report"), [&hold] { hold.work(); },
                                    [&hold, &shown](QProgressDialog* d) {
                                        if (d == nullptr || !d->isVisible()) return;
                                        if (!shown.isValid()) shown.start();
                                        if (framed(*d) || shown.elapsed() > kelvara::testing::HANG_BOUND.count())
                                            hold.let_go();
                                    });
        }
    }
};

// Notes the showing of a run's progress window (titled as the run).
class ProgressShownWatch : public QObject {
public:
    explicit ProgressShownWatch(bool& seen) : seen_(seen) {}
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (ev->type() == QEvent::Show && obj->isWidgetType()) {
            const auto* w = static_cast<const QWidget*>(obj);
            if (w->isWindow() && w->windowTitle() == QStringLiteral("Report")) seen_ = true;
        }
        return false;
    }

private:
    bool& seen_;
};

TEST_F(Activation, ADialogWhoseOpeningShowsARunsProgressGivesTheFocusBackToItsOpener) {
    QDialog popup(win.get());
    popup.setWindowTitle(QStringLiteral("Opener"));
    auto* open = new QPushButton(QStringLiteral("Open\u2026"), &popup);
    new QPushButton(QStringLiteral("Other"), &popup);
    open->move(10, 10);
    popup.resize(300, 200);
    bool progress_seen = false;
    QObject::connect(open, &QPushButton::clicked, &popup, [&] {
        // The progress window shows only while the opening waits.
        ProgressShownWatch watch(progress_seen);
        qApp->installEventFilter(&watch);
        auto* dialog = new SlowOpening(win.get());
        qApp->removeEventFilter(&watch);
        QTimer::singleShot(0, dialog, [dialog] {
            wait_for([dialog] { return framed(*dialog) && QApplication::activeWindow() == dialog; }, 8000);
            wait_for([dialog] { return !desktop::keeper_watches(*dialog); });
            dialog->done(QDialog::Rejected);
        });
        common::run_modal(dialog);
    });
    popup.show();
    popup.activateWindow();
    ASSERT_TRUE(is_active(popup));
    for (int round = 1; round <= 3; ++round) {
        open->setFocus(Qt::TabFocusReason);
        QTest::keyClick(open, Qt::Key_Space);
        EXPECT_TRUE(progress_seen) << "round " << round;
        progress_seen = false;
        EXPECT_TRUE(wait_for([open] { return QApplication::focusWidget() == open; }, 3000))
            << "round " << round << ": the focus is on "
            << (QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->metaObject()->className() : "nothing")
            << " of " << name_of(QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->window() : nullptr)
            << "; " << active_windows();
        EXPECT_TRUE(is_active(popup)) << "round " << round;
    }
}

}  // namespace
}  // namespace kelvara::ui::main_window

int main(int argc, char** argv) { return kelvara::ui::main_window::desktop::run_desktop_tests(argc, argv); }
