// A run started from the Command Line (by F9 or a typed `run`) on a
// project with a load case that has no solution, and the next line typed
// at once through the window system, a key per turn of the event loop:
// across the run, its progress, the Results pop-up and the "Error" box it
// opens. Every key reaches the line, the box stays up until the user
// closes it, and the line runs once after the run; a typed run also
// writes the box's words in the log, where the user who typed on reads
// them.
#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "support/event_waits.h"
#include "support/temp_dir.h"
#include "support/typing_pause.h"
#include "ui/command_line/command_window.h"
#include "ui/document/project_document.h"
#include "ui/main_window/file_actions.h"
#include "ui/main_window/main_window.h"
#include "ui/runs/arriving_windows.h"
#include "ui/runs/background_worker.h"
#include "ui/runs/run_end_keys.h"

namespace kelvara::ui::command_line {
namespace {

namespace fs = std::filesystem;
using main_window::MainWindow;

// A key as the keyboard gives it: to the window that has the focus.
void type_key(int key, const QString& text = {}) {
    // The off-screen platform may leave no window active between two
    // showings; the keyboard stays with the last window that had it.
    // A window shown without activating is not given it by a desktop's
    // window manager (the off-screen platform activates every window).
    static QPointer<QWidget> last;
    if (QWidget* active = QApplication::activeWindow(); active != nullptr && !active->testAttribute(Qt::WA_ShowWithoutActivating))
        last = active;
    QWindow* at = last ? last->windowHandle() : QGuiApplication::focusWindow();
    ASSERT_NE(at, nullptr);
    if (text.isEmpty())
        QTest::keyClick(at, static_cast<Qt::Key>(key));
    else
        QTest::keyClick(at, text.at(0).toLatin1());
}

class TypingAfterARun : public ::testing::TestWithParam<bool> {};

TEST_P(TypingAfterARun, TheNextLineTypedAtOnceReachesTheLineWhole) {
    const bool by_f9 = GetParam();
    const testing::TypingPaceOfThisBuild pace;
    testing::TempDir folder;
    testing::ScopedEnv settings{"KELVARA_SETTINGS_DIR", folder.str().c_str()};
    MainWindow win;
    const fs::path example = fs::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples" / "soft_clay_pile.kelv";
    const fs::path copy = fs::path(folder.str()) / "soft.kelv";
    fs::copy_file(example, copy);
    ASSERT_TRUE(win.file_actions().open(QString::fromStdString(copy.string())));
    win.show();
    win.frame().command_toggle->setChecked(true);
    CommandWindow* cw = win.command_window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(cw));
    ASSERT_TRUE(kelvara::testing::wait_until([cw] { return !cw->input_locked(); }));
    cw->activateWindow();
    QApplication::setActiveWindow(cw);
    cw->input()->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(cw));
    cw->input()->setText(QStringLiteral("set pile_head_loads[1].v1 50000"));
    QTest::keyClick(cw->input(), Qt::Key_Return);
    ASSERT_EQ(win.document().project().pile_head_loads.at(0).v1, 50000.0);

    const QString next = QStringLiteral("set info.job_number 'J-10C'\r");
    qsizetype typed = 0;
    bool error_seen = false;
    bool line_took_keys_under_box = false;
    bool ran_under_box = false;
    QString error_text;
    bool error_up_when_typed = false;
    QStringList closed;
    // The next line is typed from the moment the run begins.
    bool begun = false;
    QObject::connect(&runs::RunWatch::instance(), &runs::RunWatch::running_changed, &win,
                     [&begun](bool running) { begun = begun || running; });
    QTimer keys;
    QObject::connect(&keys, &QTimer::timeout, [&] {
        if (!begun) return;
        auto* box = qobject_cast<QMessageBox*>(runs::ArrivingWindows::modal_box());
        if (box != nullptr && box->isVisible() && box->windowTitle() == QStringLiteral("Error")) {
            error_seen = true;
            error_text = box->text();
            // The box is modal to the user: the line waits for it.
            ran_under_box = ran_under_box || win.document().project().info.job_number == "J-10C";
        }
        // Half the line while the run lasts, the rest once its box is up.
        const bool box_up = box != nullptr && box->isVisible() && box->windowTitle() == QStringLiteral("Error");
        if (typed < next.size() && (typed < next.size() / 2 || box_up)) {
            const QChar c = next.at(typed++);
            if (c == QLatin1Char('\r'))
                type_key(Qt::Key_Return);
            else
                type_key(0, QString(c));
            // What the user sees: the letter typed as the box is up is in
            // the line.
            if (box_up && c != QLatin1Char('\r') && cw->input()->text().endsWith(c)) line_took_keys_under_box = true;
            if (typed == next.size()) error_up_when_typed = box != nullptr && box->isVisible();
            return;
        }
        // The whole line is typed: the user reads the boxes and closes them.
        if (typed == next.size() && box != nullptr && box->isVisible()) {
            closed << box->windowTitle();
            box->done(QMessageBox::Ok);
        }
    });
    keys.start(0);
    if (by_f9) {
        type_key(Qt::Key_F9);
    } else {
        for (const QChar c : QStringLiteral("run")) type_key(0, QString(c));
        type_key(Qt::Key_Return);
    }
    const bool settled = kelvara::testing::wait_until([&] {
        return typed == next.size() && runs::ArrivingWindows::modal_box() == nullptr && cw->waiting_lines() == 0 &&
               !runs::RunEndKeys::instance().pending();
    });
    keys.stop();
    const QWidget* modal = runs::ArrivingWindows::modal_box();
    ASSERT_TRUE(settled) << "typed " << typed << " of " << next.size() << ", box "
                         << (modal != nullptr ? modal->windowTitle().toStdString() : "none") << ", lines waiting "
                         << cw->waiting_lines() << ", keys kept " << runs::RunEndKeys::instance().pending() << "\n"
                         << cw->log()->toPlainText().toStdString();
    ASSERT_TRUE(error_seen) << "the run raised no Error box";
    EXPECT_TRUE(error_up_when_typed) << "a typed key closed the box unread";
    EXPECT_TRUE(line_took_keys_under_box) << "the letters typed as the box was up did not reach the line";
    EXPECT_FALSE(ran_under_box) << "the line ran while the box was up";
    EXPECT_EQ(closed.value(0), QStringLiteral("Error")) << closed.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(win.document().project().info.job_number, "J-10C") << cw->input()->text().toStdString() << " | "
                                                               << closed.join(QStringLiteral(", ")).toStdString();
    // The line ran once, whole, and nothing else.
    const QString log = cw->log()->toPlainText();
    EXPECT_EQ(log.count(QStringLiteral("> set info.job_number 'J-10C'")), 1) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("> set")), 2) << log.toStdString();
    EXPECT_EQ(cw->input()->text(), QString());
    if (by_f9) return;
    // Every line of the box's words, in order, after the typed run's echo.
    qsizetype at = log.indexOf(QStringLiteral("> run"));
    ASSERT_GE(at, 0) << log.toStdString();
    at = log.indexOf(QStringLiteral("Error: "), at);
    ASSERT_GE(at, 0) << log.toStdString();
    for (const QString& line : error_text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        at = log.indexOf(line, at);
        ASSERT_GE(at, 0) << line.toStdString() << "\n" << log.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, TypingAfterARun, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "ByF9" : "ByRun"; });

}  // namespace
}  // namespace kelvara::ui::command_line
