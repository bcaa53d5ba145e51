// The document's history recorder on its own, without a window: a fault in
// working out an edit's commands leaves a trace in the history and a line in
// the log, and a panel edit made while a command holds the window (a run
// through the pipe) is recorded as the user's, never taken into the
// command's baseline.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "api/commands/commands.h"
#include "api/history/command_history.h"
#include "api/session/session.h"
#include "core/base/json.h"
#include "core/base/log.h"
#include "core/base/numtext.h"
#include "core/project/project_file.h"
#include "core/project/same_saved.h"
#include "support/temp_dir.h"
#include "support/time_bounds.h"
#include "ui/document/history_recorder.h"
#include "ui/document/project_document.h"
#include "ui_test_support.h"

namespace kelvara::ui::document {
namespace {

namespace history = api::command_history;
using Entry = ui::test::HistoryEntry;
using ui::test::Gate;

class HistoryRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string text = testing::read_file(std::filesystem::path(KELVARA_TEST_DATA) / ".." / ".." / "examples" /
                                                    "soft_clay_pile.kelv");
        doc.replace(core::project::from_dict(core::from_json(text)));
        doc.history().start_recording();
        ASSERT_NE(recorder(), nullptr);
    }
    HistoryRecorder* recorder() { return doc.history().recorder(); }
    std::vector<Entry> entries() const {
        std::vector<Entry> out;
        for (const core::Value& v : history::read().records) {
            const core::Map& m = v.as_map();
            out.push_back({m.at("src").as_text(), m.at("cmd").as_text(), m.at("out").as_text(), m.at("ok").as_bool()});
        }
        return out;
    }
    // A panel's edit: an undo step, the change, the modified mark.
    void panel_edit(double head) {
        doc.edit([head](core::Project& p) { p.pile_head_above_ground = head; });
    }

    testing::TempDir folder;
    testing::ScopedEnv settings{"KELVARA_SETTINGS_DIR", folder.str().c_str()};
    ProjectDocument doc;
};

// Keeps the log lines written while it lives.
class RecorderLog {
public:
    RecorderLog() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64)), previous_(core::log::threshold()) {
        sink_->set_pattern("%l %n: %v");
        core::log::configure_root({sink_}, spdlog::level::info);
    }
    ~RecorderLog() { core::log::configure_root({}, previous_); }
    std::vector<std::string> lines() const { return sink_->last_formatted(); }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
    spdlog::level::level_enum previous_;
};

TEST_F(HistoryRecorderTest, AFaultInWorkingOutTheCommandsIsLoggedAndLeavesATrace) {
    const RecorderLog log;
    recorder()->set_commands_of([](const core::Project&, const core::Project&) -> api::EquivalentCommands {
        throw std::runtime_error("scratch session refused the level table");
    });
    for (const bool now : {true, false}) {
        SCOPED_TRACE(now ? "forced" : "on the worker");
        panel_edit(now ? 1.5 : 2.5);
        if (now)
            doc.history().sync(true);
        else
            doc.history().hand_off();
        recorder()->finish();
    }
    const Entry trace{"gui", HISTORY_UNWRITABLE_EDIT, std::string(history::NOT_EXACT_OUTPUT)};
    EXPECT_EQ(entries(), (std::vector<Entry>{trace, trace}));
    const std::vector<std::string> lines = log.lines();
    const auto said = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("error kelvara.ui.document: ", 0) == 0 &&
               line.find("scratch session refused the level table") != std::string::npos;
    });
    EXPECT_EQ(said, 2);
}

// An edit's records are written by the worker that worked them out: those
// of an edit of every level of a large load test are thousands of lines. A
// window action recorded behind the edit is written by the window's thread
// only once the edit's records are.
TEST_F(HistoryRecorderTest, AnEditsRecordsAreWrittenOffTheWindowsThreadAndWhatFollowsBehindThem) {
    std::vector<std::string> commands;
    // Comments, which no one command stands for: recorded as they are.
    for (int i = 1; i <= 2000; ++i) commands.push_back("# step " + std::to_string(i));
    Gate gate;
    recorder()->set_commands_of([&commands, &gate](const core::Project&, const core::Project&) {
        gate.wait();
        return api::EquivalentCommands{commands, true};
    });
    panel_edit(1.5);
    doc.history().hand_off();
    doc.history().record(QStringLiteral("save a.kelv"));
    // The worker starts once the window's thread is back in its event loop;
    // held at the gate, it cannot yet say that it is done.
    QCoreApplication::processEvents();
    gate.open();
    // No event of the window's thread is served from here on.
    std::vector<Entry> written;
    const auto give_up = std::chrono::steady_clock::now() + kelvara::testing::HANG_BOUND;
    while (written.size() < commands.size() && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        written = entries();
    }
    ASSERT_EQ(written.size(), commands.size());
    EXPECT_EQ(written.front(), (Entry{"gui", commands.front(), ""}));
    EXPECT_EQ(written.back(), (Entry{"gui", commands.back(), ""}));
    recorder()->finish();
    written = entries();
    ASSERT_EQ(written.size(), commands.size() + 1);
    EXPECT_EQ(written.back(), (Entry{"gui", "save a.kelv", ""}));
}

TEST_F(HistoryRecorderTest, PanelEditsWhileACommandHoldsTheWindowAreRecordedAsTheUsers) {
    // The call's start hands the pending edits on; a run holds the window,
    // which answers keys meanwhile: the user types a value, and the ticks
    // that pass record nothing while the call lasts.
    doc.history().hand_off();
    std::vector<history::HeldRecord> records;
    {
        const HistoryChannel::CommandScope running(doc.history());
        panel_edit(1.5);
        doc.history().sync(false);
        doc.history().sync(false);
        records.push_back({"run", "mcp", true, "1 of 1 load case(s) converged"});
    }
    doc.history().record_after(records);
    doc.history().renew_base();
    recorder()->finish();
    EXPECT_EQ(entries(), (std::vector<Entry>{{"mcp", "run", "1 of 1 load case(s) converged"},
                                             {"gui", "set pile_head_above_ground 1.5", ""}}));
    // Recorded once: the baseline holds it now.
    doc.history().sync(true);
    EXPECT_EQ(entries().size(), 2u);
}

// A call that changed nothing (a value set to what it was) leaves the
// project as its newest undo step holds it, so that the edit typed during
// the next call takes no step of its own: it is the user's all the same.
TEST_F(HistoryRecorderTest, AnEditTypedAfterACallThatChangedNothingIsRecorded) {
    const auto call_set = [this](double head) {
        doc.history().hand_off();
        {
            const HistoryChannel::CommandScope running(doc.history());
            const ProjectDocument::OutsideChange outside(doc);
            panel_edit(head);
        }
        doc.history().record_after({{"set pile_head_above_ground " + core::repr(head), "mcp", true, ""}});
        doc.history().renew_base();
    };
    call_set(3.0);
    call_set(3.0);
    doc.history().hand_off();
    {
        const HistoryChannel::CommandScope running(doc.history());
        doc.edit([](core::Project& p) { p.pile_head_loads.front().v1 = 7.5; });
        doc.history().sync(false);
    }
    doc.history().record_after({{"status", "mcp", true, ""}});
    doc.history().renew_base();
    recorder()->finish();
    EXPECT_EQ(entries(), (std::vector<Entry>{{"mcp", "set pile_head_above_ground 3.0", ""},
                                             {"mcp", "set pile_head_above_ground 3.0", ""},
                                             {"mcp", "status", ""},
                                             {"gui", "set pile_head_loads[1].v1 7.5", ""}}));
}

TEST_F(HistoryRecorderTest, TheCommandsOwnChangeIsNotRecordedAgain) {
    doc.history().hand_off();
    {
        const HistoryChannel::CommandScope running(doc.history());
        const ProjectDocument::OutsideChange outside(doc);
        panel_edit(2.0);  // as the command session writes it
    }
    doc.history().record_after({{"set pile_head_above_ground 2", "mcp", true, ""}});
    doc.history().renew_base();
    doc.history().sync(true);
    EXPECT_EQ(entries(), (std::vector<Entry>{{"mcp", "set pile_head_above_ground 2", ""}}));
}

// One undo step that changes several collections, adds, inserts or deletes
// items among other changes included, is one record, so that a replayed
// undo takes back all of it, as the window's does.
struct StepCase {
    const char* what;
    std::function<void(core::Project&)> edit;
};

TEST_F(HistoryRecorderTest, AnUndoStepOfSeveralCollectionsReplaysAsOneUndoStep) {
    auto level = [](double x, double y) {
        core::LoadTestLevel l;
        l.x = x;
        l.y = y;
        return l;
    };
    const std::vector<StepCase> cases = {
        {"sets in three places",
         [](core::Project& p) {
             p.pile_head_above_ground = 1.5;
             p.pile_head_loads.front().v1 = 7.0;
             p.soils.front().gamma_unsat += 1.0;
         }},
        {"a load added and a value set",
         [](core::Project& p) {
             p.pile_head_loads.push_back(p.pile_head_loads.back());
             p.pile_head_loads.back().v1 = 75.0;
             p.pile_head_above_ground = 1.5;
         }},
        {"a load deleted and a soil changed",
         [](core::Project& p) {
             p.pile_head_loads.erase(p.pile_head_loads.begin() + 1);
             p.soils.front().gamma_unsat += 1.0;
         }},
        {"items added to two collections",
         [](core::Project& p) {
             p.pile_head_loads.push_back(p.pile_head_loads.front());
             p.output_depths.push_back(core::CurvePoint{});
             p.output_depths.back().x = 4.0;
         }},
        {"a soil inserted first, its layer moved on, and a load changed",
         [](core::Project& p) {
             p.soils.insert(p.soils.begin(), p.soils.front());
             p.soils.front().name = "Crust";
             p.layers.front().soil_idx = 1;
             p.pile_head_loads.front().v1 = 7.0;
         }},
        {"a load-test level added and a section renamed",
         [&level](core::Project& p) {
             p.load_test.points.push_back(level(10.0, 0.002));
             p.sections.front().name = "Pipe 2";
         }},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(history::path());
        const core::Project start = as_snapshot(doc.project());
        doc.edit(c.edit);
        doc.history().sync(true);
        const std::vector<Entry> recorded = entries();
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_EQ(recorded[0].out, "");
        api::Session replay{core::Project(start)};
        ASSERT_TRUE(replay.command(recorded[0].cmd).ok) << recorded[0].cmd;
        EXPECT_TRUE(core::project::same_saved(as_snapshot(replay.project()), as_snapshot(doc.project())))
            << recorded[0].cmd;
        ASSERT_TRUE(replay.command("undo").ok);
        EXPECT_TRUE(core::project::same_saved(as_snapshot(replay.project()), start));
    }
}

// An undo, and a window action (a save), after an edit whose commands are
// still being worked out: neither waits for them, and the history holds
// them in the order they came once they are written. Edits a step pop-up
// held before the action are the action's past: its Cancel no longer takes
// them out of the history.
TEST_F(HistoryRecorderTest, AnUndoOrAnActionWaitsForNoEditStillBeingWorkedOut) {
    struct Case {
        const char* what;
        bool in_popup;
        std::vector<Entry> expected;
    };
    const Entry first{"gui", "set pile_head_above_ground 1.5", ""};
    const Entry second{"gui", "set pile_head_above_ground 2.5", ""};
    const Entry undo{"gui", "undo", ""};
    const Entry save{"gui", "save a.kelv", ""};
    const std::vector<Case> cases = {
        {"beside the main window", false, {first, second, undo, save}},
        {"in a step pop-up, cancelled after the save", true, {first, second, undo, save}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(history::path());
        Gate gate;
        recorder()->set_commands_of([&gate](const core::Project& a, const core::Project& b) {
            gate.wait();
            return api::equivalent_commands(a, b, api::dispatch_command);
        });
        const std::uint64_t waits = recorder()->waits();
        const core::Project opened = doc.project();
        const std::vector<core::Project> undo_steps = doc.undo_stack();
        const std::vector<core::Project> redo_steps = doc.redo_stack();
        if (c.in_popup) doc.history().popup_opened();
        panel_edit(1.5);
        doc.history().hand_off();  // its commands now on the worker, held at the gate
        panel_edit(2.5);
        // As the window's Undo does it.
        doc.history().sync_behind();
        {
            const ProjectDocument::Guard restoring(doc, ProjectDocument::Guard::restoring);
            doc.replace(*doc.take_undo_step());
        }
        doc.history().record(QStringLiteral("undo"), true, {}, false);
        doc.history().record(QStringLiteral("save a.kelv"));
        EXPECT_EQ(recorder()->waits(), waits);
        EXPECT_TRUE(entries().empty());
        if (c.in_popup) {
            {
                const ProjectDocument::Guard restoring(doc, ProjectDocument::Guard::restoring);
                doc.replace(opened);
            }
            doc.set_history(undo_steps, redo_steps);
            doc.history().popup_cancelled();
        }
        gate.open();
        recorder()->finish();
        EXPECT_EQ(entries(), c.expected);
        recorder()->set_commands_of([](const core::Project& a, const core::Project& b) {
            return api::equivalent_commands(a, b, api::dispatch_command);
        });
        {
            const ProjectDocument::Guard restoring(doc, ProjectDocument::Guard::restoring);
            doc.replace(opened);
        }
        doc.set_history(undo_steps, redo_steps);
        doc.history().renew_base();
    }
}

// A step pop-up's edits, each an undo step of its own, and how it closes.
struct PopupCase {
    const char* what;
    bool cancel;
    bool call_meanwhile;  // an assistant's call while it is open
    std::vector<Entry> expected;
};

TEST_F(HistoryRecorderTest, APopupsCancelLeavesTheHistoryAsIfItHadNeverOpened) {
    const Entry first{"gui", "set pile_head_above_ground 1.5", ""};
    const Entry second{"gui", "set pile_head_above_ground 2.5", ""};
    const Entry call{"mcp", "status", ""};
    const std::vector<PopupCase> cases = {
        {"Cancel", true, false, {}},
        {"OK", false, false, {first, second}},
        {"a call, then OK", false, true, {first, call, second}},
        {"a call, then Cancel", true, true, {call}},
    };
    for (const PopupCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(history::path());
        const core::Project opened = doc.project();
        const std::vector<core::Project> undo = doc.undo_stack();
        const std::vector<core::Project> redo = doc.redo_stack();
        doc.history().popup_opened();
        panel_edit(1.5);
        doc.history().sync(false);
        doc.history().sync(false);  // settled: still held while it is open
        if (c.call_meanwhile) {
            doc.history().hand_off();
            doc.history().record_after({{"status", "mcp", true, ""}});
            doc.history().renew_base();
        }
        panel_edit(2.5);
        if (c.cancel) {
            // As the pop-up puts back the project and its undo steps.
            {
                const ProjectDocument::Guard restoring(doc, ProjectDocument::Guard::restoring);
                doc.replace(opened);
            }
            doc.set_history(undo, redo);
            doc.history().popup_cancelled();
        } else {
            doc.history().popup_kept();
        }
        doc.history().sync(false);
        doc.history().sync(false);
        recorder()->finish();
        EXPECT_EQ(entries(), c.expected);
    }
}

// A pop-up closed with OK while an assistant's call holds the window (a run
// through the pipe, the window answering keys): the edit typed during the
// call is the user's, recorded once, after the call; the one made before
// it stays before it. Taken in at the OK as well, it was written twice,
// and a replay lost the call's results to the second copy.
TEST_F(HistoryRecorderTest, APopupKeptWhileACallHoldsTheWindowRecordsEachEditOnce) {
    doc.history().popup_opened();
    panel_edit(1.5);
    doc.history().sync(false);
    doc.history().sync(false);
    doc.history().hand_off();
    {
        const HistoryChannel::CommandScope running(doc.history());
        panel_edit(2.5);
        doc.history().popup_kept();
        doc.history().sync(false);
    }
    doc.history().record_after({{"run", "mcp", true, "1 of 1 load case(s) converged"}});
    doc.history().renew_base();
    doc.history().sync(true);
    recorder()->finish();
    EXPECT_EQ(entries(), (std::vector<Entry>{{"gui", "set pile_head_above_ground 1.5", ""},
                                             {"mcp", "run", "1 of 1 load case(s) converged"},
                                             {"gui", "set pile_head_above_ground 2.5", ""}}));
}

// Random mixes, from several fixed seeds, of what reaches the document as
// the window makes it: panel edits, ticks, undo and redo, step pop-ups
// closed with OK or Cancel (OK also while a call holds the window), calls
// that change the project and calls that hold the window while a value is
// typed. Replaying the history from the
// project as it started, in a headless session, gives the document's
// project; a replayed undo takes back what the document's did.
TEST_F(HistoryRecorderTest, RandomInterleavingsReplayToTheDocument) {
    for (const unsigned seed : {5u, 41u, 86u, 89u, 134u, 172u, 187u, 1999u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Each seed starts as a project just opened: no undo steps.
        std::filesystem::remove(history::path());
        doc.clear_history();
        const core::Project start = as_snapshot(doc.project());
        std::mt19937 random(seed);
        auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        auto value = [&pick] { return 0.5 * (1 + pick(40)); };
        HistoryChannel& history = doc.history();
        // The panels make no edit that changes nothing: a value typed again
        // as it was is not written.
        auto edit_load = [&] {
            const double v = value();
            doc.edit([&](core::Project& p) {
                core::PileHeadLoad& load =
                    p.pile_head_loads[static_cast<std::size_t>(pick(static_cast<int>(p.pile_head_loads.size())))];
                load.v1 = load.v1 == v ? v + 100.0 : v;
            });
        };
        auto add_load = [&] { doc.edit([](core::Project& p) { p.pile_head_loads.push_back(p.pile_head_loads.back()); }); };
        // One undo step that adds a load and sets a value elsewhere.
        auto add_and_set = [&] {
            const double v = value();
            doc.edit([v](core::Project& p) {
                p.pile_head_loads.push_back(p.pile_head_loads.front());
                p.soils.front().gamma_unsat = 15.0 + v;
            });
        };
        auto tick = [&] { history.sync(false); };
        // As the window's Undo and Redo do it.
        auto step = [&](bool back) {
            if ((back ? doc.undo_stack() : doc.redo_stack()).empty()) return;
            history.sync_behind();
            const core::Project to = back ? *doc.take_undo_step() : *doc.take_redo_step();
            {
                const ProjectDocument::Guard restoring(doc, ProjectDocument::Guard::restoring);
                doc.replace(to);
            }
            doc.set_modified(true);
            history.record(back ? QStringLiteral("undo") : QStringLiteral("redo"), true, {}, false);
        };
        // An assistant's call that sets a value, as the window runs it.
        auto call_set = [&] {
            const double v = value();
            history.hand_off();
            {
                const HistoryChannel::CommandScope running(history);
                const ProjectDocument::OutsideChange outside(doc);
                doc.edit([v](core::Project& p) { p.pile_head_above_ground = v; });
            }
            history.record_after({{"set pile_head_above_ground " + core::repr(v), "mcp", true, ""}});
            history.renew_base();
        };
        // A call that holds the window (a run, a question it asks) while the
        // user types a value.
        auto held_call = [&] {
            history.hand_off();
            {
                const HistoryChannel::CommandScope running(history);
                edit_load();
                tick();
            }
            history.record_after({{"status", "mcp", true, ""}});
            history.renew_base();
        };
        const std::vector<std::function<void()>> own = {edit_load, edit_load, add_load, tick, [&] {
                                                            tick();
                                                            tick();
                                                        }};
        auto popup = [&] {
            const core::Project opened = doc.project();
            const std::vector<core::Project> undo = doc.undo_stack();
            const std::vector<core::Project> redo = doc.redo_stack();
            history.popup_opened();
            for (int n = pick(4); n > 0; --n) {
                if (pick(5) == 0) {
                    held_call();
                } else {
                    own[static_cast<std::size_t>(pick(static_cast<int>(own.size())))]();
                }
            }
            if (pick(2) == 0) {
                history.popup_kept();
                return;
            }
            if (pick(3) == 0) {
                // OK pressed while a call holds the window, after a last edit.
                history.hand_off();
                {
                    const HistoryChannel::CommandScope running(history);
                    edit_load();
                    history.popup_kept();
                    tick();
                }
                history.record_after({{"status", "mcp", true, ""}});
                history.renew_base();
                return;
            }
            {
                const ProjectDocument::Guard restoring(doc, ProjectDocument::Guard::restoring);
                doc.replace(opened);
            }
            doc.set_history(undo, redo);
            history.popup_cancelled();
        };
        const std::vector<std::function<void()>> kinds = {
            edit_load, edit_load, add_load, add_and_set, tick, [&] { step(true); }, [&] { step(false); },
            call_set, held_call, popup};
        for (int round = 0; round < 40; ++round) kinds[static_cast<std::size_t>(pick(static_cast<int>(kinds.size())))]();
        history.sync(true);  // as a save does
        recorder()->finish();

        api::Session replay{core::Project(start)};
        for (const core::Value& v : history::read().records) {
            const std::string command = v["cmd"].as_text();
            const api::Reply r = replay.command(command);
            ASSERT_TRUE(r.ok) << command << ": " << r.text;
            ASSERT_EQ(v["out"].as_text(), "") << command;
        }
        EXPECT_TRUE(core::project::same_saved(as_snapshot(replay.project()), as_snapshot(doc.project())));

        EXPECT_EQ(replay.undo_count(), doc.undo_stack().size());
    }
}

}  // namespace
}  // namespace kelvara::ui::document
