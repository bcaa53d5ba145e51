// Recording the window's own edits in the shared history: an edit is
// written as equivalent "gui" commands once it has settled over one tick
// (or at once when forced), never while the window fills or restores, and
// window actions are written after the pending edits.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "api/commands/commands.h"
#include "api/history/command_history.h"
#include "api/history/equivalent_commands.h"
#include "core/base/json.h"
#include "core/project/project_file.h"
#include "support/temp_dir.h"
#include "ui/command_line/command_window.h"
#include "ui/document/history_recorder.h"
#include "ui/main_window/main_window.h"
#include "ui_test_support.h"

namespace kelvara::ui::command_line {
namespace {

namespace history = api::command_history;
using main_window::MainWindow;

using Entry = ui::test::HistoryEntry;

class HistoryRecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        win = std::make_unique<MainWindow>();
        cw = win->command_window();
        ASSERT_NE(cw, nullptr);
        // An example project, as opening it leaves the window.
        const std::string text = testing::read_file(std::filesystem::path(KELVARA_TEST_DATA) / ".." / ".." / "examples" /
                                                    "soft_clay_pile.kelv");
        win->document().project_for_change() = core::project::from_dict(core::from_json(text));
        win->document().history().renew_base();
    }
    std::vector<Entry> entries() const {
        std::vector<Entry> out;
        for (const core::Value& v : history::read().records) {
            const core::Map& m = v.as_map();
            out.push_back({m.at("src").as_text(), m.at("cmd").as_text(), m.at("out").as_text(), m.at("ok").as_bool()});
        }
        return out;
    }
    const Entry edit{"gui", "set pile_head_above_ground 1.5", ""};

    testing::TempDir folder;
    testing::ScopedEnv settings{"KELVARA_SETTINGS_DIR", folder.str().c_str()};
    std::unique_ptr<MainWindow> win;
    CommandWindow* cw = nullptr;
};

TEST_F(HistoryRecordingTest, UnchangedProjectRecordsNothing) {
    cw->history_tick();
    cw->history_tick();
    win->document().history().sync(true);
    EXPECT_TRUE(entries().empty());
}

TEST_F(HistoryRecordingTest, EditIsRecordedOnceItSettledOverOneTick) {
    win->document().project_for_change().pile_head_above_ground = 1.5;
    cw->history_tick();
    cw->finish_history_job();
    EXPECT_TRUE(entries().empty());
    cw->history_tick();
    // Worked out off the window's thread; recorded once that is done,
    // through the event loop alone.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !entries().empty(); }, 30000));
    EXPECT_EQ(entries(), std::vector<Entry>{edit});
    cw->history_tick();
    cw->history_tick();
    cw->finish_history_job();
    EXPECT_EQ(entries().size(), 1u);
    // The window's own edit shows in its log as a GUI entry.
    EXPECT_TRUE(cw->log()->toPlainText().contains(QStringLiteral("] set pile_head_above_ground 1.5")));
}

TEST_F(HistoryRecordingTest, EditBeingWorkedOutIsRecordedBeforeLaterEventsAndOnClosing) {
    win->document().project_for_change().pile_head_above_ground = 1.5;
    cw->history_tick();
    cw->history_tick();  // settled: its commands are being worked out
    win->document().project_for_change().pile_head_above_ground = 2.5;
    win->document().history().record(QStringLiteral("save \"/tmp/a.kelv\""));
    // The save does not wait for the edits' commands: its record follows
    // theirs.
    EXPECT_TRUE(entries().empty());
    win->document().history().settle();
    EXPECT_EQ(entries(), (std::vector<Entry>{edit,
                                             {"gui", "set pile_head_above_ground 2.5", ""},
                                             {"gui", "save \"/tmp/a.kelv\"", ""}}));

    win->document().project_for_change().pile_head_above_ground = 3.5;
    cw->history_tick();
    cw->history_tick();
    win.reset();
    ASSERT_EQ(entries().size(), 4u);
    EXPECT_EQ(entries()[3].cmd, "set pile_head_above_ground 3.5");
}

TEST_F(HistoryRecordingTest, EditStillChangingAtEveryTickWaits) {
    for (int i = 1; i <= 4; ++i) {
        win->document().project_for_change().pile_head_above_ground = i;
        cw->history_tick();
    }
    cw->finish_history_job();
    EXPECT_TRUE(entries().empty());
    cw->history_tick();
    cw->finish_history_job();
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries()[0].cmd, "set pile_head_above_ground 4.0");
}

TEST_F(HistoryRecordingTest, EditRevertedBeforeItSettledRecordsNothing) {
    win->document().project_for_change().pile_head_above_ground = 1.5;
    cw->history_tick();
    win->document().project_for_change().pile_head_above_ground = 0.0;
    cw->history_tick();
    cw->history_tick();
    cw->finish_history_job();
    EXPECT_TRUE(entries().empty());
}

TEST_F(HistoryRecordingTest, ForcedSyncRecordsAtOnce) {
    win->document().project_for_change().pile_head_above_ground = 1.5;
    win->document().history().sync(true);
    EXPECT_EQ(entries(), std::vector<Entry>{edit});
}

TEST_F(HistoryRecordingTest, NothingIsRecordedWhileFillingOrRestoring) {
    win->document().project_for_change().pile_head_above_ground = 1.5;
    using Guard = document::ProjectDocument::Guard;
    for (const Guard::Kind guard : {Guard::filling, Guard::restoring}) {
        const Guard up(win->document(), guard);
        cw->history_tick();
        cw->history_tick();
        win->document().history().sync(true);
        cw->finish_history_job();
    }
    EXPECT_TRUE(entries().empty());
}

TEST_F(HistoryRecordingTest, ActionRecordsPendingEditsFirst) {
    win->document().project_for_change().pile_head_above_ground = 1.5;
    win->document().history().record(QStringLiteral("save \"/tmp/a.kelv\""));
    win->document().history().settle();
    EXPECT_EQ(entries(), (std::vector<Entry>{edit, {"gui", "save \"/tmp/a.kelv\"", ""}}));
    cw->history_tick();
    EXPECT_TRUE(cw->log()->toPlainText().endsWith(QStringLiteral("] save \"/tmp/a.kelv\"")));
    // The action renewed the baseline: nothing more to record.
    win->document().history().sync(true);
    EXPECT_EQ(entries().size(), 2u);
}

// A command typed while the commands of an edit before it are still being
// worked out runs at once, reads included; its records follow the edit's.
// A command that reads the history waits for them, the window serving on.
TEST_F(HistoryRecordingTest, ATypedCommandWaitsForNoEditStillBeingWorkedOut) {
    document::HistoryRecorder* recorder = win->document().history().recorder();
    ASSERT_NE(recorder, nullptr);
    ui::test::Gate gate;
    recorder->set_commands_of([&gate](const core::Project& a, const core::Project& b) {
        gate.wait();
        return api::equivalent_commands(a, b, api::dispatch_command);
    });
    const std::uint64_t waits = recorder->waits();
    win->document().project_for_change().pile_head_above_ground = 1.5;
    cw->history_tick();
    cw->history_tick();  // settled: its commands are held at the gate
    for (const char* line : {"set pile_head_above_ground 2.5", "get pile_head_above_ground"}) {
        cw->input()->setText(QString::fromLatin1(line));
        cw->enter_line();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !cw->reading(); }, 30000)) << line;
    }
    EXPECT_EQ(win->document().project().pile_head_above_ground, 2.5);
    EXPECT_EQ(recorder->waits(), waits);
    EXPECT_TRUE(entries().empty());
    // A command that reads the history waits for the edit, off the window's
    // thread (which the gate would otherwise hold for good), and the line
    // typed after it waits behind it.
    for (const char* line : {"history 4", "get pile_head_above_ground"}) {
        cw->input()->setText(QString::fromLatin1(line));
        cw->enter_line();
    }
    EXPECT_TRUE(cw->reading());
    EXPECT_EQ(cw->waiting_lines(), 1u);
    EXPECT_FALSE(cw->log()->toPlainText().contains(QStringLiteral("> history 4")));
    gate.open();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !cw->reading() && cw->waiting_lines() == 0; }, 30000));
    const std::vector<Entry> recorded = entries();
    ASSERT_GE(recorded.size(), 4u);
    EXPECT_EQ(std::vector<Entry>(recorded.begin(), recorded.begin() + 3),
              (std::vector<Entry>{edit,
                                  {"typed", "set pile_head_above_ground 2.5", "pile_head_above_ground = 2.5"},
                                  {"typed", "get pile_head_above_ground", "2.5"}}));
    EXPECT_EQ(recorded.back(), (Entry{"typed", "get pile_head_above_ground", "2.5"}));
    EXPECT_EQ(recorder->waits(), waits);
    // What it showed holds the edit, and the line after it answered after it.
    const QString log = cw->log()->toPlainText();
    const qsizetype shown = log.indexOf(QStringLiteral("> history 4"));
    ASSERT_GE(shown, 0);
    EXPECT_GT(log.indexOf(QStringLiteral("set pile_head_above_ground 1.5"), shown), shown);
    EXPECT_GT(log.lastIndexOf(QStringLiteral("> get pile_head_above_ground")), shown);
}

TEST_F(HistoryRecordingTest, ActionWithoutSyncLeavesTheEditOut) {
    win->document().project_for_change().pile_head_above_ground = 1.5;
    win->document().history().record(QStringLiteral("undo"), true, {}, false);
    win->document().history().sync(true);
    EXPECT_EQ(entries(), (std::vector<Entry>{{"gui", "undo", ""}}));
}

TEST_F(HistoryRecordingTest, ActionKeepsItsOutcomeAndOutput) {
    win->document().history().record(QStringLiteral("run"), false, QStringLiteral("0 of 2 load case(s) converged"));
    EXPECT_EQ(entries(), (std::vector<Entry>{{"gui", "run", "0 of 2 load case(s) converged", false}}));
}

TEST_F(HistoryRecordingTest, RenewedBaseIsNotRecordedAsAnEdit) {
    win->document().project_for_change().pile_head_above_ground = 1.5;
    win->document().history().renew_base();
    win->document().history().sync(true);
    EXPECT_TRUE(entries().empty());
}

TEST_F(HistoryRecordingTest, EditThatCannotBeReplayedExactlyIsMarked) {
    // No command spells an infinite number.
    win->document().project_for_change().options.convergence_tol = std::numeric_limits<double>::infinity();
    win->document().history().sync(true);
    const std::vector<Entry> got = entries();
    ASSERT_FALSE(got.empty());
    for (const Entry& e : got) {
        EXPECT_EQ(e.src, "gui");
        EXPECT_EQ(e.out, "could not be replayed exactly");
    }
}

TEST_F(HistoryRecordingTest, UnchangedNaNValueIsNotAnEdit) {
    win->document().project_for_change().extra.set("ratio", core::Value(std::numeric_limits<double>::quiet_NaN()));
    win->document().history().renew_base();
    cw->history_tick();
    cw->history_tick();
    win->document().history().sync(true);
    EXPECT_TRUE(entries().empty());
}

// While the project stands still no tick, forced sync or renewed baseline
// takes a snapshot of the whole project; reading it changes nothing.
TEST_F(HistoryRecordingTest, UnchangedProjectTakesNoSnapshot) {
    const std::uint64_t before = cw->history_snapshots();
    const document::ProjectDocument& doc = win->document();
    EXPECT_EQ(doc.project().pile_head_above_ground, 0.0);
    for (int i = 0; i < 3; ++i) cw->history_tick();
    win->document().history().sync(true);
    win->document().history().renew_base();
    EXPECT_EQ(cw->history_snapshots(), before);
    EXPECT_TRUE(entries().empty());
}

// Whichever way a change reaches the project, it is recorded once: also
// one written through a reference taken before the tick looked, which
// the modified mark that follows every change makes seen.
TEST_F(HistoryRecordingTest, EveryWayOfChangingIsRecordedOnce) {
    document::ProjectDocument& doc = win->document();
    core::Project& held = doc.project_for_change();
    cw->history_tick();
    cw->history_tick();
    held.pile_head_above_ground = 1.5;
    doc.set_modified(true);
    cw->history_tick();
    cw->history_tick();
    cw->finish_history_job();
    EXPECT_EQ(entries(), std::vector<Entry>{edit});

    doc.edit([](core::Project& p) { p.pile_head_above_ground = 2.5; });
    cw->history_tick();
    cw->history_tick();
    cw->finish_history_job();
    core::Project other = doc.project();
    other.pile_head_above_ground = 3.5;
    doc.replace(std::move(other));
    win->document().history().sync(true);
    cw->history_tick();
    cw->history_tick();
    cw->finish_history_job();
    EXPECT_EQ(entries(), (std::vector<Entry>{edit,
                                             {"gui", "set pile_head_above_ground 2.5", ""},
                                             {"gui", "set pile_head_above_ground 3.5", ""}}));
}

}  // namespace
}  // namespace kelvara::ui::command_line
