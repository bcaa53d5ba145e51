// The whole way through the window: on the special-analyses example every
// card of the Loading step is ticked, each card's settings dialog is opened
// by its button and set by typing, F9 runs the conventional analysis and the
// chain, and the stored results equal those the console keeps after
// `open <example>`, `set` of the same values and `run`, sent as commands.
#include <QAction>
#include <QCheckBox>
#include <gtest/gtest.h>

#include "api/session/session.h"
#include "api/session/session_analysis.h"
#include "core/base/json.h"
#include "core/batch/batch.h"
#include "run_action_support.h"
#include "runs_test_host.h"
#include "special_end_to_end.h"
#include "ui/dialogs/special_settings/settings_values.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/loading/loading_panel.h"

namespace kelvara::ui::dialogs::test {
namespace {

const std::string EXAMPLE = KELVARA_RESOURCES "/../examples/special_analyses.kelv";

// Runs every settings dialog as the typing of its card says and presses
// its OK; every other dialog goes to the run tests' host.
class TypingHost : public runs::testing_support::RecordingHost {
public:
    int exec_dialog(QDialog& dialog) override {
        auto* settings = dynamic_cast<SpecialSettingsDialog*>(&dialog);
        if (settings == nullptr) return RecordingHost::exec_dialog(dialog);
        opened.push_back(settings->windowTitle());
        typed_dialogs().at(at++).type(*settings);
        QTest::mouseClick(settings->ok_button(), Qt::LeftButton);
        return settings->result();
    }
    std::size_t at = 0;
    std::vector<QString> opened;
};

// The entries of a record (as `get` gives it) that differ from the other,
// as one `set` command.
std::string set_command(api::Session& now, api::Session& before, const std::string& record) {
    std::string command = "set";
    const core::Map changed = now.get(record).as_map();
    const core::Map original = before.get(record).as_map();
    for (const auto& [name, value] : changed) {
        const core::Value* was = original.get(name);
        if (was != nullptr && core::project::same_saved(*was, value, core::project::Alike::by_value)) continue;
        command += " " + record + "." + name + " " + core::to_json(value);
    }
    return command;
}

TEST(SpecialWindowEndToEnd, TickTypeAndF9GiveTheResultsOfTheConsolesCommands) {
    main_window::MainWindow win;
    win.document().replace(core::batch::load_project(EXAMPLE));
    win.document().clear_history();
    win.services().refill(false);
    TypingHost host;
    common::ScopedDialogHost scope(host);

    auto& loading = dynamic_cast<panels::loading::LoadingPanel&>(win.panel(common::Step::loading));
    ASSERT_EQ(loading.cards().size(), typed_dialogs().size());
    for (const panels::loading::SpecialCard& card : loading.cards()) {
        if (!card.box->isChecked()) card.box->click();
        ASSERT_TRUE(card.button->isEnabled());
        card.button->click();
    }
    EXPECT_EQ(host.opened,
              (std::vector<QString>{special_settings::VARLEN_TITLE, special_settings::PUSHOVER_TITLE,
                                    special_settings::BUCKLING_TITLE, special_settings::STIFFNESS_TITLE,
                                    special_settings::SHEAR_DEMAND_TITLE}));
    const core::SpecialAnalyses& sp = win.document().project().special;
    EXPECT_TRUE(sp.var_len_enabled && sp.pushover_enabled && sp.buckling_enabled && sp.stiffness_enabled &&
                sp.shear_demand_enabled);
    EXPECT_EQ(sp.var_len_count, 4);
    EXPECT_EQ(sp.sd_n_lengths, 4);

    QAction* f9 = kelvara::ui::test::f9_action(win);
    ASSERT_NE(f9, nullptr);
    f9->trigger();
    ASSERT_NE(win.document().load_cases(), nullptr);
    for (const auto& box : host.boxes) EXPECT_NE(box.title.right(7), QStringLiteral(" failed")) << box.text.toStdString();

    api::Session typed(win.document().project());
    api::Session example(core::batch::load_project(EXAMPLE));
    api::Session console;
    for (const std::string& command : {"open " + EXAMPLE, set_command(typed, example, "special"),
                                       set_command(typed, example, "options"), std::string("run")}) {
        const api::Reply reply = console.command(command);
        ASSERT_TRUE(reply.ok) << command << "\n" << reply.text;
    }
    EXPECT_EQ(console.project().special, win.document().project().special);

    const auto& shown = win.document().results().run.special;
    std::vector<std::string> keys;
    for (const auto& [key, value] : shown) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"topy_lc", "varlen", "stiffness", "pushover", "buckling",
                                              "sheardemand"}));
    EXPECT_EQ(core::to_json(api::detail::special_results_json(shown)),
              core::to_json(api::detail::special_results_json(console.results().special)));
}

}  // namespace
}  // namespace kelvara::ui::dialogs::test
