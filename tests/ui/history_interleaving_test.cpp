// The shared history under every interleaving of what the user does in the
// window and what calls through its pipe do meanwhile: a value typed while
// a call holds the window (its question open) is recorded, a step pop-up's
// Cancel leaves the history as if it had never opened, and for several
// seeds a random mix of both with panel edits, undo, redo, typed commands
// and calls of every kind replays, from the project as opened, to what the
// window saved, field by field.
#include <filesystem>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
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
#include "ui/main_window/step_popup.h"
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

// Stands for the user: a question about the file on disk is answered Yes
// (after doing what the test asks meanwhile, the box open), any other No.
class HoldingUser : public common::DialogHost {
public:
    int exec_dialog(QDialog&) override { return 0; }
    QMessageBox::StandardButton show_message(const common::MessageRequest& request) override {
        if (request.kind != common::MessageKind::Question) return QMessageBox::Ok;
        if (request.title != QLatin1String("Save project")) return QMessageBox::No;
        if (while_asked) {
            const std::function<void()> act = std::move(while_asked);
            while_asked = nullptr;
            act();
        }
        return QMessageBox::Yes;
    }
    std::function<void()> while_asked;
};

class HistoryInterleaving : public test::HistoryWindowFixture<HoldingUser> {
protected:
    void SetUp() override {
        HistoryWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        cw->history_timer()->stop();  // the test ticks
    }

    main_window::StepPanelPopup& popup() {
        return dynamic_cast<main_window::StepPanelPopup&>(*win.step_popups().popup(common::Step::loading));
    }
    // A save through the pipe that asks the user first, the file having
    // changed on disk: the call holds the window while the box is open.
    void held_save(std::function<void()> meanwhile) {
        kelvara::testing::write_file(window_file(), kelvara::testing::read_file(window_file()) + "\n");
        user.while_asked = std::move(meanwhile);
        pipe("kelvara_project", {{"action", Value("save")}});
        EXPECT_FALSE(user.while_asked) << "the call asked no question";
    }
    void click(QDialogButtonBox::StandardButton which) {
        QTest::mouseClick(popup().button_box()->button(which), Qt::LeftButton);
    }
};

// The value typed while the call's question is open reaches the save, and
// so the history: the replay ends with it.
TEST_F(HistoryInterleaving, AValueTypedWhileACallHoldsTheWindowIsRecorded) {
    held_save([this] { type_cell(0, 1, QStringLiteral("43.7023")); });
    EXPECT_EQ(recorded("mcp"), std::vector<std::string>{"save"});
    EXPECT_EQ(recorded("gui").size(), 1u);
    EXPECT_EQ(replay_against_save(), std::vector<std::string>{});
}

// A Cancel puts back the project and its undo steps: nothing of the pop-up
// is recorded, and a window undo after it replays as the window's did.
TEST_F(HistoryInterleaving, APopupsCancelLeavesNoTraceInTheHistory) {
    add_row();
    cw->history_tick();
    cw->history_tick();
    const std::size_t gui_before = [&] {
        cw->finish_history_job();
        return recorded("gui").size();
    }();
    popup().open_popup();
    type_cell(0, 1, QStringLiteral("77"));
    add_row();
    cw->history_tick();
    cw->history_tick();
    click(QDialogButtonBox::Cancel);
    ASSERT_FALSE(popup().isVisible());
    cw->history_tick();
    cw->history_tick();
    cw->finish_history_job();
    EXPECT_EQ(recorded("gui").size(), gui_before);
    win.file_actions().undo();
    EXPECT_EQ(replay_against_save(), std::vector<std::string>{});
}

// A Cancel after a call served while the pop-up was open: the pop-up's
// edits are not recorded, nor is their revert, and the call is, its change
// kept where Cancel keeps it in the project, its undo step without the
// pop-up's edits.
struct CallInPopup {
    const char* what;
    std::string tool;
    Map args;
    bool changes;  // the call changes the project, which Cancel leaves
};

void PrintTo(const CallInPopup& c, std::ostream* os) { *os << c.what; }

class HistoryCancelAfterCall : public HistoryInterleaving, public ::testing::WithParamInterface<CallInPopup> {};

TEST_P(HistoryCancelAfterCall, RecordsOnlyTheCall) {
    const CallInPopup& c = GetParam();
    add_row();
    cw->history_tick();
    cw->history_tick();
    cw->finish_history_job();
    const std::vector<std::string> gui_before = recorded("gui");
    const double head = win.document().project().pile_head_above_ground;
    popup().open_popup();
    type_cell(0, 1, QStringLiteral("77"));
    cw->history_tick();
    cw->history_tick();
    pipe(c.tool, c.args);
    type_cell(1, 1, QStringLiteral("88"));
    cw->history_tick();
    cw->history_tick();
    ASSERT_EQ(win.document().project().pile_head_loads[1].v1, 88.0) << "the pop-up's edits reach the project";
    click(QDialogButtonBox::Cancel);
    ASSERT_FALSE(popup().isVisible());
    cw->history_tick();
    cw->history_tick();
    cw->finish_history_job();
    EXPECT_EQ(recorded("gui"), gui_before);
    EXPECT_EQ(recorded("mcp").size(), 1u);
    EXPECT_EQ(win.document().project().pile_head_above_ground, c.changes ? 2.5 : head);
    // The window's undo steps are those of before the pop-up and the call's:
    // an undo takes back the call's change, or the row added before, as its
    // replay does.
    win.file_actions().undo();
    EXPECT_EQ(replay_against_save(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Calls, HistoryCancelAfterCall,
    ::testing::Values(CallInPopup{"reads", "kelvara_status", {}, false},
                      CallInPopup{"sets",
                                  "kelvara_model",
                                  {{"action", Value("set")},
                                   {"values", Value(Map{{"pile_head_above_ground", Value(2.5)}})}},
                                  true}),
    [](const ::testing::TestParamInfo<CallInPopup>& info) { return std::string(info.param.what); });

// An edit made in a pop-up before an assistant's run that comes while the
// pop-up is open, kept with OK: one record of the edit, before the run, so
// that a replay keeps the run's results for the reads after it.
TEST_F(HistoryInterleaving, APopupsEditBeforeACallsRunIsRecordedOnceBeforeIt) {
    popup().open_popup();
    type_cell(0, 1, QStringLiteral("77"));
    cw->history_tick();
    cw->history_tick();
    const Value ran = pipe("kelvara_run", {});
    ASSERT_TRUE(core::truthy(*ran.get("ok"))) << core::to_json(ran);
    click(QDialogButtonBox::Ok);
    ASSERT_FALSE(popup().isVisible());
    cw->history_tick();
    cw->history_tick();
    const Value read = pipe("kelvara_results", {});
    ASSERT_TRUE(core::truthy(*read.get("ok"))) << core::to_json(read);
    cw->history_tick();
    cw->finish_history_job();
    std::vector<std::string> order;
    const core::List records = history::read().records;
    for (std::size_t i = first - 1; i < records.size(); ++i)
        order.push_back(records[i]["src"].as_text() + ": " + records[i]["cmd"].as_text());
    ASSERT_EQ(order.size(), 3u) << ::testing::PrintToString(order);
    EXPECT_EQ(order[0].rfind("gui: ", 0), 0u) << order[0];
    EXPECT_EQ(order[1].rfind("mcp: run", 0), 0u) << order[1];
    EXPECT_EQ(order[2].rfind("mcp: results", 0), 0u) << order[2];
    EXPECT_EQ(replay_against_save(), std::vector<std::string>{});
}

// Random mixes, from several fixed seeds, of panel edits, pop-ups closed
// with OK or Cancel, undo and redo, typed commands and calls of every kind,
// some of them holding the window while a value is typed.
TEST_F(HistoryInterleaving, RandomInterleavingsReplayToTheWindowsSave) {
    for (const unsigned seed : {3u, 17u, 86u, 2024u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ASSERT_TRUE(win.file_actions().open(QString::fromStdString(window_file())));
        kelvara::testing::write_file(start_file(), kelvara::testing::read_file(window_file()));
        first = history::read().records.size() + 1;
        std::mt19937 random(seed);
        auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        auto number = [&random] { return QString::number(std::uniform_int_distribution<int>(1, 400)(random)); };
        auto cell = [&] { type_cell(pick(head()->rowCount()), 1 + pick(2), number()); };
        // What may happen while a pop-up is open: its own edits and ticks,
        // and calls that read, save or set a value it does not show, after
        // which it closes with OK or Cancel alike.
        const std::vector<std::function<void()>> own = {
            [&] { add_row(); },
            cell,
            cell,
            [&] { cw->history_tick(); },
            [&] {
                cw->history_tick();
                cw->history_tick();
            },
        };
        const std::vector<std::function<void()>> calls = {
            [&] { pipe("kelvara_status"); },
            [&] {
                pipe("kelvara_model", {{"action", Value("set")},
                                       {"values", Value(Map{{"pile_head_above_ground", Value(0.1 * pick(20))}})}});
            },
            [&] { pipe("kelvara_project", {{"action", Value("save")}}); },
            [&] { held_save(cell); },
        };
        const std::vector<std::function<void()>> kinds = {
            [&] { add_row(); },
            cell,
            cell,
            [&] { win.file_actions().undo(); },
            [&] { win.file_actions().redo(); },
            [&] { cw->history_tick(); },
            [&] {
                cw->history_tick();
                cw->history_tick();
            },
            // A count a run accepts (at least 40): a refused run would end
            // the replay there.
            [&] { typed(QStringLiteral("set options.n_increments ") + QString::number(40 + pick(361))); },
            [&] {
                if (!win.document().undo_stack().empty()) typed(QStringLiteral("undo"));
            },
            [&] {
                pipe("kelvara_model", {{"action", Value("edit")}, {"target", Value("loads")}, {"index", Value(1)},
                                       {"values", Value(Map{{"v1", Value(pick(300) + 1)}})}});
            },
            [&] {
                pipe("kelvara_model", {{"action", Value("set")},
                                       {"values", Value(Map{{"pile_head_above_ground", Value(0.1 * pick(20))}})}});
            },
            [&] {
                if (!win.document().undo_stack().empty()) pipe_command("undo");
            },
            [&] {
                if (!win.document().redo_stack().empty()) pipe_command("redo");
            },
            [&] { pipe("kelvara_project", {{"action", Value("save")}}); },
            [&] { pipe("kelvara_run"); },
            [&] { held_save(cell); },
            [&] {
                popup().open_popup();
                for (int n = pick(4); n > 0; --n) {
                    if (pick(4) == 0) {
                        calls[static_cast<std::size_t>(pick(static_cast<int>(calls.size())))]();
                    } else {
                        own[static_cast<std::size_t>(pick(static_cast<int>(own.size())))]();
                    }
                }
                click(pick(2) == 0 ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
                ASSERT_FALSE(popup().isVisible());
            },
            [&] {
                popup().open_popup();
                cell();
                click(QDialogButtonBox::Cancel);
            },
        };
        for (int round = 0; round < 30; ++round) kinds[static_cast<std::size_t>(pick(static_cast<int>(kinds.size())))]();
        EXPECT_EQ(replay_against_save(), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace kelvara::ui
