// Keys typed on as the work ends, on a desktop with a window manager
// (started by on_desktop.sh), which activates each window the program
// opens: typed with the X server's own key events at a person's pace,
// across the end of a real run started by F9 or by `run` in the Command
// Line (one that ends on a warning, one whose first case fails) and of a
// real export from the Report Builder. The window the end of the work opens
// takes none of the keys typed on: the line arrives whole and runs once,
// the run's box stays up until the user, having read it, closes it, and no
// button the keys were not aimed at is pressed.
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "box_watch.h"
#include "desktop_events.h"
#include "desktop_framing.h"
#include "x_typist.h"

#include "ui/command_line/command_window.h"
#include "reports/export/pdf_export_detail.h"
#include "ui/main_window/file_actions.h"
#include "ui/main_window/frame_handlers.h"
#include "ui/main_window/report_entries.h"
#include "ui/main_window/step_popup.h"
#include "ui/panels/base/step_panel.h"
#include "ui/main_window/main_window.h"
#include "ui/runs/arriving_windows.h"
#include "ui/runs/background_worker.h"
#include "ui/runs/run_end_keys.h"

namespace kelvara::ui::main_window {
namespace {

using desktop::has_keyboard;
using desktop::shown_box;
using desktop::ShownWindows;
using desktop::wait_for;
using desktop::XTypist;

// The soft clay example with its clay made stronger (its run ends with a
// warning), or with a first load case that has no solution (its run ends
// on an error).
enum class Ending { warning, error };

QString project_ending(const QTemporaryDir& scratch, Ending ending) {
    QFile in(desktop::example("soft_clay_pile.kelv"));
    if (!in.open(QIODevice::ReadOnly)) return {};
    QJsonObject root = QJsonDocument::fromJson(in.readAll()).object();
    if (ending == Ending::warning) desktop::strengthen_soft_clay(root);
    // A hundred load cases, so that the run lasts while a line is typed.
    const QJsonArray cases = root.value(QStringLiteral("pile_head_loads")).toArray();
    QJsonArray many;
    for (int i = 0; i < 100 && !cases.isEmpty(); ++i) many.append(cases.at(i % cases.size()));
    root.insert(QStringLiteral("pile_head_loads"), many);
    const QString path = scratch.filePath(QStringLiteral("ending.kelv"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return {};
    out.write(QJsonDocument(root).toJson());
    return path;
}

struct RunCase {
    const char* name;
    bool by_f9;
    Ending ending;
    const char* box_title;
};

class TypingAhead : public desktop::MainWindowTest<0>, public ::testing::WithParamInterface<RunCase> {};

TEST_P(TypingAhead, TheLineTypedAsTheRunEndsArrivesWholeAndTheBoxWaits) {
    const RunCase& c = GetParam();
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    ASSERT_TRUE(win->file_actions().open(project_ending(scratch, c.ending)));
    if (c.ending == Ending::error) {
        win->document().edit([](core::Project& p) { p.pile_head_loads.at(0).v1 = 50000.0; });
    }
    command_line::CommandWindow* command = win->command_window();
    ASSERT_NE(command, nullptr);
    win->frame().command_line_action->trigger();
    ASSERT_TRUE(wait_for([command] { return command->isVisible(); }));
    XTypist typist;
    ASSERT_TRUE(typist.usable()) << "no XTest on the display";
    command->activateWindow();
    ASSERT_TRUE(wait_for([&] { return has_keyboard(*command, typist); }, 8000));
    ASSERT_TRUE(wait_for([command] { return !command->input_locked(); }, 8000));
    command->input()->setFocus(Qt::OtherFocusReason);
    desktop::answered();

    const QString box_title = QString::fromLatin1(c.box_title);
    ShownWindows shown(box_title);
    std::atomic<bool> begun{false};
    QObject::connect(&runs::RunWatch::instance(), &runs::RunWatch::running_changed, win.get(),
                     [&begun](bool running) { begun = begun || running; });
    // What the typing meets, watched from the window's thread also while
    // the box's own loop serves it: the line entered (it waits for the
    // box), the box up then, and the box gone.
    std::atomic<bool> entered{false};
    std::atomic<bool> gone{false};
    bool box_up_when_entered = false;
    bool box_seen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const bool up_now = shown_box(box_title) != nullptr;
        box_seen = box_seen || up_now;
        if (box_seen && !up_now) gone = true;
        if (!entered && (command->waiting_lines() > 0 || win->document().project().info.job_number == "A1")) {
            entered = true;
            box_up_when_entered = up_now;
        }
    });
    watch.start(20);

    if (c.by_f9) {
        typist.key(desktop::KEY_F9);
    } else {
        typist.text(QStringLiteral("run")).key(desktop::KEY_RETURN);
    }
    // The next line at once: the run ends while it is typed, and its
    // windows come up under the typing.
    std::atomic<bool>& up = shown.up;
    typist.after([&begun] { return begun.load(); }).text(QStringLiteral("set info."));
    typist.after([&up] { return up.load(); }).text(QStringLiteral("job_number A1")).key(desktop::KEY_RETURN);
    // The user reads the box, then closes it with Return.
    typist.after([&] { return entered.load() || gone.load(); }).pause(std::chrono::milliseconds(1500));
    typist.key(desktop::KEY_RETURN);
    typist.start();
    const bool settled = wait_for(
        [&] {
            return typist.done() && gone && command->waiting_lines() == 0 &&
                   win->document().project().info.job_number == "A1";
        },
        120000);
    typist.finish();
    watch.stop();
    const std::string windows = shown.titles.join(QStringLiteral(", ")).toStdString();
    const QString log = command->log()->toPlainText();
    EXPECT_TRUE(settled) << "windows shown: " << windows << "; the line: \"" << command->input()->text().toStdString()
                         << "\"\n" << log.toStdString();
    EXPECT_TRUE(box_up_when_entered) << "the \"" << c.box_title << "\" box was closed by the typing; windows shown: "
                                     << windows;
    EXPECT_FALSE(shown.opened(QStringLiteral("Load Case Summary"))) << "windows shown: " << windows;
    EXPECT_EQ(win->document().project().info.job_number, "A1");
    EXPECT_EQ(log.count(QStringLiteral("> set info.job_number A1")), 1) << log.toStdString();
    // Whatever else is still up goes, for the next test.
    while (QWidget* modal = runs::ArrivingWindows::modal_box()) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (dialog == nullptr) break;
        dialog->done(QDialog::Rejected);
        desktop::answered();
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, TypingAhead,
                         ::testing::Values(RunCase{"F9EndingOnAWarning", true, Ending::warning, "Warning"},
                                           RunCase{"RunTypedEndingOnAWarning", false, Ending::warning, "Warning"},
                                           RunCase{"F9WhoseFirstCaseFails", true, Ending::error, "Error"},
                                           RunCase{"RunTypedWhoseFirstCaseFails", false, Ending::error, "Error"}),
                         [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// A keyboard as people on Linux set theirs up (setxkbmap's arguments), and
// the keys that type the value of `set info.client` with it: dead keys,
// Compose, the keypad with Num Lock, a switch of the layout's group.
struct KeyboardCase {
    const char* name;
    const char* layout;
    void (*type_value)(XTypist&);
    const char* value;
};

void dead_keys(XTypist& t) {
    t.text(QStringLiteral("x")).key(desktop::KEY_DEAD_CIRCUMFLEX).text(QStringLiteral("e"));
    t.key(desktop::KEY_DEAD_ACUTE).text(QStringLiteral("ey"));
}
void compose(XTypist& t) { t.text(QStringLiteral("x")).key(desktop::KEY_MULTI).text(QStringLiteral("ocy")); }
void num_lock(XTypist& t) {
    t.text(QStringLiteral("x")).key(desktop::KEY_NUM_LOCK);
    for (int digit : {1, 2, 3}) t.bare_key(desktop::KEY_KP_0 + digit);
    // Num Lock off again, as the next test's keyboard is.
    t.key(desktop::KEY_NUM_LOCK).text(QStringLiteral("y"));
}
void group_switch(XTypist& t) {
    constexpr xcb_keysym_t CYRILLIC_DE = 0x6c4;
    t.text(QStringLiteral("x")).chord(desktop::KEY_ALT, desktop::KEY_SHIFT).key(CYRILLIC_DE);
    t.chord(desktop::KEY_ALT, desktop::KEY_SHIFT).text(QStringLiteral("y"));
}

// Sets the display's keyboard; false when setxkbmap fails. A Wayland
// compositor keeps the keyboard it started with (on_wayland.sh's
// KELVARA_XKB): false when that is another.
bool set_keyboard(const char* arguments) {
    if (QGuiApplication::platformName() == QStringLiteral("wayland")) {
        const char* started = std::getenv("KELVARA_XKB");
        return std::string(started != nullptr ? started : "-layout us") == arguments;
    }
    return std::system((std::string("setxkbmap ") + arguments).c_str()) == 0;
}

class TypingAcrossTheBox : public desktop::MainWindowTest<0>, public ::testing::WithParamInterface<KeyboardCase> {
protected:
    void TearDown() override {
        set_keyboard("-layout us -option ''");
        desktop::MainWindowTest<0>::TearDown();
    }
};

// What the typing met, watched from the window's thread also while a box's
// own loop serves it: the line entered (it waits for the box), whether the
// box was up then, and the box gone.
struct BoxWatch {
    std::atomic<bool> up{false};
    std::atomic<bool> entered{false};
    std::atomic<bool> gone{false};
    bool up_when_entered = false;
    QString title;
    QTimer timer;
    QPointer<QMessageBox> box;

    BoxWatch(command_line::CommandWindow& command, std::function<bool()> line_ran) {
        QObject::connect(&timer, &QTimer::timeout, [this, &command, line_ran] {
            if (!box) {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (auto* b = qobject_cast<QMessageBox*>(w); b != nullptr && b->isVisible()) box = b;
                }
                if (box) {
                    title = box->windowTitle();
                    up = true;
                }
            }
            const bool up_now = box && box->isVisible();
            if (up && !up_now) gone = true;
            if (!entered && (command.waiting_lines() > 0 || line_ran())) {
                entered = true;
                up_when_entered = up_now;
            }
        });
        timer.start(5);
    }
};

// A line typed with another keyboard across F9 on the special analyses
// example: the run's box comes up as the value is typed, with the keys that
// make its letters (a dead key, Compose, Num Lock, a group switch) among
// them. The line arrives whole in the field, the box stays up until it is
// read, and only the whole line runs.
TEST_P(TypingAcrossTheBox, TheLineTypedWithThisKeyboardArrivesWhole) {
    const KeyboardCase& c = GetParam();
    ASSERT_TRUE(set_keyboard(c.layout)) << "setxkbmap " << c.layout;
    ASSERT_TRUE(win->file_actions().open(desktop::example("special_analyses.kelv")));
    command_line::CommandWindow* command = win->command_window();
    ASSERT_NE(command, nullptr);
    win->frame().command_line_action->trigger();
    ASSERT_TRUE(wait_for([command] { return command->isVisible(); }));
    XTypist typist;
    ASSERT_TRUE(typist.usable()) << "no XTest on the display";
    command->activateWindow();
    ASSERT_TRUE(wait_for([&] { return has_keyboard(*command, typist); }, 8000));
    ASSERT_TRUE(wait_for([command] { return !command->input_locked(); }, 8000));
    command->input()->setFocus(Qt::OtherFocusReason);
    desktop::answered();

    const QString expected = QString::fromUtf8(c.value);
    std::atomic<bool> begun{false};
    QObject::connect(&runs::RunWatch::instance(), &runs::RunWatch::running_changed, win.get(),
                     [&begun](bool running) { begun = begun || running; });
    BoxWatch watch(*command, [&] { return !win->document().project().info.client.empty(); });
    typist.key(desktop::KEY_F9);
    typist.after([&begun] { return begun.load(); }).text(QStringLiteral("set info."));
    typist.after([&watch] { return watch.up.load(); }).text(QStringLiteral("client "));
    c.type_value(typist);
    typist.key(desktop::KEY_RETURN);
    // The user reads the box, then closes it with Return.
    typist.after([&] { return watch.entered.load() || watch.gone.load(); }).pause(std::chrono::milliseconds(1500));
    typist.key(desktop::KEY_RETURN);
    typist.start();
    const bool settled = wait_for(
        [&] {
            return typist.done() && watch.gone && command->waiting_lines() == 0 &&
                   QString::fromStdString(win->document().project().info.client) == expected;
        },
        120000);
    typist.finish();
    watch.timer.stop();
    const QString log = command->log()->toPlainText();
    EXPECT_TRUE(settled) << "box \"" << watch.title.toStdString() << "\", the line: \""
                         << command->input()->text().toStdString() << "\"\n" << log.toStdString();
    EXPECT_TRUE(watch.up_when_entered) << "the \"" << watch.title.toStdString() << "\" box was closed by the typing";
    EXPECT_EQ(QString::fromStdString(win->document().project().info.client), expected);
    EXPECT_EQ(log.count(QStringLiteral("> set info.client ") + expected), 1) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("> set info.client")), 1) << log.toStdString();
    while (QWidget* modal = runs::ArrivingWindows::modal_box()) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (dialog == nullptr) break;
        dialog->done(QDialog::Rejected);
        desktop::answered();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keyboards, TypingAcrossTheBox,
    ::testing::Values(KeyboardCase{"GermanDeadKeys", "-layout de", dead_keys, "x\u00ea\u00e9y"},
                      KeyboardCase{"Compose", "-layout us -option compose:ralt", compose, "x\u00a9y"},
                      KeyboardCase{"NumLock", "-layout us", num_lock, "x123y"},
                      KeyboardCase{"LayoutSwitch", "-layout us,ru -option grp:alt_shift_toggle", group_switch,
                                   "x\u0434y"}),
    [](const ::testing::TestParamInfo<KeyboardCase>& info) { return std::string(info.param.name); });

// Text typed with another keyboard while a long run works, into the
// Command Line and into a step pop-up's field: the letters a dead key or
// Compose makes show in the field as they are typed, while the run still
// works, and the field holds the value whole.
enum class Door { command_line, step_popup };

struct DuringCase {
    const char* name;
    KeyboardCase keyboard;
    Door door;
};

class TypingDuringARun : public desktop::MainWindowTest<0>, public ::testing::WithParamInterface<DuringCase> {
protected:
    void TearDown() override {
        set_keyboard("-layout us -option ''");
        desktop::MainWindowTest<0>::TearDown();
    }

    // The field of door with the keyboard in it, or null.
    QLineEdit* field_of(Door door, const XTypist& typist) {
        if (door == Door::command_line) {
            command_line::CommandWindow* command = win->command_window();
            win->frame().command_line_action->trigger();
            if (!wait_for([command] { return command->isVisible(); })) return nullptr;
            command->activateWindow();
            if (!wait_for([&] { return has_keyboard(*command, typist) && !command->input_locked(); }, 8000))
                return nullptr;
            return command->input();
        }
        win->step_popups().set_active(common::Step::project);
        auto* popup = dynamic_cast<StepPanelPopup*>(win->step_popups().popup(common::Step::project));
        if (popup == nullptr ||
            !wait_for([&] { return has_keyboard(*popup, typist) && !desktop::keeper_watches(*popup); }))
            return nullptr;
        core::Project marked = win->document().project();
        marked.info.company = "\x01company";
        for (QLineEdit* line : popup->panel()->findChildren<QLineEdit*>()) {
            if (win->panel(common::Step::project).bound_text(line, marked) == QStringLiteral("\x01company"))
                return line;
        }
        return nullptr;
    }
};

TEST_P(TypingDuringARun, TheTextShowsInTheFieldAsItIsTyped) {
    const DuringCase& c = GetParam();
    ASSERT_TRUE(set_keyboard(c.keyboard.layout)) << "setxkbmap " << c.keyboard.layout;
    ASSERT_TRUE(win->file_actions().open(desktop::example("special_analyses.kelv")));
    XTypist typist;
    ASSERT_TRUE(typist.usable()) << "no XTest on the display";
    QLineEdit* field = field_of(c.door, typist);
    ASSERT_NE(field, nullptr) << c.name << ": the field did not get the keyboard";
    field->setFocus(Qt::MouseFocusReason);
    desktop::answered();
    const QString whole = field->text() + QString::fromUtf8(c.keyboard.value);

    std::atomic<bool> begun{false};
    std::atomic<bool> ended{false};
    c.keyboard.type_value(typist.after([&begun] { return begun.load(); }));
    typist.start();
    bool whole_in_run = false;
    QString shown_in_run;
    int ticks_after_typing = 0;
    // The run lasts until the field shows the whole value, or long after
    // the last key was typed.
    runs::run_in_background(win.get(), QStringLiteral("Run Analysis"),
                            [&] {
                                begun = true;
                                while (!ended.load()) std::this_thread::yield();
                            },
                            [&](QProgressDialog*) {
                                shown_in_run = field->text();
                                whole_in_run = whole_in_run || shown_in_run == whole;
                                if (typist.done()) ++ticks_after_typing;
                                if (whole_in_run || ticks_after_typing > 100) ended = true;
                            });
    typist.finish();
    EXPECT_TRUE(whole_in_run) << c.name << ": the field showed \"" << shown_in_run.toStdString()
                              << "\" while the run worked";
    EXPECT_TRUE(wait_for([&] { return field->text() == whole; }))
        << c.name << ": the field holds \"" << field->text().toStdString() << "\"";
    win->step_popups().close_all(false);
}

std::vector<DuringCase> during_cases() {
    const KeyboardCase dead{"GermanDeadKeys", "-layout de", dead_keys, "x\u00ea\u00e9y"};
    const KeyboardCase composing{"Compose", "-layout us -option compose:ralt", compose, "x\u00a9y"};
    return {{"GermanDeadKeysInTheCommandLine", dead, Door::command_line},
            {"GermanDeadKeysInAStepPopup", dead, Door::step_popup},
            {"ComposeInTheCommandLine", composing, Door::command_line},
            {"ComposeInAStepPopup", composing, Door::step_popup}};
}

void PrintTo(const DuringCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Keyboards, TypingDuringARun, ::testing::ValuesIn(during_cases()),
                         [](const ::testing::TestParamInfo<DuringCase>& info) { return std::string(info.param.name); });

// A run started with the mouse while the keyboard is in the Command Line,
// and the next line begun just as the run's box comes up, with no typing
// going on before it: the box is not closed by the line, which arrives whole
// and runs once the box is read and closed.
TEST_F(TypingAhead, ABoxThatComesUpAsTheNextLineBeginsWaitsToBeRead) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    ASSERT_TRUE(win->file_actions().open(project_ending(scratch, Ending::warning)));
    command_line::CommandWindow* command = win->command_window();
    ASSERT_NE(command, nullptr);
    win->frame().command_line_action->trigger();
    ASSERT_TRUE(wait_for([command] { return command->isVisible(); }));
    XTypist typist;
    ASSERT_TRUE(typist.usable()) << "no XTest on the display";
    command->activateWindow();
    ASSERT_TRUE(wait_for([&] { return has_keyboard(*command, typist); }, 8000));
    ASSERT_TRUE(wait_for([command] { return !command->input_locked(); }, 8000));
    command->input()->setFocus(Qt::OtherFocusReason);
    desktop::answered();

    BoxWatch watch(*command, [&] { return win->document().project().info.job_number == "A5"; });
    // The run started with the mouse, the keyboard left in the line; the
    // next line begins as the box shows.
    typist.after([&watch] { return watch.up.load(); }).text(QStringLiteral("set info.job_number A5"));
    typist.key(desktop::KEY_RETURN);
    typist.after([&] { return watch.entered.load() || watch.gone.load(); }).pause(std::chrono::milliseconds(1500));
    typist.key(desktop::KEY_RETURN);
    typist.start();
    run_analysis(*win);
    const bool settled = wait_for(
        [&] {
            return typist.done() && watch.gone && command->waiting_lines() == 0 &&
                   win->document().project().info.job_number == "A5";
        },
        120000);
    typist.finish();
    watch.timer.stop();
    const QString log = command->log()->toPlainText();
    EXPECT_TRUE(settled) << "box \"" << watch.title.toStdString() << "\", the line: \""
                         << command->input()->text().toStdString() << "\"\n" << log.toStdString();
    EXPECT_TRUE(watch.up_when_entered) << "the \"" << watch.title.toStdString() << "\" box was closed by the typing";
    EXPECT_EQ(win->document().project().info.job_number, "A5");
    EXPECT_EQ(log.count(QStringLiteral("> set info.job_number A5")), 1) << log.toStdString();
    while (QWidget* modal = runs::ArrivingWindows::modal_box()) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (dialog == nullptr) break;
        dialog->done(QDialog::Rejected);
        desktop::answered();
    }
}

// A project with results, the run's windows closed.
::testing::AssertionResult with_results(MainWindow& win) {
    if (!win.file_actions().open(desktop::example("soft_clay_pile.kelv")))
        return ::testing::AssertionFailure() << "the example did not open";
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(runs::ArrivingWindows::modal_box())) box->done(QMessageBox::Ok);
    });
    boxes.start(50);
    run_analysis(win);
    if (!wait_for([&win] { return win.document().has_results(); }, 120000))
        return ::testing::AssertionFailure() << "the run gave no results";
    return ::testing::AssertionSuccess();
}

// The Report Builder: Export PDF… pressed by a key, the path typed in the
// file dialog and Return, and a space typed at once behind it, while the
// PDF is laid out and as its "Saved:" message comes up: the message waits
// to be read, and no second file dialog opens over it.
TEST_F(TypingAhead, ASpaceTypedAsAnExportEndsOpensNoSecondFileDialog) {
    ASSERT_TRUE(with_results(*win));
    win->step_popups().close_all(true);
    reports::detail::set_worker_executable(std::string(KELVARA_BINARY_DIR) + "/bin/kelvara-cli");
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString target = scratch.filePath(QStringLiteral("typed_report.pdf"));

    ShownWindows shown(QString{});
    std::atomic<bool> builder_ready{false};
    std::atomic<bool> file_dialog_ready{false};
    std::atomic<bool> saved_up{false};
    std::atomic<bool> reading{false};
    std::atomic<bool> saved_gone{false};
    bool saved_up_when_read = false;
    std::atomic<int> file_dialogs{0};
    QPointer<QWidget> last_file_dialog;
    QPointer<QDialog> builder;
    XTypist typist;
    ASSERT_TRUE(typist.usable()) << "no XTest on the display";
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* active = QApplication::activeWindow();
        if (!builder) {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->isVisible() && w->windowTitle() == QStringLiteral("Report Builder")) builder = qobject_cast<QDialog*>(w);
            }
        }
        if (builder && !builder_ready && has_keyboard(*builder, typist) && !desktop::keeper_watches(*builder)) {
            for (QPushButton* b : builder->findChildren<QPushButton*>()) {
                if (b->text() == QStringLiteral("Export PDF\u2026")) b->setFocus(Qt::TabFocusReason);
            }
            builder_ready = true;
        }
        if (auto* files = qobject_cast<QFileDialog*>(active); files != nullptr && files != last_file_dialog) {
            last_file_dialog = files;
            ++file_dialogs;
            // The proposed name is typed over, as a person selects it first.
            if (auto* name = qobject_cast<QLineEdit*>(files->focusWidget())) name->selectAll();
        }
        if (!file_dialog_ready && last_file_dialog && has_keyboard(*last_file_dialog, typist)) file_dialog_ready = true;
        QMessageBox* box = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* b = qobject_cast<QMessageBox*>(w);
            if (b != nullptr && b->isVisible() && b->text().startsWith(QStringLiteral("Saved"))) box = b;
        }
        if (box != nullptr) saved_up = true;
        if (reading && !saved_up_when_read) saved_up_when_read = box != nullptr;
        if (saved_up && box == nullptr) saved_gone = true;
        // Done: whatever is up goes, the builder last.
        if (typist.done() && (saved_gone || file_dialogs > 1 || !saved_up)) {
            if (auto* modal = qobject_cast<QDialog*>(runs::ArrivingWindows::modal_box())) modal->done(QDialog::Rejected);
        }
    });
    watch.start(20);
    typist.after([&] { return builder_ready.load(); }).text(QStringLiteral(" "));
    typist.after([&] { return file_dialog_ready.load(); }).text(target).key(desktop::KEY_RETURN).text(QStringLiteral(" "));
    // The user reads the message, then closes it with Return.
    typist.after([&] { return saved_up.load() || file_dialogs > 1; }).after([&] {
        reading = true;
        return true;
    });
    typist.pause(std::chrono::milliseconds(1500)).key(desktop::KEY_RETURN);
    typist.start();
    open_report_export(*win);
    ASSERT_TRUE(wait_for([&] { return typist.done(); }, 120000));
    typist.finish();
    watch.stop();
    reports::detail::set_worker_executable({});
    const std::string windows = shown.titles.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(QFile::exists(target)) << "windows shown: " << windows;
    EXPECT_EQ(file_dialogs.load(), 1) << "windows shown: " << windows;
    EXPECT_TRUE(saved_up_when_read) << "the \"Saved:\" message was closed by the typing; windows shown: " << windows;
}

// After a run, Return in the Results pop-up it opened closes the pop-up,
// as in every step pop-up: it opens no table.
TEST_F(TypingAhead, ReturnInTheResultsPopupClosesIt) {
    ASSERT_TRUE(with_results(*win));
    QDialog* results = win->step_popups().popup(common::Step::results);
    ASSERT_NE(results, nullptr);
    XTypist typist;
    ASSERT_TRUE(typist.usable()) << "no XTest on the display";
    ASSERT_TRUE(wait_for([&] { return has_keyboard(*results, typist) && !desktop::keeper_watches(*results); }));
    ShownWindows shown(QString{});
    // The table, had it opened, is closed for the test.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [] {
        if (auto* modal = qobject_cast<QDialog*>(runs::ArrivingWindows::modal_box())) modal->done(QDialog::Rejected);
    });
    watch.start(50);
    typist.key(desktop::KEY_RETURN);
    typist.start();
    EXPECT_TRUE(wait_for([results] { return !results->isVisible(); }, 8000)) << "Return left the Results pop-up open";
    typist.finish();
    EXPECT_FALSE(shown.opened(QStringLiteral("Load Case Summary")))
        << "windows shown: " << shown.titles.join(QStringLiteral(", ")).toStdString();
}

}  // namespace
}  // namespace kelvara::ui::main_window

int main(int argc, char** argv) { return kelvara::ui::main_window::desktop::run_desktop_tests(argc, argv); }
