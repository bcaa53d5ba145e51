// A call through the window's pipe right after typed edits of a project
// with a load test: a call that does not read the history is answered
// without the window's thread working out, or waiting for, the commands of
// the edits typed before it, and the history then holds what a call that
// waits for them leaves: the edits, in order, and the call after them. A
// call that changed the project answers once the history holds it, the
// wait made off the window's thread.
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "api/commands/commands.h"
#include "api/history/command_history.h"
#include "api/history/equivalent_commands.h"
#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/project/project_file.h"
#include "support/event_waits.h"
#include "support/load_test_levels.h"
#include "support/processes.h"
#include "support/temp_dir.h"
#include "ui/command_line/command_window.h"
#include "ui/document/history_recorder.h"
#include "ui/live/window_tools.h"
#include "ui/main_window/main_window.h"
#include "ui_test_support.h"

namespace kelvara::ui::command_line {
namespace {

namespace history = api::command_history;
using core::Map;
using core::Value;
using Entry = ui::test::HistoryEntry;

struct Call {
    const char* what;
    std::string tool;
    Map args;
    bool reads_history;
    // Whether the window's thread waits for the edits' commands: before a
    // call that reads the history, after one that changed the project.
    bool waits;
};

// A window on the example project with a load test of 300 levels, its
// history in a folder of its own.
class TypedWindow {
public:
    TypedWindow() {
        const std::string text = testing::read_file(std::filesystem::path(KELVARA_TEST_DATA) / ".." / ".." /
                                                    "examples" / "soft_clay_pile.kelv");
        core::Project p = core::project::from_dict(core::from_json(text));
        testing::add_load_test_levels(p, 300);
        win->document().replace(std::move(p));
        cw = win->command_window();
        cw->history_timer()->stop();
        win->document().history().renew_base();
    }

    // Three typed cells, each its own undo step: two levels and a soil.
    void type_cells() {
        document::ProjectDocument& doc = win->document();
        doc.edit([](core::Project& p) { p.load_test.points.edit(3).x += 0.5; });
        doc.edit([](core::Project& p) { p.load_test.points.edit(207).y += 0.25; });
        doc.edit([](core::Project& p) { p.soils.front().gamma_unsat += 0.5; });
    }

    Value call(const Call& c) { return live::run_window_tool(win->services(), c.tool, c.args, 0); }

    std::vector<Entry> entries() {
        cw->finish_history_job();
        return written();
    }
    // What the history holds now, without waiting for what is still being
    // worked out.
    static std::vector<Entry> written() {
        std::vector<Entry> out;
        for (const Value& v : history::read().records) {
            const Map& m = v.as_map();
            out.push_back({m.at("src").as_text(), m.at("cmd").as_text(), m.at("out").as_text(), m.at("ok").as_bool()});
        }
        return out;
    }

    testing::TempDir folder;
    testing::ScopedEnv settings{"KELVARA_SETTINGS_DIR", folder.str().c_str()};
    std::unique_ptr<main_window::MainWindow> win = std::make_unique<main_window::MainWindow>();
    CommandWindow* cw = nullptr;
};

const std::vector<Call>& calls() {
    static const std::vector<Call> all = {
        {"a get", "kelvara_model", Map{{"action", Value("get")}, {"target", Value("options.units")}}, false, false},
        {"a list", "kelvara_model", Map{{"action", Value("list")}, {"target", Value("soils")}}, false, false},
        {"a show", "kelvara_command", Map{{"command", Value("show options.units")}}, false, false},
        {"a check", "kelvara_check", Map{}, false, false},
        {"a set", "kelvara_model",
         Map{{"action", Value("set")}, {"values", Value(Map{{"options.n_increments", Value(120)}})}}, false, true},
        {"an undo", "kelvara_command", Map{{"command", Value("undo")}}, false, true},
        {"a text set", "kelvara_command", Map{{"command", Value("set options.n_increments 120")}}, false, true},
        {"the history", "kelvara_command", Map{{"command", Value("history")}}, true, true},
    };
    return all;
}

TEST(HistoryCatchUp, CallThatChangesNothingAnswersWithoutWaitingForTheEdits) {
    for (const Call& c : calls()) {
        TypedWindow w;
        w.type_cells();
        const std::uint64_t waits = w.cw->history_waits();
        const Value reply = w.call(c);
        ASSERT_TRUE(reply.is_map()) << c.what;
        EXPECT_EQ(reply.get("error"), nullptr) << c.what << ": " << core::repr(reply);
        EXPECT_EQ(w.cw->history_waits() > waits, c.waits) << c.what;
        if (c.reads_history) {
            // The edits typed before it are in what it shows.
            const Value* text = reply.get("text");
            ASSERT_NE(text, nullptr) << c.what;
            EXPECT_NE(text->as_text().find("set soils[1].gamma_unsat"), std::string::npos) << text->as_text();
        }
    }
}

// Against the same calls each made after a forced catch-up, which leaves
// the history complete by construction.
TEST(HistoryCatchUp, HistoryHoldsTheEditsBeforeTheCall) {
    for (const Call& c : calls()) {
        std::vector<Entry> got;
        {
            TypedWindow handed_on;
            handed_on.type_cells();
            handed_on.call(c);
            handed_on.type_cells();
            handed_on.call(c);
            got = handed_on.entries();
        }

        TypedWindow waited;
        waited.type_cells();
        waited.win->document().history().sync(true);
        waited.call(c);
        waited.type_cells();
        waited.win->document().history().sync(true);
        waited.call(c);
        const std::vector<Entry> want = waited.entries();

        EXPECT_EQ(got, want) << c.what;
        ASSERT_GE(got.size(), 6u) << c.what;
        EXPECT_EQ(got[0].cmd, "set load_test.points[4].x 12.0") << c.what;
        EXPECT_EQ(got[2].cmd.rfind("set soils[1].gamma_unsat ", 0), 0u) << got[2].cmd;
        if (!c.reads_history) {
            EXPECT_EQ(got[3].src, "mcp") << c.what;
        }
    }
}

// The history's worker held at a gate while the edits' commands are worked
// out: a call that changed the project is answered later, its reply made
// on a thread of its own once the history holds the edits and the call,
// while the window's thread goes on and waits for nothing. A call with no
// edits before it answers at once.
TEST(HistoryCatchUp, ACallThatChangedTheProjectAnswersOnceTheHistoryHoldsItWithoutTheWindowWaiting) {
    for (const Call& c : calls()) {
        if (!c.waits || c.reads_history) continue;
        SCOPED_TRACE(c.what);
        std::vector<Entry> want;
        {
            TypedWindow waited;
            waited.type_cells();
            waited.win->document().history().sync(true);
            waited.call(c);
            want = waited.entries();
        }
        ui::test::Gate gate;
        TypedWindow w;
        document::HistoryRecorder* recorder = w.win->document().history().recorder();
        ASSERT_NE(recorder, nullptr);
        recorder->set_commands_of([&gate](const core::Project& a, const core::Project& b) {
            gate.wait();
            return api::equivalent_commands(a, b, api::dispatch_command);
        });
        w.type_cells();
        const std::uint64_t waits = w.cw->history_waits();
        live::WindowReply reply = live::run_window_tool_later(w.win->services(), c.tool, c.args, 0);
        auto* later = std::get_if<api::mcp::LaterReply>(&reply);
        ASSERT_NE(later, nullptr);
        EXPECT_EQ(w.cw->history_waits(), waits);
        EXPECT_TRUE(TypedWindow::written().empty());

        std::atomic<bool> made{false};
        std::atomic<pid_t> maker_id{0};
        Value answer;
        std::thread maker([&] {
            maker_id = ::gettid();
            answer = later->make();
            made = true;
        });
        // The maker is asleep in its wait for the history (the kernel tells
        // its state) or has answered, which it may not while the gate holds.
        ASSERT_TRUE(kelvara::testing::wait_until([&] {
            const pid_t id = maker_id.load();
            return made.load() || (id != 0 && kelvara::testing::process_state(id) == 'S');
        }));
        EXPECT_FALSE(made) << "answered before the history held the edits";
        gate.open();
        const bool answered = QTest::qWaitFor([&] { return made.load(); }, 30000);
        EXPECT_TRUE(answered);
        if (!answered) w.win->document().history().settle();  // lets the maker go
        maker.join();
        ASSERT_TRUE(answer.is_map());
        EXPECT_EQ(answer.get("error"), nullptr) << core::repr(answer);
        EXPECT_EQ(TypedWindow::written(), want);
        EXPECT_EQ(w.cw->history_waits(), waits);

        // Nothing waits now: the next such call answers at once.
        live::WindowReply next = live::run_window_tool_later(w.win->services(), c.tool, c.args, 0);
        EXPECT_TRUE(std::holds_alternative<Value>(next));
    }
}

}  // namespace
}  // namespace kelvara::ui::command_line
