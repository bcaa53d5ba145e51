// A run's box that comes up while the person types on, on a Wayland desktop
// whose compositor honours xdg-activation (started by on_mutter.sh): it is
// on the screen as soon as it is up, so the compositor has its surface, and
// assistive tools are told it is there and modal; the line typed on under
// it reaches the Command Line whole and runs once, and once the typing has
// paused the box holds the keyboard until Return, read, closes it.
#include <atomic>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include "box_watch.h"
#include "desktop_events.h"
#include "desktop_framing.h"
#include "x_typist.h"

#include "ui/command_line/command_window.h"
#include "ui/main_window/file_actions.h"
#include "ui/main_window/frame_handlers.h"
#include "ui/main_window/main_window.h"
#include "ui/runs/arriving_windows.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::main_window {
namespace {

using desktop::shown_box;
using desktop::wait_for;
using desktop::XTypist;

// What the box was when first seen up, and whether it held the keyboard
// once read; watched from the window's thread, also while the box's own
// loop serves it.
struct BoxSeen {
    std::atomic<bool> up{false};
    std::atomic<bool> read{false};
    bool on_screen = false;
    bool told_visible = false;
    bool told_modal = false;
    bool took_typing = false;
    QPointer<QMessageBox> box;
};

void look_at(BoxSeen& seen) {
    if (!seen.box) {
        seen.box = shown_box(QStringLiteral("Warning"));
        if (!seen.box) return;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(seen.box.data());
        seen.on_screen = seen.box->windowHandle() != nullptr && seen.box->windowHandle()->isVisible();
        seen.told_visible = face != nullptr && !face->state().invisible;
        seen.told_modal = face != nullptr && face->state().modal;
        seen.up = true;
    }
    if (seen.box && seen.box->isVisible() && !runs::ArrivingWindows::instance().guards(seen.box) &&
        QApplication::activeWindow() == seen.box && seen.box->windowHandle()->isExposed())
        seen.read = true;
}

class BoxSeenOnWayland : public desktop::MainWindowTest<0> {};

TEST_F(BoxSeenOnWayland, TheBoxIsUpAndModalToTheCompositorAndAssistiveToolsAndWaitsForTheTyping) {
    ASSERT_EQ(runs::ArrivingWindows::instance().arriving_way(), runs::ArrivingWay::on_screen)
        << "the compositor was not found to offer xdg-activation";
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    ASSERT_TRUE(win->file_actions().open(
        desktop::example_copy(scratch, "soft_clay_pile.kelv", "ending.kelv", desktop::long_ending_on_a_warning)));
    XTypist typist;
    ASSERT_TRUE(typist.usable()) << "no XTest on the display";
    command_line::CommandWindow* command = desktop::command_line_with_keyboard(*win, typist);
    ASSERT_NE(command, nullptr) << "the Command Line did not get the keyboard";

    std::atomic<bool> begun{false};
    QObject::connect(&runs::RunWatch::instance(), &runs::RunWatch::running_changed, win.get(),
                     [&begun](bool running) { begun = begun || running; });
    BoxSeen seen;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&seen] { look_at(seen); });
    watch.start(10);
    typist.key(desktop::KEY_F9);
    typist.after([&begun] { return begun.load(); }).text(QStringLiteral("set info."));
    typist.after([&seen] { return seen.up.load(); }).text(QStringLiteral("job_number A1")).key(desktop::KEY_RETURN);
    // The typing pauses; the box, read, has the keyboard: Return closes it.
    typist.after([&seen] { return seen.read.load(); }).key(desktop::KEY_RETURN);
    typist.start();
    const bool settled = wait_for(
        [&] {
            return typist.done() && seen.up && !shown_box(QStringLiteral("Warning")) && command->waiting_lines() == 0 &&
                   win->document().project().info.job_number == "A1";
        },
        120000);
    typist.finish();
    watch.stop();
    const QString log = command->log()->toPlainText();
    EXPECT_TRUE(settled) << "the line: \"" << command->input()->text().toStdString() << "\"\n" << log.toStdString();
    EXPECT_TRUE(seen.on_screen) << "the box was kept off the screen: the compositor had no surface of it";
    EXPECT_TRUE(seen.told_visible);
    EXPECT_TRUE(seen.told_modal) << "assistive tools were told the box is not modal";
    EXPECT_TRUE(seen.read) << "the box never held the keyboard once the typing paused";
    EXPECT_EQ(win->document().project().info.job_number, "A1");
    EXPECT_EQ(log.count(QStringLiteral("> set info.job_number A1")), 1) << log.toStdString();
    desktop::close_left_boxes();
}

}  // namespace
}  // namespace kelvara::ui::main_window

int main(int argc, char** argv) { return kelvara::ui::main_window::desktop::run_desktop_tests(argc, argv); }
