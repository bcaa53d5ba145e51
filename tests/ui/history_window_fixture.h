// The window on a copy of the soft-clay example, with the shared history
// recorded from its opening on: what the history tests drive (the Loading
// step's head table, the Command Line, calls through the pipe) and how they
// compare a replay of the history with the window's save.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "api/history/command_history.h"
#include "api/session/session.h"
#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/project/project_file.h"
#include "core/project/same_saved.h"
#include "support/event_waits.h"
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

namespace kelvara::ui::test {

// The paths at which two project maps differ, with both values.
inline void fields_apart(const core::Value& a, const core::Value& b, const std::string& path,
                         std::vector<std::string>& out) {
    if (a.is_map() && b.is_map()) {
        for (const auto& [key, value] : a.as_map()) {
            const core::Value* other = b.as_map().get(key);
            if (other == nullptr)
                out.push_back(path + "." + key + " missing from the save");
            else
                fields_apart(value, *other, path + "." + key, out);
        }
        for (const auto& [key, value] : b.as_map())
            if (a.as_map().get(key) == nullptr) out.push_back(path + "." + key + " missing from the replay");
        return;
    }
    if (a.is_list() && b.is_list() && a.as_list().size() == b.as_list().size()) {
        for (std::size_t i = 0; i < a.as_list().size(); ++i)
            fields_apart(a.as_list()[i], b.as_list()[i], path + "[" + std::to_string(i + 1) + "]", out);
        return;
    }
    if (!core::project::same_saved(a, b, core::project::Alike::by_value))
        out.push_back(path + ": replay " + core::repr(a) + ", save " + core::repr(b));
}

// `User` answers the window's dialogs and boxes in the user's stead.
template <class User>
class HistoryWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        const fs::path example =
            fs::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples" / "soft_clay_pile.kelv";
        fs::copy_file(example, start_file());
        fs::copy_file(example, window_file());
        ASSERT_TRUE(win.file_actions().open(QString::fromStdString(window_file())));
        cw = win.command_window();
        ASSERT_NE(cw, nullptr);
        // The file was read on the background worker.
        wait_for_input();
        ASSERT_FALSE(cw->input_locked());
        first = api::command_history::read().records.size() + 1;
    }

    std::string start_file() const { return dir.filePath("start.kelv").toStdString(); }
    std::string window_file() const { return dir.filePath("project.kelv").toStdString(); }

    panels::loading::LoadingPanel& loading() {
        return dynamic_cast<panels::loading::LoadingPanel&>(win.panel(common::Step::loading));
    }
    QTableWidget* head() { return loading().head_table()->table(); }
    void add_row() { loading().head_table()->action_button(QStringLiteral("Add Row"))->click(); }
    void type_cell(int row, int col, const QString& text) { head()->item(row, col)->setText(text); }
    // A user types once a run on the background worker (an open, a save)
    // has let the command line go.
    void wait_for_input() {
        ASSERT_TRUE(kelvara::testing::wait_until([this] { return !cw->input_locked(); }));
    }
    void typed(const QString& line) {
        cw->input()->setText(line);
        cw->enter_line();
    }
    // A call as an assistant's server started in the test's folder hands it.
    core::Value pipe(const std::string& tool, const core::Map& args = {}) {
        return live::run_window_tool(win.services(), tool, args, 0, {dir.path().toStdString()});
    }
    core::Value pipe_command(const std::string& command) {
        return pipe("kelvara_command", {{"command", core::Value(command)}});
    }

    // The window's save, then the recorded history replayed from the project
    // as opened: the fields where they differ.
    std::vector<std::string> replay_against_save() {
        EXPECT_TRUE(win.file_actions().save(QString()));
        cw->finish_history_job();
        const core::Value saved = core::from_json(kelvara::testing::read_file(window_file()));
        const std::size_t last = api::command_history::read().records.size();
        api::Session s;
        EXPECT_TRUE(s.command("open \"" + start_file() + "\"").ok);
        const api::Reply r = s.command("replay " + std::to_string(first) + "-" + std::to_string(last));
        EXPECT_TRUE(r.ok) << r.text;
        std::vector<std::string> out;
        fields_apart(core::Value(core::project::to_dict(s.project())), saved, "", out);
        return out;
    }
    // The commands recorded since the opening that came from `source`.
    std::vector<std::string> recorded(const std::string& source) const {
        std::vector<std::string> out;
        const core::List records = api::command_history::read().records;
        for (std::size_t i = first - 1; i < records.size(); ++i)
            if (records[i]["src"].as_text() == source) out.push_back(records[i]["cmd"].as_text());
        return out;
    }

    QTemporaryDir dir;
    ScopedEnv root{"KELVARA_MCP_ROOT", dir.path().toUtf8()};
    ScopedEnv settings{"KELVARA_SETTINGS_DIR", dir.path().toUtf8()};
    User user;
    common::ScopedDialogHost scoped{user};
    main_window::MainWindow win;
    command_line::CommandWindow* cw = nullptr;
    std::size_t first = 0;
};

}  // namespace kelvara::ui::test
