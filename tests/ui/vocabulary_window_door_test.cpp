// The window's command line holds to the same rule as the console and the
// assistant's tools: every editable field the program lists, tried through
// the window-bound session with typed values of every kind, judged by the
// shared checks (tests/support/field_vocabulary*.h). Each change there is a
// window undo step and refills the panels, so the window is given one value
// of each kind per field and door, where the headless sweep has them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "support/field_vocabulary.h"
#include "support/field_vocabulary_checks.h"
#include "support/field_vocabulary_sweep.h"
#include "ui/command_line/window_session.h"
#include "ui/common/dialogs.h"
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

INSTANTIATE_TEST_SUITE_P(Doors, VocabularyWindowDoor,
                         ::testing::Values(Door::Set, Door::Edit, Door::Add, Door::Insert),
                         [](const ::testing::TestParamInfo<Door>& info) { return std::string(door_name(info.param)); });

}  // namespace
}  // namespace kelvara::testing::vocabulary
