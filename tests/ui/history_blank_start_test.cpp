// A project begun in the blank window, as a new user begins one: typed into
// the step pop-ups and the tables, its units switched, File > New in
// between, and saved. The shared history replayed in a headless session
// from its own new project gives the window's save, field by field, and
// none of the window's edits is recorded as one a replay cannot repeat.
#include <filesystem>
#include <string>
#include <vector>

#include <QLineEdit>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "api/history/command_history.h"
#include "api/session/session.h"
#include "core/new_project/blank_project.h"
#include "core/project/project_file.h"
#include "core/project/same_saved.h"
#include "history_window_fixture.h"
#include "options_dialog_support.h"
#include "ui/main_window/step_popup.h"
#include "ui/panels/project_info/project_info_panel.h"

namespace kelvara::ui::main_window {
namespace {

namespace history = api::command_history;
using dialogs::options::OptionsDialog;
using testing_support::OptionsTest;

class BlankStartReplay : public OptionsTest {
protected:
    void SetUp() override {
        OptionsTest::SetUp();
        first = history::read().records.size() + 1;
    }

    StepPanelPopup& popup(common::Step step) {
        return dynamic_cast<StepPanelPopup&>(*win->step_popups().popup(step));
    }
    // Types the project's title in the Project Information pop-up and
    // closes it with OK.
    void type_title(const QString& title) {
        popup(common::Step::project).open_popup();
        test::settle();
        auto& panel = dynamic_cast<panels::ProjectInfoPanel&>(win->panel(common::Step::project));
        test::type_into(panel.title_edit(), title);
        test::click(popup(common::Step::project).button_box()->button(QDialogButtonBox::Ok));
        test::settle();
    }
    void type_head_cell(int row, int col, const QString& text) {
        auto& loading = dynamic_cast<panels::loading::LoadingPanel&>(win->panel(common::Step::loading));
        loading.head_table()->table()->item(row, col)->setText(text);
    }
    void switch_to_us(const std::vector<QString>& answers) {
        box_answers.assign(answers.begin(), answers.end());
        run([](OptionsDialog& d) {
            press(d, d.us_button());
            click_ok(d);
        });
    }

    // The window's save, then the history since the window started replayed
    // on a headless session's new project: the replay's reply and the fields
    // where the two differ.
    std::pair<api::Reply, std::vector<std::string>> replay_against_save() {
        const QString path = QString::fromStdString((home / "begun.kelv").string());
        EXPECT_TRUE(win->file_actions().save(path));
        win->command_window()->finish_history_job();
        const core::Value saved = core::from_json(kelvara::testing::read_file(path.toStdString()));
        const std::size_t last = history::read().records.size();
        api::Session replayed;
        api::Reply reply = replayed.command("replay " + std::to_string(first) + "-" + std::to_string(last));
        std::vector<std::string> apart;
        test::fields_apart(core::Value(core::project::to_dict(replayed.project())), saved, "", apart);
        return {std::move(reply), std::move(apart)};
    }

    kelvara::testing::TempDir home;
    test::ScopedEnv settings{"KELVARA_SETTINGS_DIR", home.str().c_str()};
    test::ScopedEnv root{"KELVARA_MCP_ROOT", home.str().c_str()};
    std::size_t first = 0;
};

// The window's project at start and after New is the project a console's
// `new` makes in that system, but for the blank mark that shows its numbers
// as empty fields.
TEST_F(BlankStartReplay, TheWindowsBlankProjectIsTheConsolesNewOne) {
    for (const char* units : {"SI", "US"}) {
        if (std::string(units) == "US") {
            const common::ScopedDialogHost scope(host);
            ASSERT_TRUE(win->file_actions().new_project(QStringLiteral("US")));
        }
        core::Project shown = win->document().project();
        EXPECT_TRUE(shown.is_blank_project) << units;
        shown.is_blank_project = false;
        api::Session console;
        ASSERT_TRUE(console.command(std::string("new ") + units).ok);
        EXPECT_TRUE(core::project::same_saved(shown, console.project())) << units;
        EXPECT_EQ(shown.sections.at(0).bottom, shown.sections.at(0).top) << units;
        EXPECT_EQ(static_cast<double>(shown.pile_total_length), 0.0) << units;
    }
}

TEST_F(BlankStartReplay, APopupEditATableCellUnitsAndNewReplayToTheSave) {
    type_title(QStringLiteral("Quay wall P1"));
    switch_to_us({});  // a blank project switches without asking
    type_head_cell(0, 1, QStringLiteral("45"));
    {
        const common::ScopedDialogHost scope(host);
        host.answers = {QMessageBox::Discard};
        ASSERT_TRUE(win->file_actions().new_project(QStringLiteral("SI")));
    }
    type_title(QStringLiteral("Second pier"));
    type_head_cell(0, 2, QStringLiteral("12"));
    switch_to_us({QStringLiteral("Convert values")});
    ASSERT_EQ(win->document().project().info.title, "Second pier");
    ASSERT_EQ(win->document().project().options.units, "US");

    const auto [reply, apart] = replay_against_save();
    EXPECT_TRUE(reply.ok) << reply.text;
    EXPECT_EQ(reply.text.find("Not replayed"), std::string::npos) << reply.text;
    EXPECT_EQ(apart, std::vector<std::string>{});
    for (const core::Value& record : history::read().records)
        EXPECT_EQ(record["out"].is_text() ? record["out"].as_text().find(history::NOT_EXACT_OUTPUT) : std::string::npos,
                  std::string::npos)
            << record["cmd"].as_text();
}

}  // namespace
}  // namespace kelvara::ui::main_window
