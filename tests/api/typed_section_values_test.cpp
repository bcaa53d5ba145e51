// Section values typed through every edit command: a catalogue name is held
// as its catalogue spells it or refused with the nearest names, a value
// that follows another field is refused when typed otherwise, and the reply
// names what was stored. A refusal leaves the project as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/session/session.h"
#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/project/project_file.h"
#include "core/sections/registry.h"
#include "core/steel_shapes/shape_table.h"
#include "mcp_test_support.h"

namespace kelvara::api {
namespace {

using core::Map;
using core::Value;

// Writes a number with six significant digits, the precision the refusals below show. Expected
// replies are built with it from values read out of a session, so they do not hard-code those
// dimensions.
std::string fmt(const Value& v) { return core::format_float(v.to_double(), ".6g"); }

// Turns the whole project into one JSON text, so that comparing two of them catches a change in
// any field it serialises, not just in the one a command names.
std::string project_text(const Session& s) { return core::to_json(Value(core::project::to_dict(s.project()))); }

// A steel H-pile of HP14X89 bent about its strong axis, in SI.
class TypedSectionValues : public ::testing::Test {
protected:
    void SetUp() override {
        // The table has to be set before the command, because the size typed on the next line is
        // checked against it.
        core::steel_shapes::set_table_file(std::string(KELVARA_RESOURCES) + "/aisc_shapes.csv");
        ASSERT_TRUE(s_.command("edit sections 1 type=aisc_strong aisc_size=HP14X89").ok);
    }
    // The table path is set through a free function and not held by the session, so it would
    // outlast this fixture and reach later tests in the same process.
    void TearDown() override { core::steel_shapes::set_table_file(""); }

    // A blank session already has a section 1, which SetUp edits without adding one first.
    Session s_{Session::blank("SI")};
};

struct TypedCase {
    const char* command;
    std::string reply;  // the whole reply text; a refusal when `stored` is empty
    std::string stored;  // aisc_size of the section afterwards
};

TEST_F(TypedSectionValues, ShapeNamesAreTheTablesOrRefused) {
    const std::string hp = "is not in the shape table for family HP; nearest: ";
    // HP99X999 and a blank size both get these three names, while W14X90, whose digits resemble
    // real HP sizes, gets HP14 shapes instead.
    const std::string heaviest = "HP18X204, HP18X181, HP18X157";
    // Read straight from the table, so the depth check after the loop has a reference that did not
    // pass through a command.
    const double hp12_depth = core::steel_shapes::get("HP12X84")->si.d;
    // The family limits which names are taken. W14X90 alone is refused because the section is of
    // family HP, but it is accepted once aisc_family=W comes in the same command, so the two
    // fields are judged together and not one by one.
    const TypedCase cases[] = {
        {"edit sections 1 aisc_size=hp12x84", "Changed sections 1: aisc_size=HP12X84", "HP12X84"},
        {"set sections[1].params.aisc_size hp12x84", "sections[1].params.aisc_size = \"HP12X84\"", "HP12X84"},
        {"edit sections 1 aisc_size=HP99X999", "aisc_size 'HP99X999' " + hp + heaviest, ""},
        {"edit sections 1 aisc_size=''", "aisc_size '' " + hp + heaviest, ""},
        {"set sections[1].params.aisc_size HP99X999", "aisc_size 'HP99X999' " + hp + heaviest, ""},
        {"edit sections 1 aisc_size=W14X90",
         "aisc_size 'W14X90' is not in the shape table for family HP (W14X90 is a shape of family W: give "
         "aisc_family=W with it); nearest: HP14X89, HP14X102, HP14X73",
         ""},
        {"edit sections 1 aisc_family=W aisc_size=w14x90", "Changed sections 1: aisc_family=W, aisc_size=W14X90",
         "W14X90"},
        {"add sections type=aisc_strong aisc_size=HP99X999", "aisc_size 'HP99X999' " + hp + heaviest, ""},
        {"insert sections 1 type=aisc_weak aisc_size=HP99X999", "aisc_size 'HP99X999' " + hp + heaviest, ""},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.command);
        // A new session for each row starts at HP14X89 with no undo steps. The checks for a
        // refused row count on both, and an accepted row cannot change what the next one starts
        // from.
        Session s(s_.project());
        const std::string before = project_text(s);
        const Reply r = s.command(c.command);
        EXPECT_EQ(r.text, c.reply);
        EXPECT_EQ(r.ok, !c.stored.empty());
        if (c.stored.empty()) {
            // Comparing inside EXPECT_TRUE keeps two whole project texts out of the failure
            // message.
            EXPECT_TRUE(project_text(s) == before);
            EXPECT_EQ(s.undo_count(), 0u);
            // For the refused insert at position 1 this also shows that no new section pushed the
            // old one down.
            EXPECT_EQ(s.get("sections[1].params.aisc_size"), Value("HP14X89"));
        } else {
            EXPECT_EQ(s.get("sections[1].params.aisc_size"), Value(c.stored));
        }
    }

    // The shape analysed is the one typed.
    ASSERT_TRUE(s_.command("edit sections 1 aisc_size=hp12x84").ok);
    // The stored depth is the table's value rounded to four decimals, half to even. The same
    // rounding on this side is what allows an exact comparison of doubles.
    EXPECT_EQ(s_.get("sections[1].params.depth").to_double(), core::round_half_even(hp12_depth, 4));
    // The insert goes in at position 1, so the next read sees the new section and not the one
    // edited above. Using HP12X74 and not HP12X84 keeps the two apart.
    const Reply added = s_.command("insert sections 1 type=aisc_weak aisc_size=hp12x74");
    ASSERT_TRUE(added.ok) << added.text;
    EXPECT_EQ(s_.get("sections[1].params.aisc_size"), Value("HP12X74"));
}

// A section whose shape is not in the table keeps it, with the dimensions
// entered for it, through edits of other fields.
TEST_F(TypedSectionValues, AShapeOutsideTheTableStaysThroughOtherEdits) {
    // The unknown name is written into a copy of the project directly, since a command that typed
    // it would be refused.
    core::Project p = s_.project();
    Map& params = p.sections.front().params;
    params.set("aisc_size", Value("MY-PILE"));
    params.set("depth", Value(300.0));
    params.set("inertia", Value(1.5e8));
    Session s(p);
    const Reply r = s.command("edit sections 1 fy=300000");
    ASSERT_TRUE(r.ok) << r.text;
    EXPECT_EQ(s.get("sections[1].params.aisc_size"), Value("MY-PILE"));
    EXPECT_EQ(s.get("sections[1].params.depth"), Value(300.0));
    EXPECT_EQ(s.get("sections[1].params.inertia"), Value(1.5e8));
}

// A value that follows another field, typed otherwise, is refused with the
// field it follows; typed the way the reply shows, it is taken.
TEST_F(TypedSectionValues, DerivedValuesAreRefusedNamingTheFieldTheyFollow) {
    // One session for each kind of section: round concrete, round prestressed and a circular one
    // with computed properties. The H-pile comes from the fixture.
    Session rc(Session::blank("SI"));
    ASSERT_TRUE(rc.command("edit sections 1 type=round_concrete").ok);
    ASSERT_TRUE(rc.command("edit sections 1 num_bars=8").ok);
    Session ps(Session::blank("SI"));
    ASSERT_TRUE(ps.command("edit sections 1 type=round_ps").ok);
    Session el(Session::blank("SI"));
    ASSERT_TRUE(el.command("edit sections 1 diameter=600").ok);

    // Both numbers are read before the table runs, because its last row replaces the computed area
    // with 5.
    const std::string depth = fmt(s_.get("sections[1].params.depth"));
    const std::string circle_area = fmt(el.get("sections[1].params.area"));
    // The area of a named bar belongs to its size and is not worked out from its diameter: a
    // circle of 25.4 mm would give 506.707, not 509.676. A custom bar does follow its diameter, so
    // bar_dia=20 gives 314.159 in the row below.
    const std::string bar_area =
        "bar_area follows bar_size 'US Std. #8' (509.676 mm\u00b2); choose bar_size=custom with bar_area_manual=true "
        "to enter an area";
    // Rows share their sessions and run in order, so an accepted row stays in force for the later
    // ones. The rows that expect US Std. #8 must come before the one that stores #9, and
    // auto_props=no must come last for its session. Letter case is forgiven in a bar name but
    // punctuation is not: 'us std. #9' is taken and 'us std #9' refused.
    const struct {
        Session* session;
        const char* command;
        std::string reply;
        bool ok;
    } cases[] = {
        {&rc, "edit sections 1 bar_area=999", bar_area, false},
        {&rc, "set sections[1].params.bar_area 999", bar_area, false},
        {&rc, "edit sections 1 bar_dia=30",
         "bar_dia follows bar_size 'US Std. #8' (25.4 mm); choose bar_size=custom to enter a diameter", false},
        {&rc, "edit sections 1 bar_size=custom bar_dia=20 bar_area=300",
         "bar_area follows bar_dia (314.159 mm\u00b2); set bar_area_manual=true to enter an area", false},
        {&rc, "edit sections 1 bar_size='us std #9'",
         "bar_size 'us std #9' is not in the bar catalogue or the custom rebar catalogue; nearest: US Std. #9, US "
         "Std. #10, US Std. #8; or bar_size=custom to enter a diameter",
         false},
        {&rc, "edit sections 1 tr_bar_size=custom",
         "tr_bar_size 'custom' is not in the bar catalogue or the custom rebar catalogue; nearest: US Std. #3, US "
         "Std. #4, US Std. #5",
         false},
        {&rc, "set sections[1].params.rebar_layout '[{\"bar_size\": \"#6\", \"x\": 0, \"y\": 100}]'",
         "rebar_layout row 1: bar_size '#6' is not in the bar catalogue or the custom rebar catalogue; nearest: US "
         "Std. #6, Euro 6 mm, JD 6",
         false},
        {&rc, "edit sections 1 bar_size='us std. #9'", "Changed sections 1: bar_size=US Std. #9", true},
        {&rc, "edit sections 1 bar_size=custom bar_dia=20 bar_area_manual=yes bar_area=300",
         "Changed sections 1: bar_size=custom, bar_dia=20.0, bar_area_manual=true, bar_area=300.0", true},
        {&s_, "edit sections 1 depth=999",
         "depth follows aisc_size 'HP14X89' (" + depth + " mm); choose another size, aisc_size=<size>, to change it", false},
        {&ps, "edit sections 1 strand_type=cfcc strand_size='1/2\" 7-wire A=0.153'",
         "strand_size '1/2\" 7-wire A=0.153' is not a size of strand_type cfcc; nearest: ", false},
        {&el, "edit sections 1 area=5",
         "area follows the dimensions while auto_props is on (" + circle_area +
             " mm\u00b2); set auto_props=false to enter it",
         false},
        {&el, "edit sections 1 width=400",
         "width follows structural_shape 'circular' (0 mm): that outline does not use it", false},
        {&el, "edit sections 1 auto_props=no area=5", "Changed sections 1: auto_props=false, area=5.0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Taken anew for each row, since accepted rows change the shared project.
        const std::string before = project_text(*c.session);
        const Reply r = c.session->command(c.command);
        EXPECT_EQ(r.ok, c.ok);
        // Only the start of the reply is compared, because the strand row stops at "nearest: " and
        // leaves the names after it open.
        EXPECT_EQ(r.text.substr(0, c.reply.size()), c.reply);
        if (!c.ok) {
            EXPECT_TRUE(project_text(*c.session) == before);
        }
    }
    // These are the values of the last accepted row of each session, entered by hand once
    // bar_area_manual was on and auto_props was off.
    EXPECT_EQ(rc.get("sections[1].params.bar_area"), Value(300.0));
    EXPECT_EQ(el.get("sections[1].params.area"), Value(5.0));
}

// The tools of an MCP client go through the same check.
class TypedSectionTools : public mcp::testing_support::ToolTest {
protected:
    void SetUp() override {
        // The base fixture is set up first and torn down last, so the table is set and cleared
        // while the base is in place.
        ToolTest::SetUp();
        core::steel_shapes::set_table_file(std::string(KELVARA_RESOURCES) + "/aisc_shapes.csv");
        ASSERT_TRUE(session_.command("edit sections 1 type=aisc_strong aisc_size=HP14X89").ok);
    }
    void TearDown() override {
        core::steel_shapes::set_table_file("");
        ToolTest::TearDown();
    }
};

TEST_F(TypedSectionTools, TheModelToolRefusesAndSpellsAsTheTable) {
    // Counted after SetUp, whose own edit may already be in the history, so the refusal is
    // measured against this number and not against zero.
    const std::size_t undo = session_.undo_count();
    Value reply = call("kelvara_model", Map{{"action", "edit"},
                                             {"target", "sections"},
                                             {"index", 1},
                                             {"values", Map{{"aisc_size", "HP99X999"}}}});
    EXPECT_EQ(error_of(reply),
              "aisc_size 'HP99X999' is not in the shape table for family HP; nearest: HP18X204, HP18X181, HP18X157");
    EXPECT_EQ(session_.undo_count(), undo);

    // The reply lists the stored value under the path that was sent, in the table's spelling and
    // not the client's.
    reply = call("kelvara_model",
                 Map{{"action", "set"}, {"values", Map{{"sections[1].params.aisc_size", "hp12x84"}}}});
    ASSERT_EQ(reply["ok"], Value(true)) << core::to_json(reply);
    EXPECT_EQ(reply["values"]["sections[1].params.aisc_size"], Value("HP12X84"));
    // This call depends on the one before it: the refusal names HP12X84 only because that size has
    // just been stored.
    reply = call("kelvara_model", Map{{"action", "set"}, {"values", Map{{"sections[1].params.depth", 5}}}});
    // The first 32 characters end right after the size name, which leaves the depth and the advice
    // out of the comparison.
    EXPECT_EQ(error_of(reply).substr(0, 32), "depth follows aisc_size 'HP12X84");
}

}  // namespace
}  // namespace kelvara::api
