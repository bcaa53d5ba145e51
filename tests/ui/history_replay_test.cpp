// The shared history rebuilds what the window holds: whatever mixes of
// panel edits, typed commands, undo and redo in the window and calls
// through its pipe a user makes, replaying the recorded history on the
// project as it was opened, in a headless session, gives the project the
// window saved, field by field. Each undo step of the window is one record
// and each call one record, whichever road it took.
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "api/history/command_history.h"
#include "api/session/session.h"
#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/project/project_file.h"
#include "core/project/same_saved.h"
#include "history_window_fixture.h"
#include "support/temp_dir.h"
#include "ui/command_line/command_window.h"
#include "ui/common/dialogs.h"
#include "ui/common/steps.h"
#include "ui/form_kit/data_table.h"
#include "ui/live/window_tools.h"
#include "ui/main_window/file_actions.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/loading/loading_panel.h"
#include "ui_test_support.h"

namespace kelvara::ui {
namespace {

namespace fs = std::filesystem;
namespace history = api::command_history;
using core::Map;
using core::Value;
using main_window::MainWindow;
using test::ScopedEnv;

// Stands for the user: boxes are declined.
class DecliningUser : public common::DialogHost {
public:
    int exec_dialog(QDialog&) override { return 0; }
    QMessageBox::StandardButton show_message(const common::MessageRequest&) override { return QMessageBox::No; }
};

class HistoryReplayTest : public test::HistoryWindowFixture<DecliningUser> {};

// Two clicks of Add Row with no tick between them are two undo steps: a
// replayed undo takes back one row, as the window's did.
TEST_F(HistoryReplayTest, EachUndoStepIsOneRecord) {
    const std::size_t cases = win.document().project().pile_head_loads.size();
    add_row();
    add_row();
    ASSERT_EQ(win.document().project().pile_head_loads.size(), cases + 2);
    pipe_command("undo");
    ASSERT_EQ(win.document().project().pile_head_loads.size(), cases + 1);
    EXPECT_EQ(recorded("gui").size(), 2u);
    EXPECT_EQ(replay_against_save(), std::vector<std::string>{});
}

// An undo, a redo or a save through the pipe, or typed, is one record.
TEST_F(HistoryReplayTest, ACallIsRecordedOnceWhicheverRoadItTook) {
    add_row();
    pipe_command("undo");
    pipe_command("redo");
    pipe("kelvara_project", {{"action", Value("save")}});
    // The file was written on the background worker.
    wait_for_input();
    typed(QStringLiteral("undo"));
    typed(QStringLiteral("redo"));
    typed(QStringLiteral("save"));
    EXPECT_EQ(recorded("mcp"), (std::vector<std::string>{"undo", "redo", "save"}));
    EXPECT_EQ(recorded("typed"), (std::vector<std::string>{"undo", "redo", "save"}));
    EXPECT_EQ(recorded("gui").size(), 1u);
    EXPECT_EQ(replay_against_save(), std::vector<std::string>{});
}

// Random mixes of the window's roads, from a fixed seed: the replay of the
// recorded history gives what the window saved.
TEST_F(HistoryReplayTest, RandomEditsReplayToTheWindowsSave) {
    std::mt19937 random(75);
    auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    auto number = [&random] { return QString::number(std::uniform_int_distribution<int>(1, 400)(random)); };
    const std::vector<std::function<void()>> kinds = {
        [&] { add_row(); },
        [&] { type_cell(pick(head()->rowCount()), 1, number()); },
        [&] { type_cell(pick(head()->rowCount()), 2, number()); },
        [&] { win.file_actions().undo(); },
        [&] { win.file_actions().redo(); },
        [&] { cw->history_tick(); },
        [&] {
            cw->history_tick();
            cw->history_tick();
        },
        [&] { typed(QStringLiteral("set options.n_increments ") + QString::number(39 + number().toInt())); },
        // A refused undo would stop the replay there as it failed here.
        [&] {
            if (!win.document().undo_stack().empty()) typed(QStringLiteral("undo"));
        },
        [&] {
            pipe("kelvara_model", {{"action", Value("edit")}, {"target", Value("loads")}, {"index", Value(1)},
                                   {"values", Value(Map{{"v1", Value(pick(300) + 1)}})}});
        },
        [&] {
            pipe("kelvara_model",
                 {{"action", Value("set")}, {"values", Value(Map{{"pile_head_above_ground", Value(0.1 * pick(20))}})}});
        },
        [&] {
            if (!win.document().undo_stack().empty()) pipe_command("undo");
        },
        [&] {
            if (!win.document().redo_stack().empty()) pipe_command("redo");
        },
        [&] { pipe("kelvara_project", {{"action", Value("save")}}); },
    };
    for (int round = 0; round < 40; ++round) kinds[static_cast<std::size_t>(pick(static_cast<int>(kinds.size())))]();
    EXPECT_EQ(replay_against_save(), std::vector<std::string>{});
}

}  // namespace
}  // namespace kelvara::ui
