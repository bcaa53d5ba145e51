// A layer's soil typed at any door as its stored index (from 0) must name
// a soil of the project, and the reply names that soil by its number from 1
// and its name. Section types, soil models and load types typed in another
// letter case are stored as their tables spell them; a refused one names
// what may be typed.
#include <gtest/gtest.h>

#include <string>

#include "api/session/session.h"
#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/project/project_file.h"
#include "mcp_test_support.h"

namespace kelvara::api {
namespace {

using core::List;
using core::Map;
using core::Value;

// Checks how names and indexes typed for soils, section types, soil models and load types are
// matched to what the project stores. Most tests start a session, run console commands and compare
// the exact reply with the value that get returns; the last one sends the same soil edits through
// the assistant's tool. After a refusal this JSON text of the whole project must equal the one
// taken before it. Soil references need care throughout, since the stored index counts from 0
// while replies and soil= count from 1.
std::string typed_references_file(const Session& s) {
    return core::to_json(Value(core::project::to_dict(s.project())));
}

// Three soils S1 to S3, one layer on soil 1.
core::Project three_soils() {
    core::Project p = Session::blank("SI");
    p.soils.resize(3);
    for (std::size_t i = 0; i < 3; ++i) p.soils[i].name = "S" + std::to_string(i + 1);
    p.layers.resize(1);
    // Index 0 is soil 1, so the layer starts with a valid reference.
    p.layers[0].soil_idx = 0;
    return p;
}

// The full text for a stored index of 3 on layer 1 with three soils. It gives both countings,
// since the 3 typed is a valid soil number but one too high as an index. The console and tool
// tests share it, which holds them to the same wording.
const std::string SOIL_4 = "Soil 4 does not exist (1..3): layers[1].soil_idx counts from 0, so 3 is soil 4. "
                           "Give 0..2, or soil=1..3 with add, insert or edit.";

// An add or insert is refused under the place the new layer would have taken: layers[2] for the
// add, layers[1] for the insert at 1. The number named is the index plus one, so -1 is called soil
// 0. The case with soil=4 gets the short message, because soil= already counts from 1 and has no
// second counting to explain.
TEST(TypedReferences, ASoilIndexOutOfRangeIsRefusedAtEveryDoor) {
    const struct {
        const char* command;
        std::string message;
    } cases[] = {
        {"edit layers 1 soil_idx=3", SOIL_4},
        {"set layers[1].soil_idx 3", SOIL_4},
        {"set layers[1] '{\"soil_idx\": 3}'", SOIL_4},
        {"set layers '[{\"soil_idx\": 3}]'", SOIL_4},
        {"add layers soil_idx=5",
         "Soil 6 does not exist (1..3): layers[2].soil_idx counts from 0, so 5 is soil 6. Give 0..2, or soil=1..3 "
         "with add, insert or edit."},
        {"insert layers 1 soil_idx=-1",
         "Soil 0 does not exist (1..3): layers[1].soil_idx counts from 0, so -1 is soil 0. Give 0..2, or soil=1..3 "
         "with add, insert or edit."},
        {"edit layers 1 soil=4", "Soil 4 does not exist (1..3)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // A new session for each case, so the undo count after a refusal can be compared with 0.
        Session s(three_soils());
        const std::string before = typed_references_file(s);
        const Reply r = s.command(c.command);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.text, c.message);
        EXPECT_TRUE(typed_references_file(s) == before);
        EXPECT_EQ(s.undo_count(), 0u);
    }
}

// An index typed as soil_idx is repeated as stored, with the soil's number beside it, while soil=3
// is stored as 2. The cases read layer 1: the insert at 1 puts its new layer there, but the add
// makes layer 2, so its 0 is the untouched reference of the first layer. That case also finds S2
// typed as s2.
TEST(TypedReferences, TheReplyNamesTheSoilFromOne) {
    const struct {
        const char* command;
        const char* reply;
        Value stored;
    } cases[] = {
        {"edit layers 1 soil_idx=1", "Changed layers 1: soil_idx=1 (soil 2: S2)", 1},
        {"edit layers 1 soil_idx=none", "Changed layers 1: soil_idx=null (no soil)", Value()},
        {"edit layers 1 soil=3", "Changed layers 1: soil=3 (S3)", 2},
        {"edit layers 1 soil=none", "Changed layers 1: soil=none", Value()},
        {"set layers[1].soil_idx 2", "layers[1].soil_idx = 2 (soil 3: S3)", 2},
        {"insert layers 1 soil_idx=2", "Inserted layers 1 (soil 3: S3).", 2},
        {"add layers soil=s2 thickness=3", "Added layers 2 (soil 2: S2).", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        Session s(three_soils());
        const Reply r = s.command(c.command);
        EXPECT_TRUE(r.ok) << r.text;
        EXPECT_EQ(r.text, c.reply);
        EXPECT_EQ(s.get("layers[1].soil_idx"), c.stored);
    }
}

TEST(TypedReferences, AReferenceAlreadyOutOfRangeStaysAndTheRestCanBeEdited) {
    core::Project p = three_soils();
    // Set on the project directly, because a command would refuse it: with three soils the valid
    // indexes are 0 to 2.
    p.layers[0].soil_idx = 7;
    Session s(std::move(p));
    // Only a reference typed in the command is judged, so another field of the same layer can
    // still be changed.
    EXPECT_TRUE(s.command("edit layers 1 thickness=2").ok);
    // Inserting a soil in front of the others leaves the 7 alone; it does not become 8.
    EXPECT_TRUE(s.command("insert soils 1").ok);
    EXPECT_EQ(s.get("layers[1].soil_idx"), Value(7));
    // The old bad reference on layer 1 does not block a valid one on a new layer.
    EXPECT_TRUE(s.command("add layers soil_idx=1").ok);
}

// Letter case and outer blanks are forgiven, nothing else: ' Round_Concrete ' is taken, but
// soft-clay with a hyphen is unknown. A new project already holds one soil and one section, so the
// added ones are number 2.
TEST(TypedReferences, ChoicesInAnyLetterCaseAreStoredAsTheTableSpellsThem) {
    Session s("SI");
    EXPECT_EQ(s.command("add soils model=SOFT_CLAY").text, "Added soils 2.");
    EXPECT_EQ(s.get("soils[2].model_key"), Value("soft_clay"));
    EXPECT_EQ(s.command("add sections type=' Round_Concrete '").text, "Added sections 2.");
    EXPECT_EQ(s.get("sections[2].type_key"), Value("round_concrete"));
    // A change of type also resets fields to the new type's defaults, and the reply lists which
    // ones.
    EXPECT_EQ(s.command("edit sections 1 type=Steel_Pipe").text, "Changed sections 1: type=steel_pipe; reset to "
                                                                   "the new type's defaults: diameter, wall_thickness");
    EXPECT_EQ(s.get("sections[1].type_key"), Value("steel_pipe"));
    // The first 30 characters end just before the last letter of the model key. They show the
    // lower-case spelling and leave out whatever the reply says after it.
    EXPECT_EQ(s.command("edit soils 1 model=API_Sand").text.substr(0, 30), "Changed soils 1: model=api_san");

    // Looking up the fields of a type or model follows the same matching as the commands.
    EXPECT_EQ(s.fields(Value("section"), Value("ROUND_CONCRETE")), s.fields(Value("section"), Value("round_concrete")));
    EXPECT_EQ(s.fields(Value("soil"), Value(" Soft_Clay ")), s.fields(Value("soil"), Value("soft_clay")));

    // Taken after the accepted edits, so it covers just the two refusals below.
    const std::string before = typed_references_file(s);
    EXPECT_EQ(s.command("add soils model=soft-clay").text, "Unknown soil model 'soft-clay'. Use 'types soils'.");
    EXPECT_EQ(s.command("edit sections 1 type=pipe").text, "Unknown section type 'pipe'. Use 'types sections'.");
    EXPECT_TRUE(typed_references_file(s) == before);
}

TEST(TypedReferences, ARefusedLoadTypeNamesTheNumbersAndWords) {
    // Each load type has its number, a short word and a long word. A part of a long word is not
    // enough: "shear" begins three of them and is refused.
    const std::string words = "1 = shear + moment (vm, shear-moment); 2 = shear + slope (vs, shear-slope); 3 = shear "
                              "+ rotational stiffness (vk, shear-rotstiff); 4 = deflection + moment (ym, "
                              "deflection-moment); 5 = deflection + slope (ys, deflection-slope)";
    Session s("SI");
    // One refusal at every door, naming what was typed.
    EXPECT_EQ(s.command("edit loads 1 type=shear").text,
              "type must be one of: 1, 2, 3, 4, 5 (got 'shear'); " + words + ".");
    // The refusal starts with the field as it was typed, here load_type and not type, and quotes
    // the value as text even when it is a number.
    EXPECT_EQ(s.command("add loads load_type=7").text,
              "load_type must be one of: 1, 2, 3, 4, 5 (got '7'); " + words + ".");
    EXPECT_EQ(s.command("set loads[1].load_type shear").text,
              "loads[1].load_type must be one of: 1, 2, 3, 4, 5 (got 'shear'); " + words + ".");
    // The long and short words are taken in any letter case and stored as numbers, here 5 and, for
    // VK, 3.
    EXPECT_EQ(s.command("set loads[1].load_type Deflection-Slope").text, "loads[1].load_type = 5");
    EXPECT_EQ(s.command("edit loads 1 type=VK").text, "Changed loads 1: type=3");
}

class TypedReferencesTool : public mcp::testing_support::ToolTest {};

TEST_F(TypedReferencesTool, TheAssistantsDoorsRangeCheckTheSoil) {
    // The tool's session gets the same three soils, so that the range 1..3 in SOIL_4 fits.
    session_.replace_project(three_soils());
    const Map calls[] = {
        {{"action", "edit"}, {"target", "layers"}, {"index", 1}, {"values", Map{{"soil_idx", 3}}}},
        {{"action", "set"}, {"values", Map{{"layers[1].soil_idx", 3}}}},
    };
    for (const Map& args : calls) {
        SCOPED_TRACE(core::repr(Value(args)));
        const std::string before = typed_references_file(session_);
        EXPECT_EQ(error_of(call("kelvara_model", args)), SOIL_4);
        EXPECT_TRUE(typed_references_file(session_) == before);
    }
    const Value reply = call("kelvara_model", Map{{"action", "edit"},
                                                  {"target", "layers"},
                                                  {"index", 1},
                                                  {"values", Map{{"soil_idx", 2}}}});
    // The returned item gives the soil by its number from 1 and its name: the stored index 2 is
    // soil 3, S3.
    EXPECT_EQ(reply["item"]["soil"], Value(3));
    EXPECT_EQ(reply["item"]["soil_name"], Value("S3"));
}

}  // namespace
}  // namespace kelvara::api
