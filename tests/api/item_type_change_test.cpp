// One edit that changes a section's type or a soil's model: the change is
// made first and the other fields typed with it land in the new
// parameters, whatever their order; the reply names what the change set
// back to the new defaults; and no refusal names a field nobody typed.
#include <gtest/gtest.h>

#include <string>

#include "api/session/session.h"
#include "core/base/json.h"
#include "core/project/project_file.h"
#include "mcp_test_support.h"

namespace kelvara::api {
namespace {

using core::List;
using core::Map;
using core::Value;

// Each row types a parameter before the type or model that owns it, so an edit applied strictly
// left to right would meet the field too early. In the steel_pipe row fy and length are typed,
// hence only diameter and wall_thickness are named as reset. Reading the stored value back shows
// that the reply is not merely an echo.
TEST(ItemTypeChange, FieldsTypedWithTheTypeLandInTheNewParameters) {
    const struct {
        const char* units;
        const char* command;
        const char* reply;
        const char* path;
        Value stored;
    } cases[] = {
        {"US", "edit sections 1 diameter=30 type=round_concrete",
         "Changed sections 1: diameter=30.0, type=round_concrete", "sections[1].params.diameter", 30.0},
        {"SI", "edit sections 1 diameter=300 type=round_concrete",
         "Changed sections 1: diameter=300.0, type=round_concrete", "sections[1].params.diameter", 300.0},
        {"SI", "edit sections 1 fy=300000 type=steel_pipe length=12", "Changed sections 1: fy=300000.0, "
         "type=steel_pipe, length=12.0; reset to the new type's defaults: diameter, wall_thickness", "sections[1].params.fy", 300000.0},
        {"SI", "edit soils 1 cu=30 model=stiff_clay_nfw eps50=0.01",
         "Changed soils 1: cu=30.0, model=stiff_clay_nfw, eps50=0.01", "soils[1].params.cu", 30.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        Session s(c.units);
        const Reply r = s.command(c.command);
        EXPECT_TRUE(r.ok) << r.text;
        EXPECT_EQ(r.text, c.reply);
        EXPECT_EQ(s.get(c.path), c.stored);
    }
}

// The steps share one session and build on each other: each reply depends on the model and values
// the previous edit left, so they cannot be reordered.
TEST(ItemTypeChange, TheReplyNamesWhatTheChangeReset) {
    Session s("SI");
    ASSERT_TRUE(s.command("edit soils 1 cu=30 eps50=0.01").ok);
    Reply r = s.command("edit soils 1 model=stiff_clay_nfw");
    EXPECT_EQ(r.text, "Changed soils 1: model=stiff_clay_nfw; reset to the new model's defaults: cu, eps50");
    // The typed 30 is gone: cu holds the new model's default.
    EXPECT_EQ(s.get("soils[1].params.cu"), Value(0.0));

    // A field typed again is not reset; the same model again resets nothing.
    ASSERT_TRUE(s.command("edit soils 1 cu=30 eps50=0.01").ok);
    // This changes the model back to soft_clay. eps50 is typed along with it, so of the two values
    // set just before only cu is listed.
    r = s.command("edit soils 1 eps50=0.02 model=soft_clay");
    EXPECT_EQ(r.text, "Changed soils 1: eps50=0.02, model=soft_clay; reset to the new model's defaults: cu");
    // The model is matched without regard to case and reported in its lower-case spelling. As it
    // is already the current one, the reply has no reset part.
    r = s.command("edit soils 1 model=SOFT_CLAY");
    EXPECT_EQ(r.text, "Changed soils 1: model=soft_clay");

    // A section keeps its length through a type change.
    ASSERT_TRUE(s.command("edit sections 1 length=12 diameter=900").ok);
    // Both length and diameter were set to new values, yet only diameter is listed: length 12
    // carries over.
    r = s.command("edit sections 1 type=round_concrete");
    EXPECT_EQ(r.text, "Changed sections 1: type=round_concrete; reset to the new type's defaults: diameter");
    EXPECT_EQ(s.get("sections[1].params.length"), Value(12.0));
}

TEST(ItemTypeChange, ARefusalNamesTheFieldTyped) {
    Session s("SI");
    // The whole project is kept as text, so a type changed before the bad field was refused would
    // show up as a difference.
    const std::string before = core::to_json(Value(core::project::to_dict(s.project())));
    const Reply r = s.command("edit sections 1 eq_diameter_py=-1 type=round_concrete");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "eq_diameter_py must be at least 0 (got -1).");
    // EXPECT_TRUE on the comparison keeps a failure from printing both project texts in full.
    EXPECT_TRUE(core::to_json(Value(core::project::to_dict(s.project()))) == before);
}

class ItemTypeChangeTool : public mcp::testing_support::ToolTest {};

TEST_F(ItemTypeChangeTool, TheAssistantsEditListsWhatTheChangeReset) {
    ASSERT_TRUE(session_.command("edit soils 1 cu=30").ok);
    Value reply = call("kelvara_model", Map{{"action", "edit"},
                                            {"target", "soils"},
                                            {"index", 1},
                                            {"values", Map{{"eps50", "0.02"}, {"model", "Stiff_Clay_NFW"}}}});
    EXPECT_EQ(reply["ok"], Value(true));
    // eps50 came with the change, so only cu, set to 30 beforehand, was reset.
    EXPECT_EQ(reply["reset"], Value(List{Value("cu")}));
    EXPECT_EQ(reply["item"]["model_key"], Value("stiff_clay_nfw"));
    EXPECT_EQ(session_.get("soils[1].params.eps50"), Value(0.02));

    reply = call("kelvara_model",
                 Map{{"action", "edit"}, {"target", "soils"}, {"index", 1}, {"values", Map{{"cu", "25"}}}});
    // Without a model change the key is absent altogether, not an empty list.
    EXPECT_EQ(reply.get("reset"), nullptr);
}

}  // namespace
}  // namespace kelvara::api
