// One undo step's commands as one command: what a replay takes as one undo
// step, and the steps kept as their commands because one command cannot say
// them.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/commands/commands.h"
#include "api/history/equivalent_commands.h"
#include "api/session/session.h"
#include "core/project/project_file.h"
#include "core/project/same_saved.h"

namespace kelvara::api {
namespace {

// Checks that as_one_step folds the commands found for one edit into a single command where it
// can, and otherwise hands them back unchanged. Each case edits a copy of a blank project,
// equivalent_commands turns the difference between the two states into commands, and as_one_step
// gets both states, those commands and a byte limit. A folded command is then replayed on a
// session holding the earlier state, where it must give the same saved project in one undo step.
struct StepCase {
    const char* what;
    std::function<void(core::Project&)> edit;
    std::size_t max_bytes;
    // False means the result equals the input commands, which also covers a step that needed no
    // folding because it was a single command from the start.
    bool one;  // written as one command
};

TEST(AsOneStep, AStepIsOneCommandWhereOneCanSayIt) {
    const std::vector<StepCase> cases = {
        {"a load added and a value set",
         [](core::Project& p) {
             p.pile_head_loads.push_back(p.pile_head_loads.front());
             p.pile_head_loads.back().v1 = 30.0;
             p.pile_head_above_ground = 1.5;
         },
         65536, true},
        {"a step that is one command already",
         [](core::Project& p) {
             p.soils.push_back(p.soils.front());
             p.soils.back().name = "Sand";
         },
         65536, false},
        {"the same step with no room for it as one command",
         [](core::Project& p) {
             p.pile_head_loads.push_back(p.pile_head_loads.front());
             p.pile_head_above_ground = 1.5;
         },
         40, false},
        {"a unit switch among its commands",
         [](core::Project& p) {
             p.options.units = "US";
             p.pile_head_above_ground = 1.5;
         },
         65536, false},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.what);
        core::Project before = Session::blank("SI");
        // The blank project goes through its saved form once, so that both states start from what
        // a project file can hold and differ by the edit alone.
        before = core::project::from_dict(core::Value(core::project::to_dict(before)));
        core::Project after = before;
        c.edit(after);
        const EquivalentCommands edit = equivalent_commands(before, after, dispatch_command);
        ASSERT_TRUE(edit.verified);
        const EquivalentCommands step = as_one_step(before, after, edit, c.max_bytes, dispatch_command);
        if (!c.one) {
            // Equality covers the whole result, so a step that is not folded keeps its commands
            // just as equivalent_commands gave them.
            EXPECT_EQ(step, edit);
            continue;
        }
        ASSERT_EQ(step.commands.size(), 1u) << edit.commands.size();
        EXPECT_TRUE(step.verified);
        Session replay{core::Project(before)};
        ASSERT_TRUE(replay.command(step.commands.front()).ok) << step.commands.front();
        EXPECT_TRUE(core::project::same_saved(replay.project(), after));
        EXPECT_EQ(replay.undo_count(), 1u);
    }
}

}  // namespace
}  // namespace kelvara::api
