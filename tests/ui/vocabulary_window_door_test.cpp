// The window's command line holds to the same rule as the console and the
// assistant's tools: every editable field the program lists, tried through
// the window-bound session with typed values of every kind, judged by the
// shared checks (tests/support/field_vocabulary*.h). Each change there is a
// window undo step and refills the panels, so the window is given one value
// of each kind per field and door, where the headless sweep has them all.
// The window's pipe answers the editing tool's calls by the same rule.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "api/pipe/window_pipe.h"
#include "core/base/json.h"
#include "support/field_vocabulary.h"
#include "support/field_vocabulary_checks.h"
#include "support/field_vocabulary_shapes.h"
#include "support/field_vocabulary_sweep.h"
#include "support/field_vocabulary_tool.h"
#include "ui/command_line/window_session.h"
#include "ui/common/dialogs.h"
#include "ui/live/live_server.h"
#include "ui/main_window/main_window.h"
#include "ui_test_support.h"

// In the namespace of the shared cases, so that nothing of theirs reaches
// the other sources of a unity batch.
namespace kelvara::testing::vocabulary {
namespace {


// Each door is a test of its own, so that the doors run side by side.
class VocabularyWindowDoor : public ::testing::TestWithParam<Door> {
protected:
    TempDir folder;
    // The shared command history and the settings go into the test's folder.
    ScopedEnv settings{"KELVARA_SETTINGS_DIR", folder.str().c_str()};
    ui::test::RecordingHost host;
    ui::common::ScopedDialogHost scoped{host};
    ui::main_window::MainWindow win;
    ui::command_line::GuiSession session{win.services()};
};

TEST_P(VocabularyWindowDoor, EveryFieldAtTheCommandLine) {
    Sweep sweep;
    sweep.front = "window";
    sweep.only = GetParam();
    sweep.prepare = [&](const core::Project& p) -> api::Session& {
        win.document().replace(core::Project(p));
        win.document().clear_history();
        return session;
    };
    sweep.describe = [](const Case& c, Door d) { return command_line(c, d); };
    // Each parameter key once, whichever types share it: one case of each
    // kind per key and door.
    std::set<std::string> seen;
    sweep.wanted = [&](const Case& c, Door d) {
        const std::string where = c.field->collection.empty() ? c.field->record : c.field->collection;
        return seen.insert(where + "/" + c.field->key + "/" + kind_name(c.kind) + "/" + door_name(d)).second;
    };
    sweep.attempt = [](const Case& c, Door d, api::Session& s) {
        return console_outcome(c, d, s.dispatch(command_line(c, d)));
    };
    sweep.run();
    sweep.report();
    const std::set<std::string> covered = sweep.covered();
    const std::string door = std::string(" ") + door_name(GetParam());
    for (const std::string record : {"sections:", "soils:", "loads ", "layers "}) {
        const bool reached = std::any_of(covered.begin(), covered.end(), [&](const std::string& c) {
            return c.starts_with(record) && c.ends_with(door);
        });
        EXPECT_TRUE(reached) << record << door;
    }
}

// The window's pipe, as an assistant reaches the window, holds to the same
// rule: the editing tool's calls answered by the window's own pipe server
// (as a line read from a client), each change a window undo step. One
// value of each kind per field and door, as at the command line.
TEST_P(VocabularyWindowDoor, EveryFieldThroughThePipe) {
    auto* pipe = win.findChild<ui::live::LiveServer*>();
    ASSERT_NE(pipe, nullptr);
    Sweep sweep;
    sweep.front = "window pipe";
    sweep.only = GetParam();
    sweep.prepare = [&](const core::Project& p) -> api::Session& {
        win.document().replace(core::Project(p));
        win.document().clear_history();
        return session;
    };
    sweep.describe = [](const Case& c, Door d) {
        return "kelvara_model " + core::to_json(core::Value(tool_arguments(c, d)));
    };
    std::set<std::string> seen;
    sweep.wanted = [&](const Case& c, Door d) {
        const std::string where = c.field->collection.empty() ? c.field->record : c.field->collection;
        return seen.insert(where + "/" + c.field->key + "/" + kind_name(c.kind) + "/" + door_name(d)).second;
    };
    sweep.attempt = [&](const Case& c, Door d, api::Session&) {
        const std::string line = api::pipe_request("kelvara_model", tool_arguments(c, d), static_cast<long>(::getpid()));
        return tool_outcome(c, d, core::from_json(pipe->answer(line)));
    };
    sweep.run();
    sweep.report();
    EXPECT_GT(sweep.attempts, 100u);
}

// Whole records at every depth, lists of records and params given whole,
// typed at the window's command line and sent through its pipe: each change
// a window undo step.
class VocabularyWindowShapes : public ::testing::Test {
protected:
    TempDir folder;
    ScopedEnv settings{"KELVARA_SETTINGS_DIR", folder.str().c_str()};
    ui::test::RecordingHost host;
    ui::common::ScopedDialogHost scoped{host};
    ui::main_window::MainWindow win;
    ui::command_line::GuiSession session{win.services()};

    // Each case typed at the command line and sent through the pipe as the
    // editing tool's set.
    void sweep(const core::Project& p, const std::vector<ShapeCase>& cases) {
        auto* pipe = win.findChild<ui::live::LiveServer*>();
        ASSERT_NE(pipe, nullptr);
        for (const ShapeCase& c : cases)
            for (const bool through_pipe : {false, true}) {
                win.document().replace(core::Project(p));
                win.document().clear_history();
                const std::string before = saved_text(session.project());
                const std::size_t undo = session.undo_count();
                const std::string line = "set " + c.path + " " + word_of(core::to_json(c.given));
                bool ok = false;
                std::string text;
                if (through_pipe) {
                    const core::Map args{{"action", "set"}, {"values", core::Map{{c.path, c.given}}}};
                    const core::Value reply = core::from_json(
                        pipe->answer(api::pipe_request("kelvara_model", args, static_cast<long>(::getpid()))));
                    ok = reply["ok"] == core::Value(true);
                    const core::Value* e = reply.get("error");
                    text = !ok && e && e->is_text() ? e->as_text() : core::to_json(reply);
                } else {
                    const api::Reply r = session.dispatch(line);
                    ok = r.ok;
                    text = r.text;
                }
                for (const std::string& fault : shape_faults(c, ok, text, session, before, undo))
                    ADD_FAILURE() << (through_pipe ? "window pipe " : "window ") << line << ": " << fault;
            }
    }
};

TEST_F(VocabularyWindowShapes, WholeRecordsListsAndParamsAtTheCommandLineAndThePipe) {
    const core::Project& p = base_project("");
    api::Session reader{core::Project(p)};
    std::set<const ShapeRecordInfo*> reached;
    for (const ShapePlace& at : shape_places()) sweep(p, shape_cases_of(at, reader, reached));
    for (const char* record : {"sections:steel_pipe", "soils:soft_clay"}) {
        const core::Project& typed = base_project(record);
        api::Session typed_reader{core::Project(typed)};
        sweep(typed, shape_params_cases(record, typed_reader));
    }
    EXPECT_GT(reached.size(), 10u);
}

INSTANTIATE_TEST_SUITE_P(Doors, VocabularyWindowDoor,
                         ::testing::Values(Door::Set, Door::Edit, Door::Add, Door::Insert),
                         [](const ::testing::TestParamInfo<Door>& info) { return std::string(door_name(info.param)); });

}  // namespace
}  // namespace kelvara::testing::vocabulary
