// Fields that follow other fields (a section's top and bottom, a layer's
// bottom depth, the load-scope flags of the options) at every door: a typed
// value other than the derived one is refused, naming what it follows and
// what to change, and leaves the project and its undo steps as they were;
// the edit that changes what they follow brings them along in its own undo
// step, and neither a check nor a run changes the project.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "api/session/session.h"
#include "core/base/json.h"
#include "core/project/project_file.h"
#include "mcp_test_support.h"
#include "support/temp_dir.h"

namespace kelvara::api {
namespace {

namespace fs = std::filesystem;
using core::Map;
using core::Value;

// parent_path only cuts text, so the data directory is taken to lie two levels below the directory
// that holds examples. A trailing slash in KELVARA_TEST_DATA would use up one of the two steps.
const fs::path SOFT_CLAY =
    fs::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples" / "soft_clay_pile.kelv";

// Writes the whole project as JSON text, so that one string comparison shows a change in any field
// that to_dict writes, not only in the field a command names.
std::string project_text(const Session& s) { return core::to_json(Value(core::project::to_dict(s.project()))); }

// The sample's pile of one 20 m pipe in one 25 m layer, with a second
// section of 5 m and a second layer of 10 m.
class DerivedFields : public ::testing::Test {
protected:
    // Leaves section 1 at 0 to 20 m, section 2 at 20 to 25 m, layer 1 at 0 to 25 m and layer 2 at
    // 25 to 35 m; the depths in the refusals below come from these. Both adds are commands, so
    // tests compare undo counts with one read beforehand and not with zero.
    void SetUp() override {
        s_.open(SOFT_CLAY.string());
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on half of this
        // setup.
        ASSERT_TRUE(s_.command("add sections length=5").ok);
        ASSERT_TRUE(s_.command("add layers thickness=10 soil=1").ok);
    }
    Value get(const std::string& path) { return s_.get(path); }

    Session s_;
};

// The refusal is the whole reply text, compared for equality, so a change of wording in the
// session has to be made here too.
struct Refused {
    const char* command;
    const char* refusal;
};

// All cases share one session. They stay independent only because a refused command changes
// nothing; one accepted by mistake would also shift the depths that later cases expect.
TEST_F(DerivedFields, ATypedValueOtherThanTheDerivedOneIsRefusedAtEveryDoor) {
    // The depth quoted is the one the record would have after the command. A third section of 4 m
    // would start at 20 + 5 = 25 m, and a layer of 2 m inserted first would end at 2 m, not at the
    // 25 m of the layer now there.
    const Refused cases[] = {
        {"edit sections 1 top=3", "top follows the sections' lengths (the top of section 1 is 0 m): change length"},
        {"edit sections 2 bottom=30",
         "bottom follows the sections' lengths (the bottom of section 2 is 25 m): change length"},
        {"set sections[2].top 3", "top follows the sections' lengths (the top of section 2 is 20 m): change length"},
        {"set sections[1] '{\"bottom\": 3}'",
         "bottom follows the sections' lengths (the bottom of section 1 is 20 m): change length"},
        {"add sections length=4 top=1",
         "top follows the sections' lengths (the top of section 3 is 25 m): change length"},
        {"edit layers 1 z_bot=100",
         "z_bot follows the layers' thicknesses (the bottom of layer 1 is 25 m): change thickness"},
        {"set layers[2].z_bot 30",
         "z_bot follows the layers' thicknesses (the bottom of layer 2 is 35 m): change thickness"},
        {"insert layers 1 thickness=2 z_bot=9",
         "z_bot follows the layers' thicknesses (the bottom of layer 1 is 2 m): change thickness"},
        {"set layers '[{\"thickness\": 5, \"z_bot\": 6}]'",
         "z_bot follows the layers' thicknesses (the bottom of layer 1 is 5 m): change thickness"},
        {"set options.use_soil_move_single true",
         "use_soil_move_single follows the load tables (it is false: movements is empty): change the rows of "
         "movements or of a load case's soil_move_points"},
        {"set options.use_dist_load_separate true",
         "use_dist_load_separate follows the load tables (it is false: no load case has dist_segments of its "
         "own): change the rows of dist or of a load case's dist_segments"},
        {"set options '{\"use_conc_load_single\": true}'",
         "use_conc_load_single follows the load tables (it is false: conc is empty): change the rows of conc or "
         "of a load case's conc_loads"},
    };
    for (const Refused& c : cases) {
        // Read again for each case, so that a change is reported against the command that made it
        // and not against all that follow.
        const std::string before = project_text(s_);
        const std::size_t undo = s_.undo_count();
        const Reply reply = s_.command(c.command);
        EXPECT_FALSE(reply.ok) << c.command;
        EXPECT_EQ(reply.text, c.refusal) << c.command;
        EXPECT_EQ(project_text(s_), before) << c.command;
        EXPECT_EQ(s_.undo_count(), undo) << c.command;
    }
}

// The refusal depends on the value, not on naming the field: section 2 ends at 20 + 5 = 25 m, so
// typing 25 as its bottom passes.
TEST_F(DerivedFields, TheDerivedValueItselfIsAcceptedAndStored) {
    // The order matters for layer 1: z_bot is first stored as 25 and then cleared, so the fourth
    // case shows that none is accepted as well and replaces a stored depth.
    const struct {
        const char* command;
        const char* path;
        Value stored;
    } cases[] = {
        {"edit sections 1 top=0", "sections[1].top", Value(0.0)},
        {"set sections[2].bottom 25", "sections[2].bottom", Value(25.0)},
        {"edit layers 1 z_bot=25", "layers[1].z_bot", Value(25.0)},
        {"set layers[1].z_bot none", "layers[1].z_bot", Value()},
        {"set options.use_soil_move_single false", "options.use_soil_move_single", Value(false)},
    };
    for (const auto& c : cases) {
        const Reply reply = s_.command(c.command);
        EXPECT_TRUE(reply.ok) << c.command << ": " << reply.text;
        EXPECT_EQ(get(c.path), c.stored) << c.command;
    }
}

// The steps build on each other in one session: the undo takes back the add before it, and the
// delete removes the load case whose own points had switched the shared table off.
TEST_F(DerivedFields, TheFlagsFollowTheEditOfTheirTablesInItsOwnUndoStep) {
    const std::string tail = "): change the rows of movements or of a load case's soil_move_points";
    // Each step, the flags it leaves, and the refusal of the other value of
    // the shared table's flag.
    const struct {
        const char* command;
        bool separate, single;
        std::string refusal;
    } steps[] = {
        {"add movements depth=0 movement=30", false, true,
         "(it is true: movements has 1 row and no load case has soil_move_points of its own"},
        {"undo", false, false, "(it is false: movements is empty"},
        {"set soil_movements '[{\"depth\": 0, \"movement\": 30}, {\"depth\": 6, \"movement\": 0}]'", false, true,
         "(it is true: movements has 2 rows and no load case has soil_move_points of its own"},
        {"edit loads 2 soil_move_points='[{\"depth\": 0, \"movement\": 10}]'", true, false,
         "(it is false: load case 2 has soil_move_points of its own, which apply instead of movements"},
        // A delete is an edit of the table too.
        {"delete loads 2", false, true,
         "(it is true: movements has 2 rows and no load case has soil_move_points of its own"},
    };
    for (const auto& step : steps) {
        // An undo takes a step back instead of adding one, so it is left out of the count below.
        // The refused set at the end of each round adds no step, so the next undo still meets the
        // table edit.
        const std::size_t undo = s_.undo_count();
        ASSERT_TRUE(s_.command(step.command).ok) << step.command;
        if (std::string(step.command) != "undo") {
            EXPECT_EQ(s_.undo_count(), undo + 1) << step.command;
        }
        EXPECT_EQ(get("options.use_soil_move_separate"), Value(step.separate)) << step.command;
        EXPECT_EQ(get("options.use_soil_move_single"), Value(step.single)) << step.command;
        // The flag's present value would be accepted, so the opposite one is typed to draw out the
        // refusal and its reason.
        const std::string other = step.single ? "false" : "true";
        EXPECT_EQ(s_.command("set options.use_soil_move_single " + other).text,
                  "use_soil_move_single follows the load tables " + step.refusal + tail)
            << step.command;
    }
}

// A project whose flags lag behind its tables, as an older file may hold
// them: the shared soil movement has rows, its flag is off.
core::Project stale_project() {
    // The fields are assigned on a copy of the project, not through commands, so nothing brings
    // the flag into step with the rows.
    Session opened;
    opened.open(SOFT_CLAY.string());
    core::Project p = opened.project();
    p.soil_movements = {{.depth = 0.0, .movement = 30.0}, {.depth = 6.0, .movement = 0.0}};
    p.options.use_soil_move_single = false;
    return p;
}

// The text is read once the session holds the project, so check and run are measured against that
// state alone.
TEST(DerivedFieldsRun, NeitherACheckNorARunChangesTheProjectAndTheRunAppliesTheTables) {
    Session stale(stale_project());
    const std::string before = project_text(stale);
    (void)stale.check();
    const core::List ran = stale.run();
    EXPECT_EQ(project_text(stale), before);

    // The same two rows entered by commands, which set the flag along with them. Equal results
    // show that the run goes by the tables and not by the lagging flag.
    Session in_step;
    in_step.open(SOFT_CLAY.string());
    ASSERT_TRUE(in_step.command("add movements depth=0 movement=30").ok);
    ASSERT_TRUE(in_step.command("add movements depth=6 movement=0").ok);
    EXPECT_EQ(core::to_json(Value(ran)), core::to_json(Value(in_step.run())));
}

TEST(DerivedFieldsOpen, AFileWhoseFlagsLagOpensWithTheFlagsItsTablesCallFor) {
    testing::TempDir dir;
    const fs::path file = dir / "stale.kelv";
    testing::write_file(file, core::to_json(Value(core::project::to_dict(stale_project()))));
    Session s;
    s.open(file.string());
    EXPECT_EQ(s.get("options.use_soil_move_single"), Value(true));
    // Bringing the flags into step counts as part of opening: there is nothing to undo, and the
    // project does not ask to be saved.
    EXPECT_EQ(s.undo_count(), 0u);
    EXPECT_FALSE(s.modified());
}

// Opens the sample as it is, without the second section and layer of DerivedFields, so a new layer
// here becomes layer 2.
class DerivedFieldTools : public mcp::testing_support::ToolTest {
protected:
    void SetUp() override {
        // This override hides the base SetUp, which gtest then would not run by itself.
        ToolTest::SetUp();
        session_.open(SOFT_CLAY.string());
    }
};

TEST_F(DerivedFieldTools, TheModelToolRefusesThemToo) {
    // Compared once after the three calls, so it holds only if none of them left an undo step.
    const std::size_t undo = session_.undo_count();
    Value reply = call("kelvara_model", Map{{"action", "edit"},
                                             {"target", "sections"},
                                             {"index", 1},
                                             {"values", Map{{"top", 3}}}});
    EXPECT_EQ(error_of(reply), "top follows the sections' lengths (the top of section 1 is 0 m): change length");
    reply = call("kelvara_model", Map{{"action", "set"}, {"values", Map{{"options.use_soil_move_single", true}}}});
    // The first 40 characters name the field and the rule; the full reason is compared in the
    // command test above.
    EXPECT_EQ(error_of(reply).substr(0, 40), "use_soil_move_single follows the load ta");
    reply = call("kelvara_model", Map{{"action", "add"}, {"target", "layers"}, {"values", Map{{"thickness", 2}, {"z_bot", 1}}}});
    // The sample's layer ends at 25 m, so one of 2 m below it ends at 27 m and the typed 1 is
    // refused.
    EXPECT_EQ(error_of(reply),
              "z_bot follows the layers' thicknesses (the bottom of layer 2 is 27 m): change thickness");
    EXPECT_EQ(session_.undo_count(), undo);
}

}  // namespace
}  // namespace kelvara::api
