// The boxes a run's end opens while the person types on, on a desktop with a
// window manager (started by on_desktop.sh), typed with the X server's own
// key events at a person's pace and clicked with its pointer:
//  - an edit typed into a step pop-up's field under the run's box, which the
//    field commits as the box takes the keyboard, leaves a finished run's
//    end behind it: closing the box breaks nothing;
//  - once the box has the keyboard, it is as modal as Qt's own: F9, Ctrl+O
//    and the window manager's close of the main window reach nothing;
//  - a box clicked while it waits for the typing to pause, and one whose
//    window behind it is brought forward, stays above the Results pop-up
//    with the keyboard;
//  - digits typed into a table cell right after F9 reach the project, the
//    pop-up waiting for the typing as the box does;
//  - keys the window manager hands a waiting box go on to the field.
#include <atomic>
#include <chrono>
#include <optional>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "box_watch.h"
#include "desktop_events.h"
#include "desktop_framing.h"
#include "x_hands.h"
#include "x_typist.h"

#include "ui/command_line/command_window.h"
#include "ui/form_kit/data_table.h"
#include "ui/main_window/file_actions.h"
#include "ui/main_window/frame_handlers.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popup.h"
#include "ui/panels/base/step_panel.h"
#include "ui/panels/loading/loading_panel.h"
#include "ui/runs/arriving_windows.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::main_window {
namespace {

using desktop::has_keyboard;
using desktop::shown_box;
using desktop::wait_for;
using desktop::XHands;
using desktop::XTypist;

// The soft clay example with its clay made stronger: its run ends with a
// warning (desktop::long_ending_on_a_warning: lasting while a line is typed).
void ending_on_a_warning(QJsonObject& root) { desktop::strengthen_soft_clay(root); }

// What reached the program from the window system: the keys pressed, by
// key, and the closes of the main window.
class Tally : public QObject {
public:
    explicit Tally(const QWidget& main) : main_(main) { qApp->installEventFilter(this); }
    ~Tally() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* obj, QEvent* ev) override {
        // A key a shortcut may take is asked about first (and never pressed
        // when the shortcut takes it).
        if (ev->type() == QEvent::ShortcutOverride) {
            const auto* k = static_cast<const QKeyEvent*>(ev);
            // Seen again at each parent it passes: counted once.
            if (k->timestamp() != last_) {
                last_ = k->timestamp();
                if (k->key() == Qt::Key_F9) ++f9;
                if (k->key() == Qt::Key_O && k->modifiers().testFlag(Qt::ControlModifier)) ++ctrl_o;
            }
        }
        if (ev->type() == QEvent::Close && obj == &main_ && ev->spontaneous()) ++closes;

        if (ev->type() == QEvent::WindowActivate && obj->isWidgetType()) activated << static_cast<QWidget*>(obj);
        return false;
    }
    int f9 = 0;
    int ctrl_o = 0;
    int closes = 0;
    QList<QPointer<QWidget>> activated;

private:
    const QWidget& main_;
    quint64 last_ = 0;
};

class BoxesOverTyping : public desktop::MainWindowTest<0> {
protected:
    void TearDown() override {
        desktop::close_left_boxes();
        desktop::MainWindowTest<0>::TearDown();
    }

    // The Command Line open on the example changed by change, the keyboard
    // in its line.
    command_line::CommandWindow* command_line_on(void (*change)(QJsonObject&), const XTypist& typist) {
        if (!win->file_actions().open(desktop::example_copy(scratch, "soft_clay_pile.kelv", "typed.kelv", change)))
            return nullptr;
        return desktop::command_line_with_keyboard(*win, typist);
    }

    // The run begun, told from the window's thread to the typing thread.
    void watch_runs() {
        QObject::connect(&runs::RunWatch::instance(), &runs::RunWatch::running_changed, win.get(), [this](bool running) {
            if (!running) return;
            begun = true;
            ++runs_begun;
        });
    }

    QTemporaryDir scratch;
    std::atomic<bool> begun{false};
    int runs_begun = 0;
};

// The run's box, once up, and whether it has the keyboard (read by the
// typing thread); watched also while the box's own loop serves the window.
// The box is taken at its Show, before any timer runs: on a loaded machine
// a poll may come only after Leftovers' has, which would close the box as
// one left over.
struct WarningWatch : QObject {
    QPointer<QMessageBox> box;
    std::atomic<bool> up{false};
    std::atomic<bool> has_it{false};
    std::atomic<xcb_window_t> id{0};
    QTimer timer;

    // Asked now, on the window's thread.
    bool has_keyboard_now(const XTypist& typist) const {
        return box && !runs::ArrivingWindows::instance().guards(box) && has_keyboard(*box, typist);
    }

    explicit WarningWatch(const XTypist& typist) {
        qApp->installEventFilter(this);
        QObject::connect(&timer, &QTimer::timeout, [this, &typist] {
            if (box && !up && box->isVisible()) {
                id = static_cast<xcb_window_t>(box->winId());
                up = true;
            }
            has_it = has_keyboard_now(typist);
        });
        timer.start(10);
    }
    ~WarningWatch() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (box || ev->type() != QEvent::Show) return false;
        auto* shown = qobject_cast<QMessageBox*>(obj);
        if (shown != nullptr && shown->windowTitle() == QStringLiteral("Warning")) box = shown;
        return false;
    }
};

// F9 in the Command Line, and the next line typed on as the run ends: its
// box comes up as the value is typed.
void line_across_the_end(XTypist& typist, const std::atomic<bool>& begun, const WarningWatch& watch, const char* value) {
    typist.key(desktop::KEY_F9);
    typist.after([&begun] { return begun.load(); }).text(QStringLiteral("set info."));
    typist.after([&watch] { return watch.up.load(); }).text(QStringLiteral("job_number ") + QString::fromLatin1(value));
    typist.key(desktop::KEY_RETURN);
}

// Every step of the person below runs from the typing thread and from
// timers on the window's thread, never from the test's own frame: a box run
// in a loop of its own would hold that frame until the box is closed.

// Closes what is left up: once the person is done, a box the keys typed to
// close it never reached; at once, a file dialog a shortcut behind the box opened,
// a second run's box, the question a close of the main window asks. Each
// is counted by its title (ShownWindows), so that the test goes on to say
// what it saw.
struct Leftovers {
    QTimer timer;
    Leftovers(WarningWatch& watch, const XTypist& person) {
        QObject::connect(&timer, &QTimer::timeout, [&watch, &person] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (!w->isVisible()) continue;
                if (auto* files = qobject_cast<QFileDialog*>(w)) files->reject();
                auto* box = qobject_cast<QMessageBox*>(w);
                if (box == nullptr || (box == watch.box && !person.done())) continue;
                if (QAbstractButton* out = box->button(QMessageBox::Cancel))
                    out->click();
                else
                    box->done(QMessageBox::Ok);
            }
        });
        timer.start(50);
    }
};

TEST_F(BoxesOverTyping, ABoxThatHasTheKeyboardKeepsEveryShortcutAndCloseFromTheWindow) {
    XTypist typist;
    ASSERT_TRUE(typist.usable()) << "no XTest on the display";
    command_line::CommandWindow* command = command_line_on(desktop::long_ending_on_a_warning, typist);
    ASSERT_NE(command, nullptr) << "the Command Line did not get the keyboard";
    watch_runs();
    desktop::ShownWindows shown(QStringLiteral("Warning"));
    WarningWatch watch(typist);
    Tally tally(*win);
    XHands hands;
    ASSERT_TRUE(hands.usable());
    std::atomic<bool> closed{false};
    std::atomic<bool> done{false};
    int runs_at_the_box = -1;
    bool window_up = false;
    bool box_up = false;
    // Once F9 and Ctrl+O have reached the box: the title bar's close of the
    // main window, as the window manager asks for it.
    QTimer person;
    QObject::connect(&person, &QTimer::timeout, [&] {
        if (runs_at_the_box < 0 && watch.has_it) runs_at_the_box = runs_begun;
        if (closed || tally.f9 < 2 || tally.ctrl_o < 1) return;
        hands.close(*win);
        closed = true;
    });
    person.start(20);
    QTimer after_close;
    QObject::connect(&after_close, &QTimer::timeout, [&] {
        if (!closed || tally.closes < 1 || done) return;
        window_up = win->isVisible();
        box_up = watch.box && watch.box->isVisible();
        done = true;
    });
    after_close.start(20);
    Leftovers leftovers(watch, typist);
    line_across_the_end(typist, begun, watch, "A1");
    // Read, the box has the keyboard: F9 and Ctrl+O at it, then the close;
    // then the person closes the box with Return.
    typist.after([&watch] { return watch.has_it.load(); }).key(desktop::KEY_F9);
    typist.chord(desktop::KEY_CONTROL, 'o');
    typist.after([&done] { return done.load(); }).key(desktop::KEY_RETURN);
    typist.start();
    const bool settled = wait_for(
        [&] { return typist.done() && done && runs::ArrivingWindows::modal_box() == nullptr && command->waiting_lines() == 0; },
        120000);
    typist.finish();
    EXPECT_TRUE(settled) << "windows shown: " << shown.listed();
    EXPECT_GE(tally.closes, 1) << "the window manager's close never came";
    EXPECT_TRUE(window_up) << "the main window closed under the box";
    EXPECT_TRUE(box_up) << "the box went; windows shown: " << shown.listed();
    EXPECT_EQ(runs_begun, runs_at_the_box) << "F9 at the box started a run behind it";
    EXPECT_EQ(shown.count(QStringLiteral("Warning")), 1) << "windows shown: " << shown.listed();
    EXPECT_FALSE(shown.opened(QStringLiteral("Open project"))) << "windows shown: " << shown.listed();
    EXPECT_FALSE(shown.opened(QStringLiteral("Unsaved changes"))) << "windows shown: " << shown.listed();
    EXPECT_EQ(win->document().project().info.job_number, "A1");
}

// The run's box over the Results pop-up the run opened, the line typed on
// as it came entered under it: the person clicks the box before the typing
// has paused, or the program brings the Results pop-up forward once the
// box has the keyboard (as the window keeper gives the activation back to
// the window in front when a dialog closes). Either way, once the person
// has read it, the box has the keyboard and stands in front of the pop-up;
// what waited under it stops waiting with it.
enum class Turn { click_while_it_waits, results_brought_forward };

class BoxOverResults : public BoxesOverTyping, public ::testing::WithParamInterface<Turn> {};

TEST_P(BoxOverResults, OnceReadTheBoxHasTheKeyboardInFrontOfTheResultsPopup) {
    const Turn turn = GetParam();
    XTypist typist;
    ASSERT_TRUE(typist.usable()) << "no XTest on the display";
    command_line::CommandWindow* command = command_line_on(desktop::long_ending_on_a_warning, typist);
    ASSERT_NE(command, nullptr) << "the Command Line did not get the keyboard";
    watch_runs();
    WarningWatch watch(typist);
    XHands hands;
    ASSERT_TRUE(hands.usable());
    QDialog* results = win->step_popups().popup(common::Step::results);
    auto& arriving = runs::ArrivingWindows::instance();
    std::optional<Tally> tally;
    std::atomic<bool> typed{false};
    std::atomic<bool> turned{false};
    std::atomic<bool> ready{false};
    std::atomic<bool> read{false};
    std::atomic<bool> done{false};
    bool waited = false;
    bool kept_keyboard = false;
    bool in_front = false;
    QTimer person;
    QObject::connect(&person, &QTimer::timeout, [&] {
        if (!turned && typed && watch.box && turn == Turn::click_while_it_waits && command->waiting_lines() > 0) {
            waited = arriving.guards(watch.box) && results->isVisible();
            hands.click(*watch.box);
            turned = true;
        }
        if (!turned && typed && watch.has_keyboard_now(typist) && results->isVisible() &&
            turn == Turn::results_brought_forward) {
            // Only the activations from here on.
            tally.emplace(*win);
            results->raise();
            results->activateWindow();
            waited = true;
            turned = true;
        }
        if (turned && !ready) {
            ready = turn == Turn::click_while_it_waits ? !arriving.guards(results) && !arriving.guards(watch.box)
                                                       : tally->activated.contains(results);
        }
        if (read && !done) {
            kept_keyboard = watch.has_keyboard_now(typist);
            in_front = hands.stacked_above(*watch.box, *results);
            done = true;
        }
    });
    person.start(20);
    Leftovers leftovers(watch, typist);
    line_across_the_end(typist, begun, watch, "A2");
    typist.after([&typed] { return typed = true; });
    // The person reads the box, then closes it with Return.
    typist.after([&ready] { return ready.load(); }).pause(std::chrono::milliseconds(1500)).after([&read] {
        read = true;
        return true;
    });
    typist.after([&done] { return done.load(); }).key(desktop::KEY_RETURN);
    typist.start();
    const bool settled = wait_for([&] { return typist.done() && done && runs::ArrivingWindows::modal_box() == nullptr; }, 120000);
    typist.finish();
    EXPECT_TRUE(settled);
    EXPECT_TRUE(waited) << "the box did not wait for the typing to pause over the Results pop-up";
    EXPECT_TRUE(ready) << "the windows never stopped waiting, or the Results pop-up never came forward";
    EXPECT_TRUE(kept_keyboard) << "the Results pop-up took the keyboard from the box";
    EXPECT_TRUE(in_front) << "the box lies under the Results pop-up";
}

INSTANTIATE_TEST_SUITE_P(Turns, BoxOverResults,
                         ::testing::Values(Turn::click_while_it_waits, Turn::results_brought_forward),
                         [](const ::testing::TestParamInfo<Turn>& info) {
                             return std::string(info.param == Turn::click_while_it_waits ? "ClickedWhileItWaits"
                                                                                        : "ResultsBroughtForward");
                         });

// The Title field of the Project Information pop-up, the keyboard in it.
QLineEdit* title_field(MainWindow& win, const XTypist& typist) {
    win.step_popups().set_active(common::Step::project);
    auto* popup = dynamic_cast<StepPanelPopup*>(win.step_popups().popup(common::Step::project));
    if (popup == nullptr || !wait_for([&] { return has_keyboard(*popup, typist) && !desktop::keeper_watches(*popup); }))
        return nullptr;
    core::Project marked = win.document().project();
    marked.info.title = "\x01title";
    for (QLineEdit* line : popup->panel()->findChildren<QLineEdit*>()) {
        if (win.panel(common::Step::project).bound_text(line, marked) == QStringLiteral("\x01title")) {
            line->setFocus(Qt::MouseFocusReason);
            desktop::answered();
            return line;
        }
    }
    return nullptr;
}

class EditUnderTheBox : public BoxesOverTyping, public ::testing::WithParamInterface<xcb_keysym_t> {};

TEST_P(EditUnderTheBox, TheEditTypedUnderTheRunsBoxLeavesAFinishedEndBehindIt) {
    XTypist typist;
    ASSERT_TRUE(typist.usable()) << "no XTest on the display";
    ASSERT_TRUE(win->file_actions().open(desktop::example("special_analyses.kelv")));
    QLineEdit* field = title_field(*win, typist);
    ASSERT_NE(field, nullptr) << "the Title field did not get the keyboard";
    const std::string typed = win->document().project().info.title + " x";
    watch_runs();
    WarningWatch watch(typist);
    // End, F9, and on as the box comes; the box, read, closed by the key.
    typist.key(desktop::KEY_END).key(desktop::KEY_F9);
    typist.after([&watch] { return watch.up.load(); }).text(QStringLiteral(" x"));
    typist.after([&watch] { return watch.has_it.load(); }).pause(std::chrono::milliseconds(500)).key(GetParam());
    typist.start(std::chrono::milliseconds(90));
    EXPECT_TRUE(wait_for([&] { return typist.done() && runs::ArrivingWindows::modal_box() == nullptr; }, 120000));
    typist.finish();
    EXPECT_TRUE(win->isVisible());
    EXPECT_EQ(win->document().project().info.title, typed);
    EXPECT_FALSE(win->document().has_results()) << "results kept for the project without the edit";
}

INSTANTIATE_TEST_SUITE_P(ClosingKeys, EditUnderTheBox, ::testing::Values(desktop::KEY_RETURN, desktop::KEY_ESCAPE),
                         [](const ::testing::TestParamInfo<xcb_keysym_t>& info) {
                             return std::string(info.param == desktop::KEY_ESCAPE ? "Escape" : "Return");
                         });

TEST_F(BoxesOverTyping, DigitsTypedIntoATableCellRightAfterF9ReachTheProject) {
    XTypist typist;
    ASSERT_TRUE(typist.usable()) << "no XTest on the display";
    ASSERT_TRUE(win->file_actions().open(desktop::example_copy(scratch, "soft_clay_pile.kelv", "cell.kelv", ending_on_a_warning)));
    win->step_popups().set_active(common::Step::loading);
    auto* popup = dynamic_cast<StepPanelPopup*>(win->step_popups().popup(common::Step::loading));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(wait_for([&] { return has_keyboard(*popup, typist) && !desktop::keeper_watches(*popup); }));
    auto& loading = dynamic_cast<panels::loading::LoadingPanel&>(win->panel(common::Step::loading));
    QTableWidget* table = loading.head_table()->table();
    // The first load case's Condition 2, not yet edited.
    table->setCurrentCell(0, 2);
    table->setFocus(Qt::MouseFocusReason);
    desktop::answered();
    ASSERT_EQ(win->document().project().pile_head_loads.at(0).v2, 0.0);
    WarningWatch watch(typist);
    desktop::ShownWindows shown(QString{});
    typist.key(desktop::KEY_F9).text(QStringLiteral("150"));
    // The box, read once it has the keyboard, closed.
    typist.after([&watch] { return watch.has_it.load(); }).pause(std::chrono::milliseconds(500)).key(desktop::KEY_RETURN);
    typist.start(std::chrono::milliseconds(250));
    EXPECT_TRUE(wait_for([&] { return typist.done() && runs::ArrivingWindows::modal_box() == nullptr; }, 120000));
    typist.finish();
    EXPECT_TRUE(wait_for([&] { return win->document().project().pile_head_loads.at(0).v2 == 150.0; }))
        << "the cell holds \"" << (table->item(0, 2) ? table->item(0, 2)->text().toStdString() : std::string())
        << "\"; windows shown: " << shown.listed() << "; status \"" << win->frame().status_message->text().toStdString()
        << "\"";
}

TEST_F(BoxesOverTyping, KeysTheWindowManagerHandsAWaitingBoxGoOnToTheField) {
    XTypist typist;
    ASSERT_TRUE(typist.usable()) << "no XTest on the display";
    command_line::CommandWindow* command = command_line_on(desktop::long_ending_on_a_warning, typist);
    ASSERT_NE(command, nullptr) << "the Command Line did not get the keyboard";
    const auto line_window = static_cast<xcb_window_t>(command->winId());
    watch_runs();
    WarningWatch watch(typist);
    typist.key(desktop::KEY_F9);
    typist.after([this] { return begun.load(); }).text(QStringLiteral("set info.job_number "));
    typist.after([&watch] { return watch.up.load(); }).text(QStringLiteral("a"));
    // The window manager hands the waiting box the keyboard: two keys go
    // to it before the keyboard is asked back for the line.
    typist.focus(watch.id).text(QStringLiteral("bc"));
    typist.after([&] { return typist.input_focus() == line_window; }).text(QStringLiteral("d")).key(desktop::KEY_RETURN);
    typist.after([&watch] { return watch.has_it.load(); }).pause(std::chrono::milliseconds(500)).key(desktop::KEY_RETURN);
    typist.start();
    EXPECT_TRUE(wait_for(
        [&] { return typist.done() && command->waiting_lines() == 0 && runs::ArrivingWindows::modal_box() == nullptr; },
        120000));
    typist.finish();
    EXPECT_TRUE(wait_for([&] { return win->document().project().info.job_number == "abcd"; }))
        << "job number \"" << win->document().project().info.job_number << "\", the line \""
        << command->input()->text().toStdString() << "\"";
}

}  // namespace
}  // namespace kelvara::ui::main_window

int main(int argc, char** argv) { return kelvara::ui::main_window::desktop::run_desktop_tests(argc, argv); }
