// An assistant's call that raises the "Unsaved changes" question while
// the person types a line in the Command Line, through the window system a
// key per turn of the event loop: the question waits for the person (the
// typing answers nothing, so nothing is saved), the line arrives whole in
// the Command Line, and no window of the call's takes the keyboard. Each
// project action that asks: new and open.
#include <filesystem>
#include <optional>
#include <string>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/base/json.h"
#include "core/base/value.h"
#include "support/event_waits.h"
#include "support/temp_dir.h"
#include "ui/command_line/command_window.h"
#include "ui/common/steps.h"
#include "ui/live/window_tools.h"
#include "ui/main_window/file_actions.h"
#include "ui/main_window/main_window.h"
#include "ui/runs/run_end_keys.h"
#include "ui_test_support.h"

namespace kelvara::ui {
namespace {

namespace fs = std::filesystem;

struct Action {
    const char* name;
    const char* action;
    bool with_path;  // opens the second copy
};

class AssistantQuestionTyping : public ::testing::TestWithParam<Action> {
protected:
    std::string in_dir(const char* name) const { return dir.filePath(name).toStdString(); }
    core::Value pipe(const std::string& tool, const core::Map& args) {
        return live::run_window_tool(win.services(), tool, args, 0, {dir.path().toStdString()});
    }

    QTemporaryDir dir;
    test::ScopedEnv root{"KELVARA_MCP_ROOT", dir.path().toUtf8()};
    test::ScopedEnv settings{"KELVARA_SETTINGS_DIR", dir.path().toUtf8()};
    main_window::MainWindow win;
};

QMessageBox* unsaved_question() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box != nullptr && box->isVisible() && box->windowTitle() == QStringLiteral("Unsaved changes")) return box;
    }
    return nullptr;
}

TEST_P(AssistantQuestionTyping, TheQuestionWaitsForThePersonAndTheLineArrivesWhole) {
    const Action& a = GetParam();
    const fs::path example = fs::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples" / "soft_clay_pile.kelv";
    fs::copy_file(example, in_dir("a.kelv"));
    fs::copy_file(example, in_dir("b.kelv"));
    const std::string on_disk = kelvara::testing::read_file(in_dir("a.kelv"));
    ASSERT_TRUE(win.file_actions().open(QString::fromStdString(in_dir("a.kelv"))));
    win.show();
    win.frame().command_toggle->setChecked(true);
    command_line::CommandWindow* cw = win.command_window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(cw));
    ASSERT_TRUE(kelvara::testing::wait_until([cw] { return !cw->input_locked(); }));
    win.step_popups().close_all(true);
    // The assistant's edit leaves the project modified.
    ASSERT_TRUE(core::truthy(pipe("kelvara_command", {{"command", core::Value("set info.company 'By the assistant'")}})["ok"]));
    ASSERT_TRUE(win.document().modified());
    cw->activateWindow();
    QApplication::setActiveWindow(cw);
    cw->input()->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(cw));

    // The keys go to the window the window system gives them to, the
    // Command Line until a box takes the keyboard; the call comes as the
    // value begins, the value is typed on as its question comes up, and
    // the person answers Discard once the line is typed.
    const QString head = QStringLiteral("set info.job_number ");
    const QString line = head + QStringLiteral("MNOPQRSTUVWXYZ");
    core::Map args{{"action", core::Value(a.action)}};
    if (a.with_path) args["path"] = core::Value(in_dir("b.kelv"));
    qsizetype typed = 0;
    bool called = false;
    std::optional<core::Value> reply;
    bool asked_when_typed = false;
    QString line_when_typed;
    QPointer<QWidget> keyboard = cw;
    QTimer keys;
    QObject::connect(&keys, &QTimer::timeout, [&] {
        if (QWidget* active = QApplication::activeWindow()) keyboard = active;
        if (typed == head.size() && !called) {
            called = true;
            QTimer::singleShot(0, &win, [&] { reply = pipe("kelvara_project", args); });
            return;
        }
        if (typed < line.size()) {
            // The rest once the question is up: it comes under the typing.
            if (!keyboard || (typed == head.size() && unsaved_question() == nullptr)) return;
            QTest::keyClick(keyboard->windowHandle(), line.at(typed++).toLatin1());
            if (typed == line.size()) {
                asked_when_typed = unsaved_question() != nullptr;
                line_when_typed = cw->input()->text();
            }
            return;
        }
        if (QMessageBox* box = unsaved_question()) box->button(QMessageBox::Discard)->click();
    });
    keys.start(0);
    const bool settled = kelvara::testing::wait_until(
        [&] { return reply.has_value() && typed == line.size() && !runs::RunEndKeys::instance().pending(); });
    keys.stop();
    ASSERT_TRUE(settled) << a.name << ": typed " << typed << ", called " << called;
    EXPECT_TRUE(asked_when_typed) << a.name << ": the typing answered the question";
    EXPECT_EQ(kelvara::testing::read_file(in_dir("a.kelv")), on_disk) << a.name << ": the typing saved the project";
    EXPECT_EQ(line_when_typed, line) << a.name;
    EXPECT_EQ(cw->input()->text(), line) << a.name;
    EXPECT_TRUE(core::truthy((*reply)["ok"])) << a.name << ": " << core::to_json(*reply);
    EXPECT_NE(win.document().project().info.company, "By the assistant") << a.name << ": no project replaced it";
    EXPECT_NE(win.document().project().info.job_number, "MNOPQRSTUVWXYZ") << a.name;
    EXPECT_EQ(win.document().project().info.title.find("OPQ"), std::string::npos) << a.name;
    EXPECT_FALSE(win.step_popups().popup(common::Step::project)->isVisible())
        << a.name << ": a pop-up took the keyboard from the Command Line";
}

INSTANTIATE_TEST_SUITE_P(Actions, AssistantQuestionTyping,
                         ::testing::Values(Action{"New", "new", false}, Action{"Open", "open", true}),
                         [](const ::testing::TestParamInfo<Action>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvara::ui
