// The command window: its build, the typed line (echo, window commands,
// text commands on the window's session), the log's cap and colours, and
// the switches that show and hide it.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <gtest/gtest.h>

#include "api/history/command_history.h"
#include "support/event_waits.h"
#include "support/temp_dir.h"
#include "support/typing_pause.h"
#include "ui/command_line/command_window.h"
#include "ui/common/warning_colours.h"
#include "ui/main_window/canvas_view.h"
#include "ui/main_window/file_actions.h"
#include "ui/main_window/frame_texts.h"
#include "ui/main_window/main_window.h"
#include "ui/runs/arriving_windows.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::command_line {
namespace {

using main_window::MainWindow;

class CommandWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        win = std::make_unique<MainWindow>();
        cw = win->command_window();
        ASSERT_NE(cw, nullptr);
    }

    // Types a line into the input and presses Return.
    void type(const QString& line) {
        cw->input()->setText(line);
        QTest::keyClick(cw->input(), Qt::Key_Return);
    }
    QStringList lines() const { return cw->log()->toPlainText().split(QLatin1Char('\n')); }
    QString last_line() const { return lines().back(); }
    bool red(int block) const {
        const QTextBlock b = cw->log()->document()->findBlockByNumber(block);
        return b.begin().fragment().charFormat().foreground().color() == QColor(common::WARNING_COLOUR);
    }

    testing::TempDir folder;
    testing::ScopedEnv settings{"KELVARA_SETTINGS_DIR", folder.str().c_str()};
    std::unique_ptr<MainWindow> win;
    CommandWindow* cw = nullptr;
};

TEST_F(CommandWindowTest, BuildsHiddenConsoleWithTheWelcomeLine) {
    EXPECT_EQ(win->command_window(), cw);
    EXPECT_EQ(cw->parent(), win.get());
    EXPECT_FALSE(cw->isVisible());
    EXPECT_EQ(cw->windowTitle(), QStringLiteral("Command Line"));
    EXPECT_FALSE(cw->windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    EXPECT_EQ(cw->panel()->objectName(), QStringLiteral("CommandPanel"));
    EXPECT_EQ(cw->log()->objectName(), QStringLiteral("CommandLog"));
    EXPECT_EQ(cw->input()->objectName(), QStringLiteral("CommandInput"));
    EXPECT_TRUE(cw->log()->isReadOnly());
    EXPECT_EQ(cw->log()->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(cw->input()->placeholderText(), QStringLiteral("command — type 'help' for the list"));
    const auto* title = cw->findChild<QLabel*>(QStringLiteral("CommandTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("COMMAND LINE"));
    EXPECT_EQ(lines(), QStringList{QStringLiteral("Kelvara v1.0.4 — ready.")});
    EXPECT_EQ(win->document().history().command_number(), 0);
    ASSERT_NE(cw->history_timer(), nullptr);
    EXPECT_TRUE(cw->history_timer()->isActive());
    EXPECT_EQ(cw->history_timer()->interval(), 1500);
}

TEST_F(CommandWindowTest, BlankLineDoesNothing) {
    type(QStringLiteral("   \t "));
    EXPECT_EQ(cw->input()->text(), QStringLiteral("   \t "));
    EXPECT_EQ(win->document().history().command_number(), 0);
    EXPECT_EQ(lines().size(), 1);
}

struct WindowCommandCase {
    const char* line;
    const char* reply;
    int active_step;  // -1: the active step stays
};

class WindowCommandTest : public CommandWindowTest, public ::testing::WithParamInterface<WindowCommandCase> {};

TEST_P(WindowCommandTest, EchoesAndAnswers) {
    const WindowCommandCase& c = GetParam();
    const common::Step before = win->step_popups().current_step();
    type(QString::fromUtf8(c.line));
    EXPECT_TRUE(cw->input()->text().isEmpty());
    EXPECT_EQ(win->document().history().command_number(), 1);
    const QStringList log = lines();
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[1], QStringLiteral("0001> ") + QString::fromUtf8(c.line).trimmed());
    EXPECT_EQ(log[2], QString::fromUtf8(c.reply));
    EXPECT_EQ(win->step_popups().current_step(), c.active_step < 0 ? before : common::step_at(c.active_step));
    win->step_popups().close_all(true);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, WindowCommandTest,
    ::testing::Values(WindowCommandCase{"fit", "view fitted", -1},
                      WindowCommandCase{"  FIT the view  ", "view fitted", -1},
                      WindowCommandCase{"data 0", "data section must be 1-15", -1},
                      WindowCommandCase{"data 16", "data section must be 1-15", -1},
                      WindowCommandCase{"step 99999999999999999999999", "data section must be 1-15", -1},
                      WindowCommandCase{"step 3 more words", "data section 3", 2},
                      WindowCommandCase{"DATA 13", "data section 13 is disabled (enable it in Program Options)", -1}));

TEST_F(CommandWindowTest, ClearEmptiesTheLogAndRestartsTheNumbers) {
    type(QStringLiteral("fit"));
    type(QStringLiteral("fit"));
    type(QStringLiteral("clear"));
    EXPECT_TRUE(cw->log()->toPlainText().isEmpty());
    EXPECT_EQ(win->document().history().command_number(), 0);
    type(QStringLiteral("fit"));
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("0001> fit"), QStringLiteral("view fitted")}));
}

TEST_F(CommandWindowTest, HelpAloneAddsTheWindowCommands) {
    const QString window_line = QStringLiteral("Window commands: fit · clear · data <1-15> (open a data step)");
    type(QStringLiteral("help"));
    EXPECT_EQ(last_line(), window_line);
    EXPECT_GT(lines().size(), 4);  // the session's help text comes first
    type(QStringLiteral("?"));
    EXPECT_EQ(last_line(), window_line);
    type(QStringLiteral("help set"));
    EXPECT_EQ(lines().count(window_line), 2);
}

TEST_F(CommandWindowTest, FailedCommandIsRedWithIndentedContinuation) {
    type(QStringLiteral("frobnicate now"));
    const QStringList log = lines();
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[1], QStringLiteral("0001> frobnicate now"));
    EXPECT_EQ(log[2], QStringLiteral("! Unknown command 'frobnicate'. Type 'help'."));
    EXPECT_FALSE(red(1));
    EXPECT_TRUE(red(2));
    // A data word without a number is an ordinary command of the session.
    type(QStringLiteral("data abc"));
    EXPECT_TRUE(last_line().startsWith(QStringLiteral("! ")));
    EXPECT_TRUE(red(lines().size() - 1));
}

TEST_F(CommandWindowTest, TypedCommandChangesTheWindowsProjectAsOneUndoStep) {
    type(QStringLiteral("set pile_head_above_ground 1.5"));
    EXPECT_EQ(win->document().project().pile_head_above_ground, 1.5);
    EXPECT_EQ(win->document().undo_stack().size(), 1u);
    EXPECT_TRUE(win->document().modified());
    type(QStringLiteral("undo"));
    EXPECT_EQ(win->document().project().pile_head_above_ground, 0.0);
    EXPECT_EQ(win->document().history().command_number(), 2);
}

TEST_F(CommandWindowTest, LogKeepsTheLast400LinesAndColoursAtTheCap) {
    for (int i = 0; i < 450; ++i) win->document().history().log(QStringLiteral("line %1").arg(i));
    EXPECT_EQ(cw->log()->document()->blockCount(), COMMAND_LOG_MAX_BLOCKS);
    EXPECT_EQ(lines().front(), QStringLiteral("line 50"));
    win->document().history().log(QStringLiteral("Error: bad\n  detail"));
    win->document().history().log(QStringLiteral("plain"));
    win->document().history().log(QStringLiteral("forced"), true);
    const int n = cw->log()->document()->blockCount();
    EXPECT_EQ(n, COMMAND_LOG_MAX_BLOCKS);
    EXPECT_EQ(lines().back(), QStringLiteral("forced"));
    EXPECT_TRUE(red(n - 4));
    EXPECT_TRUE(red(n - 3));
    EXPECT_FALSE(red(n - 2));
    EXPECT_TRUE(red(n - 1));
}

TEST_F(CommandWindowTest, SwitchesShowAndHideTogether) {
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    win->frame().command_toggle->setChecked(true);
    EXPECT_TRUE(cw->isVisible());
    EXPECT_TRUE(win->frame().command_line_action->isChecked());
    const QPoint top_left = win->view().canvas()->mapToGlobal(win->view().canvas()->rect().topLeft());
    const QPoint bottom_right = win->view().canvas()->mapToGlobal(win->view().canvas()->rect().bottomRight());
    EXPECT_EQ(cw->geometry(), main_window::command_window_rect(top_left, bottom_right));

    cw->close();
    EXPECT_FALSE(cw->isVisible());
    EXPECT_FALSE(win->frame().command_toggle->isChecked());
    EXPECT_FALSE(win->frame().command_line_action->isChecked());

    win->frame().command_line_action->setChecked(true);
    EXPECT_TRUE(cw->isVisible());
    EXPECT_TRUE(win->frame().command_toggle->isChecked());

    // Escape hides it through the switch too, so that both stay in step.
    QTest::keyClick(cw->input(), Qt::Key_Escape);
    EXPECT_FALSE(cw->isVisible());
    EXPECT_FALSE(win->frame().command_toggle->isChecked());
    EXPECT_FALSE(win->frame().command_line_action->isChecked());
}

TEST_F(CommandWindowTest, EveryOpeningShowsTheStartOfTheLogsLines) {
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    QScrollBar* sideways = cw->log()->horizontalScrollBar();
    cw->write_log(QStringLiteral("! The analysis did not produce results (see the status bar / message box), "
                                 "and the line goes on well past the log's right edge"));
    // The first opening, then openings after the user scrolled sideways to
    // read the end of a line (and after a command was typed meanwhile).
    for (int opening = 0; opening < 3; ++opening) {
        win->frame().command_toggle->setChecked(true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(cw));
        QCoreApplication::processEvents();
        ASSERT_GT(sideways->maximum(), 0) << "the line is wider than the log";
        EXPECT_EQ(sideways->value(), sideways->minimum()) << "opening " << opening;
        sideways->setValue(sideways->maximum());
        win->frame().command_toggle->setChecked(false);
        if (opening == 1) type(QStringLiteral("fit"));
    }
}

// Keys typed while a run lasts go into the line as typed, whatever part
// of the line falls on either side of the run's end, and a line entered
// while the window is busy is marked as waiting and runs once the run is
// over, whole and in order: never its tail alone, never its head alone.
TEST_F(CommandWindowTest, TypingAcrossARunIsKeptWhole) {
    win->show();
    win->frame().command_toggle->setChecked(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(cw));
    cw->activateWindow();
    cw->input()->setFocus();
    struct Case {
        const char* what;
        QString before;  // typed before the run
        QString during;  // typed while it lasts
        QString after;   // typed after it, then Return unless empty
        QString ran;     // the one line that runs
    };
    const Case cases[] = {
        {"a line begun in the run, ended after it", {}, QStringLiteral("list lo"), QStringLiteral("ads"),
         QStringLiteral("list loads")},
        {"a line begun before, ended and entered in the run", QStringLiteral("set pile_head_loads[1].v2 5"),
         QStringLiteral("5\r"), {}, QStringLiteral("set pile_head_loads[1].v2 55")},
    };
    for (const Case& c : cases) {
        cw->input()->clear();
        const int echoed = win->document().history().command_number();
        QTest::keyClicks(cw->input(), c.before);
        bool typed_during = false;
        bool waited = false;
        QString placeholder_during;
        // The run lasts until the keys typed during it have been typed.
        std::atomic<bool> typed{false};
        runs::run_in_background(
            win.get(), QStringLiteral("Run Analysis"),
            [&typed] {
                while (!typed.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            },
            [&](QProgressDialog*) {
                if (typed_during) return;
                typed_during = true;
                const struct Done {
                    std::atomic<bool>& flag;
                    ~Done() { flag.store(true); }
                } done{typed};
                placeholder_during = cw->input()->placeholderText();
                for (const QChar ch : c.during) {
                    if (ch == QLatin1Char('\r'))
                        QTest::keyClick(cw->input(), Qt::Key_Return);
                    else
                        QTest::keyClicks(cw->input(), QString(ch));
                }
                waited = cw->waiting_lines() > 0;
            });
        ASSERT_TRUE(typed_during) << c.what;
        EXPECT_TRUE(placeholder_during.startsWith(QStringLiteral("busy"))) << c.what;
        if (c.after.isEmpty()) {
            EXPECT_TRUE(waited) << c.what << ": the line entered in the run waits";
            EXPECT_TRUE(lines().join(QLatin1Char('\n')).contains(QStringLiteral("waits for the run to finish: ") + c.ran)) << c.what;
        } else {
            QTest::keyClicks(cw->input(), c.after);
            QTest::keyClick(cw->input(), Qt::Key_Return);
        }
        EXPECT_TRUE(kelvara::testing::wait_until([&] { return cw->waiting_lines() == 0; })) << c.what;
        EXPECT_EQ(win->document().history().command_number(), echoed + 1) << c.what;
        const QString log = lines().join(QLatin1Char('\n'));
        EXPECT_TRUE(log.contains(QStringLiteral("> ") + c.ran)) << c.what << "\n" << log.toStdString();
        EXPECT_TRUE(cw->input()->text().isEmpty()) << c.what;
        EXPECT_FALSE(cw->input_locked()) << c.what;
    }
    EXPECT_EQ(win->document().project().pile_head_loads.at(0).v2, 55.0);
}

// A typed "run" on a project with a load case that has no solution raises
// the run's "Error" box while the user goes on typing the next line. The
// box and the Results pop-up the run opens take none of that line's keys:
// the keyboard stays with the line, a space and a Return the window system
// hands the box anyway press nothing, the box stays up until the user
// closes it (here by Return once it has taken the keyboard), and the line
// then runs and is recorded.
TEST_F(CommandWindowTest, LinesTypedUnderTheRunsBoxesGoToTheLine) {
    namespace fs = std::filesystem;
    const kelvara::testing::TypingPaceOfThisBuild pace;
    const fs::path example = fs::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples" / "soft_clay_pile.kelv";
    const fs::path copy = fs::path(folder.str()) / "soft.kelv";
    fs::copy_file(example, copy);
    ASSERT_TRUE(win->file_actions().open(QString::fromStdString(copy.string())));
    win->show();
    win->frame().command_toggle->setChecked(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(cw));
    cw->activateWindow();
    cw->input()->setFocus();
    // The file was read on the background worker; the line shows it is free.
    ASSERT_TRUE(kelvara::testing::wait_until([&] { return !cw->input_locked(); }));
    QTest::keyClicks(cw->input(), QStringLiteral("set pile_head_loads[1].v1 50000"));
    QTest::keyClick(cw->input(), Qt::Key_Return);
    ASSERT_EQ(win->document().project().pile_head_loads.at(0).v1, 50000.0);

    const QString next = QStringLiteral("set pile_head_loads[1].v2 30");
    QStringList boxes;
    bool typed = false;
    bool error_stayed = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(runs::ArrivingWindows::modal_box());
        if (box == nullptr || !box->isVisible()) return;
        QWidget* at_box = box->focusWidget() != nullptr ? box->focusWidget() : box;
        if (typed || box->windowTitle() != QStringLiteral("Error")) {
            // The user reads the box, once it has the keyboard, and closes it.
            if (runs::ArrivingWindows::instance().guards(box)) return;
            boxes << box->windowTitle();
            QTest::keyClick(at_box, Qt::Key_Return);
            return;
        }
        // The rest of the line is typed at once, where the keyboard is.
        typed = true;
        QTest::keyClick(at_box, Qt::Key_Space);
        QTest::keyClick(at_box, Qt::Key_Return);
        QTest::keyClicks(cw->input(), next);
        QTest::keyClick(cw->input(), Qt::Key_Return);
        error_stayed = box->isVisible();
    });
    poll.start(5);
    QTest::keyClicks(cw->input(), QStringLiteral("run"));
    QTest::keyClick(cw->input(), Qt::Key_Return);
    // The run's boxes are opened as it ends, not waited for.
    EXPECT_TRUE(kelvara::testing::wait_until([&] { return typed && runs::ArrivingWindows::modal_box() == nullptr; }));
    poll.stop();
    ASSERT_TRUE(typed) << "the run raised no Error box";
    EXPECT_TRUE(error_stayed) << "a typed key closed the box unread";
    EXPECT_EQ(boxes.value(0), QStringLiteral("Error")) << boxes.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(kelvara::testing::wait_until([&] { return cw->waiting_lines() == 0; }));
    EXPECT_EQ(win->document().project().pile_head_loads.at(0).v2, 30.0);
    EXPECT_TRUE(lines().join(QLatin1Char('\n')).contains(QStringLiteral("> ") + next));
    cw->finish_history_job();
    bool recorded = false;
    for (const core::Value& r : api::command_history::read().records)
        recorded = recorded || (r["cmd"].as_text() == next.toStdString() && r["src"].as_text() == "typed");
    EXPECT_TRUE(recorded) << "the line is in the shared history";
}

TEST_F(CommandWindowTest, LogIsWrittenWhileHidden) {
    win->document().history().log(QStringLiteral("from an assistant"));
    EXPECT_FALSE(cw->isVisible());
    EXPECT_EQ(last_line(), QStringLiteral("from an assistant"));
}

// A line that waits (under a box) runs on the project it was typed for. A
// project opened or begun elsewhere meanwhile (the menu, an assistant's
// call) refuses it, naming both; one the Command Line's own line before it
// opened does not; a project merely changed or saved does not.
struct Meanwhile {
    const char* name;
    // What happens while the line waits, with the window and the folder.
    void (*happen)(MainWindow&, CommandWindow&, const QString& other);
    bool refused;
};

void open_from_the_menu(MainWindow& win, CommandWindow&, const QString& other) { win.file_actions().open(other); }
void new_from_the_menu(MainWindow& win, CommandWindow&, const QString&) {
    win.file_actions().new_project(QStringLiteral("SI"), std::nullopt);
}
void edited_elsewhere(MainWindow& win, CommandWindow&, const QString&) {
    win.document().edit([](core::Project& p) { p.info.company = "Elsewhere"; });
}
void saved(MainWindow& win, CommandWindow&, const QString&) { win.file_actions().save(QString()); }

class LineForItsProject : public CommandWindowTest, public ::testing::WithParamInterface<Meanwhile> {};

TEST_P(LineForItsProject, ALineThatWaitedRunsOnTheProjectItWasTypedForOrIsRefused) {
    const Meanwhile& c = GetParam();
    namespace fs = std::filesystem;
    const fs::path example = fs::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples" / "soft_clay_pile.kelv";
    const QString a = QString::fromStdString((fs::path(folder.str()) / "a.kelv").string());
    const QString b = QString::fromStdString((fs::path(folder.str()) / "b.kelv").string());
    fs::copy_file(example, a.toStdString());
    fs::copy_file(example, b.toStdString());
    ASSERT_TRUE(win->file_actions().open(a));
    ASSERT_TRUE(kelvara::testing::wait_until([&] { return !cw->input_locked(); }));
    // A box up: the line typed now waits for it.
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Warning"), QStringLiteral("Read me."),
                                QMessageBox::Ok, win.get());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
    ASSERT_TRUE(cw->busy());
    type(QStringLiteral("set info.title TYPED"));
    ASSERT_EQ(cw->waiting_lines(), 1U);
    c.happen(*win, *cw, b);
    box->done(QMessageBox::Ok);
    ASSERT_TRUE(kelvara::testing::wait_until([&] { return cw->waiting_lines() == 0; }));
    const QString log = cw->log()->toPlainText();
    EXPECT_EQ(win->document().project().info.title == "TYPED", !c.refused) << c.name << "\n" << log.toStdString();
    const bool told = log.contains(QStringLiteral("Not run \u2014 typed for a.kelv, which ")) &&
                      log.contains(QStringLiteral(": set info.title TYPED"));
    EXPECT_EQ(told, c.refused) << c.name << "\n" << log.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Meanwhile, LineForItsProject,
                         ::testing::Values(Meanwhile{"AnotherOpenedFromTheMenu", open_from_the_menu, true},
                                           Meanwhile{"ANewProjectBegun", new_from_the_menu, true},
                                           Meanwhile{"TheProjectEditedElsewhere", edited_elsewhere, false},
                                           Meanwhile{"TheProjectSaved", saved, false}),
                         [](const ::testing::TestParamInfo<Meanwhile>& info) { return std::string(info.param.name); });

// The line's own open: the lines typed after it are for the project it
// opens, and run on it.
TEST_F(CommandWindowTest, TheLinesAfterATypedOpenRunOnTheProjectItOpened) {
    namespace fs = std::filesystem;
    const fs::path example = fs::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples" / "soft_clay_pile.kelv";
    const fs::path b = fs::path(folder.str()) / "b.kelv";
    fs::copy_file(example, b);
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Warning"), QStringLiteral("Read me."),
                                QMessageBox::Ok, win.get());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
    type(QStringLiteral("open ") + QString::fromStdString(b.string()));
    type(QStringLiteral("set info.title TYPED"));
    ASSERT_EQ(cw->waiting_lines(), 2U);
    box->done(QMessageBox::Ok);
    ASSERT_TRUE(kelvara::testing::wait_until([&] { return cw->waiting_lines() == 0 && !cw->input_locked(); }));
    EXPECT_EQ(win->document().file().value_or(QString()), QString::fromStdString(b.string()));
    EXPECT_EQ(win->document().project().info.title, "TYPED") << cw->log()->toPlainText().toStdString();
}

}  // namespace
}  // namespace kelvara::ui::command_line
