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
#include "ui/command_line/command_window.h"
#include "ui/common/dialogs.h"
#include "ui/common/steps.h"
#include "ui/form_kit/data_table.h"
#include "ui/live/window_tools.h"
#include "ui/main_window/file_actions.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/loading/loading_panel.h"
#include "support/temp_dir.h"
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

// The paths at which two project maps differ, with both values.
void differences(const Value& a, const Value& b, const std::string& path, std::vector<std::string>& out) {
    if (a.is_map() && b.is_map()) {
        for (const auto& [key, value] : a.as_map()) {
            const Value* other = b.as_map().get(key);
            if (other == nullptr)
                out.push_back(path + "." + key + " missing from the save");
            else
                differences(value, *other, path + "." + key, out);
        }
        for (const auto& [key, value] : b.as_map())
            if (a.as_map().get(key) == nullptr) out.push_back(path + "." + key + " missing from the replay");
        return;
    }
    if (a.is_list() && b.is_list() && a.as_list().size() == b.as_list().size()) {
        for (std::size_t i = 0; i < a.as_list().size(); ++i)
            differences(a.as_list()[i], b.as_list()[i], path + "[" + std::to_string(i + 1) + "]", out);
        return;
    }
    if (!core::project::same_saved(a, b, core::project::Alike::by_value)) out.push_back(path + ": replay " + core::repr(a) + ", save " + core::repr(b));
}

class HistoryReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path example =
            fs::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples" / "soft_clay_pile.kelv";
        fs::copy_file(example, start_file());
        fs::copy_file(example, window_file());
        ASSERT_TRUE(win.file_actions().open(QString::fromStdString(window_file())));
        cw = win.command_window();
        ASSERT_NE(cw, nullptr);
        first = history::read().records.size() + 1;
    }

    std::string start_file() const { return dir.filePath("start.kelv").toStdString(); }
    std::string window_file() const { return dir.filePath("project.kelv").toStdString(); }

    panels::loading::LoadingPanel& loading() {
        return dynamic_cast<panels::loading::LoadingPanel&>(win.panel(common::Step::loading));
    }
    QTableWidget* head() { return loading().head_table()->table(); }
    void add_row() { loading().head_table()->action_button(QStringLiteral("Add Row"))->click(); }
    void type_cell(int row, int col, const QString& text) { head()->item(row, col)->setText(text); }
    void typed(const QString& line) {
        cw->input()->setText(line);
        cw->enter_line();
    }
    Value pipe(const std::string& tool, const Map& args) { return live::run_window_tool(win.services(), tool, args, 0); }
    Value pipe_command(const std::string& command) {
        return pipe("kelvara_command", {{"command", Value(command)}});
    }

    // The window's save, then the recorded history replayed from the project
    // as opened: the fields where they differ.
    std::vector<std::string> replay_against_save() {
        EXPECT_TRUE(win.file_actions().save(QString()));
        cw->finish_history_job();
        const Value saved = core::from_json(kelvara::testing::read_file(window_file()));
        const std::size_t last = history::read().records.size();
        api::Session s;
        EXPECT_TRUE(s.command("open \"" + start_file() + "\"").ok);
        const api::Reply r = s.command("replay " + std::to_string(first) + "-" + std::to_string(last));
        EXPECT_TRUE(r.ok) << r.text;
        std::vector<std::string> out;
        differences(Value(core::project::to_dict(s.project())), saved, "", out);
        return out;
    }
    std::vector<std::string> recorded(const std::string& source) const {
        std::vector<std::string> out;
        const core::List records = history::read().records;
        for (std::size_t i = first - 1; i < records.size(); ++i)
            if (records[i]["src"].as_text() == source) out.push_back(records[i]["cmd"].as_text());
        return out;
    }

    QTemporaryDir dir;
    ScopedEnv root{"KELVARA_MCP_ROOT", dir.path().toUtf8()};
    ScopedEnv settings{"KELVARA_SETTINGS_DIR", dir.path().toUtf8()};
    DecliningUser user;
    common::ScopedDialogHost scoped{user};
    MainWindow win;
    command_line::CommandWindow* cw = nullptr;
    std::size_t first = 0;
};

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
        [&] { win.undo(); },
        [&] { win.redo(); },
        [&] { cw->history_tick(); },
        [&] {
            cw->history_tick();
            cw->history_tick();
        },
        [&] { typed(QStringLiteral("set options.n_increments ") + number()); },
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
