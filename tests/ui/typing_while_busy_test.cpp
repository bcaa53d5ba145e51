// Keys typed through the window system, a key per turn of the event loop,
// across the start and the end of each kind of busy work: a run behind the
// window, work cut into pieces on the window's thread (an export), either
// with its progress dialog brought to the front as a window manager may.
// The line arrives whole in the widget it was typed at, runs once, and no
// typed key cancels the work.
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "support/event_waits.h"
#include "support/temp_dir.h"
#include "ui/command_line/command_window.h"
#include "ui/document/project_document.h"
#include "ui/main_window/file_actions.h"
#include "ui/main_window/main_window.h"
#include "ui/runs/background_worker.h"
#include "ui/runs/run_end_keys.h"

namespace kelvara::ui::runs {
namespace {

using main_window::MainWindow;

// The window the window system sends the keys to: the one the user
// typed in, until a window manager brings another to the front.
QPointer<QWidget> keyboard;

// One key as the keyboard gives it.
void type_key(QChar c) {
    ASSERT_TRUE(keyboard) << "no window has the keyboard";
    QWindow* at = keyboard->windowHandle();
    if (c == QLatin1Char('\r'))
        QTest::keyClick(at, Qt::Key_Return);
    else
        QTest::keyClick(at, c.toLatin1());
}

QProgressDialog* progress_shown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<QProgressDialog*>(w); p != nullptr && p->isVisible()) return p;
    return nullptr;
}

// What is typed: `before` while the window is idle, `during` while the
// work lasts (after its progress dialog came up, when asked), `after`
// once it is over.
struct Typing {
    QString before;
    QString during;
    QString after;
};

enum class Work { behind, in_pieces };


struct Case {
    const char* what;
    Work work;
    bool with_dialog;  // typed on once the progress dialog is up and in front
    Typing typing;
};

class TypingWhileBusy : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        win = std::make_unique<MainWindow>();
        win->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    }

    // Types c.typing at the widget that has the focus, across the work.
    // Returns false when the work was cancelled.
    bool type_across(const Case& c) {
        QPointer<QWidget> typing_in = keyboard;
        for (const QChar ch : c.typing.before) type_key(ch);
        qsizetype next = 0;
        std::atomic<bool> typed{false};
        // A key per call, once the dialog is up and in front when asked.
        const auto type_on = [&] {
            if (c.with_dialog) {
                QProgressDialog* dialog = progress_shown();
                if (dialog == nullptr) return;
                if (keyboard != dialog) {
                    keyboard = dialog;
                    QApplication::setActiveWindow(dialog);
                }
            }
            if (next < c.typing.during.size()) type_key(c.typing.during[next++]);
            if (next == c.typing.during.size()) typed = true;
        };
        try {
            if (c.work == Work::behind) {
                run_in_background(win.get(), QStringLiteral("Run Analysis"),
                                  [&typed] {
                                      while (!typed.load()) std::this_thread::yield();
                                  },
                                  [&](QProgressDialog*) { type_on(); });
            } else {
                run_here_in_pieces(win.get(), QStringLiteral("Export DOCX"),
                                   [&](const std::function<void()>& between) {
                                       while (!typed.load()) {
                                           between();
                                           type_on();
                                       }
                                   });
            }
        } catch (const Cancelled&) {
            return false;
        }
        // The dialog closed: the window manager gives the keyboard back.
        keyboard = typing_in;
        QApplication::setActiveWindow(keyboard);
        for (const QChar ch : c.typing.after) type_key(ch);
        return true;
    }

    testing::TempDir folder;
    testing::ScopedEnv settings{"KELVARA_SETTINGS_DIR", folder.str().c_str()};
    std::unique_ptr<MainWindow> win;
};

const QString JOB = QStringLiteral("set info.job_number 'J-10C while busy'");

TEST_P(TypingWhileBusy, ALineTypedInTheCommandLineArrivesWholeAndRunsOnce) {
    const Case& c = GetParam();
    win->frame().command_toggle->setChecked(true);
    command_line::CommandWindow* cw = win->command_window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(cw));
    cw->activateWindow();
    QApplication::setActiveWindow(cw);
    cw->input()->setFocus();
    keyboard = cw;
    const int commands = win->document().history().command_number();

    EXPECT_TRUE(type_across(c)) << c.what << ": a typed key cancelled the work";
    ASSERT_TRUE(kelvara::testing::wait_until([&] { return cw->waiting_lines() == 0 && !RunEndKeys::instance().pending(); })) << c.what;
    EXPECT_EQ(win->document().project().info.job_number, "J-10C while busy") << c.what;
    EXPECT_EQ(win->document().history().command_number(), commands + 1) << c.what << ": one line runs";
    EXPECT_EQ(cw->input()->text(), QString()) << c.what << ": " << cw->input()->text().toStdString();
}

TEST_P(TypingWhileBusy, TextTypedInADialogsFieldsArrivesWhole) {
    const Case& c = GetParam();
    QDialog dialog(win.get());
    auto* lay = new QVBoxLayout(&dialog);
    auto* line = new QLineEdit;
    auto* notes = new QPlainTextEdit;
    lay->addWidget(line);
    lay->addWidget(notes);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    QApplication::setActiveWindow(&dialog);
    keyboard = &dialog;
    for (QWidget* field : {static_cast<QWidget*>(line), static_cast<QWidget*>(notes)}) {
        field->setFocus();
        Case typed = c;
        // The line has no Return: it would be the dialog's.
        const auto plain = [](QString s) { return s.remove(QLatin1Char('\r')); };
        typed.typing = {plain(c.typing.before), plain(c.typing.during), plain(c.typing.after)};
        EXPECT_TRUE(type_across(typed)) << c.what << ": a typed key cancelled the work";
        ASSERT_TRUE(kelvara::testing::wait_until([] { return !RunEndKeys::instance().pending(); })) << c.what;
    }
    const QString whole = c.typing.before + c.typing.during + c.typing.after;
    const QString expected = QString(whole).remove(QLatin1Char('\r'));
    EXPECT_EQ(line->text(), expected) << c.what;
    EXPECT_EQ(notes->toPlainText(), expected) << c.what;
    EXPECT_TRUE(dialog.isVisible()) << c.what;
}

// The line cut at each place the work may begin and end: its head before,
// its Return during or after.
std::vector<Case> cases() {
    std::vector<Case> out;
    const qsizetype head = 6;  // "set in"
    const qsizetype tail = JOB.size() - 5;
    const Typing cuts[] = {
        {{}, JOB + QStringLiteral("\r"), {}},
        {JOB.left(head), JOB.mid(head) + QStringLiteral("\r"), {}},
        {JOB.left(head), JOB.mid(head, tail - head), JOB.mid(tail) + QStringLiteral("\r")},
        {{}, JOB.left(tail), JOB.mid(tail) + QStringLiteral("\r")},
    };
    const char* const names[] = {"whole line in the work", "head before, rest in the work",
                                 "head before, middle in the work, tail after", "line begun in the work, ended after"};
    for (const Work work : {Work::behind, Work::in_pieces})
        for (const bool dialog : {false, true})
            for (int i = 0; i < 4; ++i) out.push_back({names[i], work, dialog, cuts[i]});
    return out;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
    const Case& c = info.param;
    return std::string(c.work == Work::behind ? "Behind" : "InPieces") + (c.with_dialog ? "WithDialog" : "") + "_" +
           std::to_string(info.index % 4);
}

INSTANTIATE_TEST_SUITE_P(Cuts, TypingWhileBusy, ::testing::ValuesIn(cases()), case_name);

}  // namespace
}  // namespace kelvara::ui::runs
