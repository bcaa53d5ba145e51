// A save onto a file another program changed on disk, asked for while the
// person types a line in the Command Line, through the window system a key
// per turn of the event loop: the "Save project" question waits for the
// person (a letter typed answers nothing, so the file on disk stays until
// they answer), the line arrives whole in the Command Line, and the
// keyboard stays there. Each door a save comes by from outside the
// window's own menu: an assistant's call, and the person's typed `save`
// with the next line typed on at once.
#include <filesystem>
#include <fstream>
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

struct Door {
    const char* name;
    // The person's own `save` line, entered just before the next one;
    // otherwise an assistant's call as the value begins.
    bool typed;
};

class SaveQuestionTyping : public ::testing::TestWithParam<Door> {
protected:
    std::string in_dir(const char* name) const { return dir.filePath(name).toStdString(); }

    QTemporaryDir dir;
    test::ScopedEnv root{"KELVARA_MCP_ROOT", dir.path().toUtf8()};
    test::ScopedEnv settings{"KELVARA_SETTINGS_DIR", dir.path().toUtf8()};
    main_window::MainWindow win;
};

QMessageBox* save_question() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box != nullptr && box->isVisible() && box->windowTitle() == QStringLiteral("Save project")) return box;
    }
    return nullptr;
}

TEST_P(SaveQuestionTyping, TheQuestionWaitsForThePersonAndTheLineArrivesWhole) {
    const Door& d = GetParam();
    const fs::path example = fs::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples" / "soft_clay_pile.kelv";
    fs::copy_file(example, in_dir("a.kelv"));
    ASSERT_TRUE(win.file_actions().open(QString::fromStdString(in_dir("a.kelv"))));
    // Another program writes the file after the window read it.
    std::ofstream(in_dir("a.kelv"), std::ios::app) << "\n\n";
    const std::string on_disk = kelvara::testing::read_file(in_dir("a.kelv"));
    win.show();
    win.frame().command_toggle->setChecked(true);
    command_line::CommandWindow* cw = win.command_window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(cw));
    ASSERT_TRUE(kelvara::testing::wait_until([cw] { return !cw->input_locked(); }));
    win.step_popups().close_all(true);
    cw->activateWindow();
    QApplication::setActiveWindow(cw);
    cw->input()->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(cw));
    // The person clicks in the line to type there.
    QTest::mouseClick(cw->windowHandle(), Qt::LeftButton, {}, cw->input()->mapTo(cw, cw->input()->rect().center()));
    ASSERT_EQ(QApplication::focusWidget(), cw->input());

    // The keys go to the window the window system gives them to, the
    // Command Line until a box takes the keyboard. The save comes as the
    // value begins (the typed `save` ends with its Return first), the
    // value, whose first letter is the question's Yes, is typed on as the
    // question comes up, and the person answers Yes once the line is typed.
    const QString command = d.typed ? QStringLiteral("save") : QString();
    const QString head = QStringLiteral("set info.client ");
    const QString line = head + QStringLiteral("Yarrow Bay");
    qsizetype typed_command = 0;
    qsizetype typed = 0;
    bool called = false;
    bool returned = false;
    std::optional<core::Value> reply;
    bool asked_when_typed = false;
    std::string file_when_typed;
    QString line_when_typed;
    QPointer<QWidget> keyboard = cw;
    QTimer keys;
    QObject::connect(&keys, &QTimer::timeout, [&] {
        if (QWidget* active = QApplication::activeWindow()) keyboard = active;
        // A box answered and gone leaves no window active off screen.
        if (!keyboard) keyboard = cw;
        if (typed_command < command.size()) {
            QTest::keyClick(keyboard->windowHandle(), command.at(typed_command++).toLatin1());
            return;
        }
        const bool at_call = d.typed ? typed == 0 : typed == head.size();
        if (at_call && !called) {
            called = true;
            QTimer::singleShot(0, &win, [&] {
                if (d.typed) {
                    QTest::keyClick(keyboard->windowHandle(), Qt::Key_Return);
                } else {
                    reply = live::run_window_tool(win.services(), "kelvara_project", {{"action", core::Value("save")}},
                                                  0, {dir.path().toStdString()});
                }
                returned = true;
            });
            return;
        }
        if (typed < line.size()) {
            // The rest once the question is up: it comes under the typing.
            if (at_call && save_question() == nullptr) return;
            QTest::keyClick(keyboard->windowHandle(), line.at(typed++).toLatin1());
            if (typed == line.size()) {
                asked_when_typed = save_question() != nullptr;
                file_when_typed = kelvara::testing::read_file(in_dir("a.kelv"));
                line_when_typed = cw->input()->text();
            }
            return;
        }
        if (QMessageBox* box = save_question()) box->button(QMessageBox::Yes)->click();
    });
    keys.start(0);
    const bool settled = kelvara::testing::wait_until(
        [&] { return returned && typed == line.size() && !runs::RunEndKeys::instance().pending(); });
    keys.stop();
    ASSERT_TRUE(settled) << d.name << ": typed " << typed << ", called " << called;
    EXPECT_TRUE(asked_when_typed) << d.name << ": the typing answered the question";
    EXPECT_TRUE(file_when_typed == on_disk) << d.name << ": the file was replaced before the person answered";
    EXPECT_TRUE(kelvara::testing::read_file(in_dir("a.kelv")) != on_disk) << d.name << ": the person's Yes saved nothing";
    if (reply) {
        EXPECT_TRUE(core::truthy((*reply)["ok"])) << d.name << ": " << core::to_json(*reply);
    }
    EXPECT_EQ(line_when_typed.toStdString(), line.toStdString()) << d.name;
    EXPECT_EQ(cw->input()->text().toStdString(), line.toStdString()) << d.name;
    EXPECT_EQ(win.document().project().info.client.find("arrow"), std::string::npos) << d.name;
    EXPECT_EQ(QApplication::focusWidget(), cw->input()) << d.name << ": the keyboard left the Command Line";
}

INSTANTIATE_TEST_SUITE_P(Doors, SaveQuestionTyping,
                         ::testing::Values(Door{"Assistant", false}, Door{"TypedSave", true}),
                         [](const ::testing::TestParamInfo<Door>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvara::ui
