// What a refusal or the check says, the same at the console and for an
// assistant: one rule for unit weights, an item number past the 64-bit
// range named as no such item, an echo of megabytes of input cut to a line,
// and a second rebar layer left out named with its bars.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/json.h"
#include "core/base/numtext.h"
#include "mcp_test_support.h"
#include "support/temp_dir.h"

namespace kelvara::api {
namespace {

using core::Map;
using core::Value;

// Sends the same bad input through the console command and through the MCP tool, on one session,
// and compares the sentences that come back. SetUp opens a stored project with two load cases and
// one soil, and the numbers in the expected texts rest on that. A fatal failure there keeps the
// test body from running, so no test goes on with the blank project.
class MessageDoors : public mcp::testing_support::ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        const Reply r = session_.command("open '" + std::string(KELVARA_TEST_DATA) + "/runs/soft_clay.json'");
        ASSERT_TRUE(r.ok) << r.text;
    }
    // Returns the text of a command that must fail. The check is not fatal, so if the command
    // succeeds the text is still returned and compared by the caller.
    std::string refused(const std::string& command) {
        const Reply r = session_.command(command);
        EXPECT_FALSE(r.ok) << command;
        return r.text;
    }
};

TEST_F(MessageDoors, AUnitWeightOfZeroOrBelowIsRefusedInOneSentence) {
    // The sentence names the field by its full path whichever command was used. For add it is the
    // place the new item would have had: the project has one soil, so soils[2].
    const struct {
        const char* command;
        const char* text;
    } cases[] = {
        {"set soils[1].gamma_unsat -17", "soils[1].gamma_unsat must be greater than 0 (got -17)."},
        {"set soils[1].gamma_unsat 0", "soils[1].gamma_unsat must be greater than 0 (got 0)."},
        {"set soils[1].gamma_sat -0.5", "soils[1].gamma_sat must be greater than 0 (got -0.5)."},
        {"edit soils 1 gamma_unsat=-17", "soils[1].gamma_unsat must be greater than 0 (got -17)."},
        {"edit soils 1 gamma_sat=0", "soils[1].gamma_sat must be greater than 0 (got 0)."},
        {"add soils name=y gamma_unsat=-17", "soils[2].gamma_unsat must be greater than 0 (got -17)."},
    };
    for (const auto& c : cases) EXPECT_EQ(refused(c.command), c.text) << c.command;
    // The assistant sends real numbers where the console sends text. With the format .6g, -17.0
    // prints as -17, so both doors give the same sentence.
    for (const double weight : {-17.0, 0.0})
        EXPECT_EQ(error_of(call("kelvara_model",
                                Map{{"action", "set"}, {"values", Map{{"soils[1].gamma_unsat", weight}}}})),
                  "soils[1].gamma_unsat must be greater than 0 (got " + core::format_float(weight, ".6g") + ").");
    EXPECT_EQ(session_.undo_count(), 0u);
}

TEST_F(MessageDoors, AnItemNumberPastTheRangeNamesNoSuchItem) {
    // 9223372036854775807 is the largest 64-bit integer and the next row is one above it; both get
    // the same answer. The number is echoed as typed, 1e30 included. Insert allows 1..3 with two
    // loads, because a new item may also go after the last.
    const struct {
        const char* command;
        const char* text;
    } cases[] = {
        {"delete loads 9223372036854775807", "loads 9223372036854775807 does not exist (1..2)."},
        {"delete loads 9223372036854775808", "loads 9223372036854775808 does not exist (1..2)."},
        {"edit loads 1e30 v1=5", "loads 1e30 does not exist (1..2)."},
        {"delete loads -9223372036854775809", "loads -9223372036854775809 does not exist (1..2)."},
        {"insert loads 9223372036854775807 v1=5", "Position 9223372036854775807 is out of range (1..3)."},
        {"delete loads 3", "loads 3 does not exist (1..2)."},
        // Not a whole number at all stays refused as such.
        {"delete loads 1.5", "Expected a whole number, got '1.5'."},
    };
    for (const auto& c : cases) EXPECT_EQ(refused(c.command), c.text) << c.command;
    EXPECT_EQ(error_of(call("kelvara_model", Map{{"action", "delete"},
                                                  {"target", "loads"},
                                                  {"index", Value(std::int64_t{9223372036854775807})}})),
              "loads 9223372036854775807 does not exist (1..2).");
    // Both loads are still there after all the refused deletes and inserts.
    EXPECT_EQ(session_.project().pile_head_loads.size(), 2u);
}

TEST_F(MessageDoors, AnEchoOfMegabytesOfInputIsCut) {
    // Two million characters in all; the echo keeps the first 60, puts an ellipsis after them and
    // gives the full length.
    const std::string deep = std::string(1000000, '[') + std::string(1000000, ']');
    const std::string expected = "extra: Expected JSON for this list/table value, got '" + std::string(60, '[') +
                                 "\u2026' (2000000 characters).";
    EXPECT_EQ(refused("set extra " + deep), expected);
    EXPECT_EQ(error_of(call("kelvara_model", Map{{"action", "set"}, {"values", Map{{"extra", deep}}}})), expected);
    // A short one is echoed whole, and a cut never splits a character.
    EXPECT_EQ(refused("set extra [1,2"), "extra: Expected JSON for this list/table value, got '[1,2'.");
    // The bracket and 58 x fill 59 bytes, and the two bytes of the accented letter straddle the
    // cut at 60. The letter is dropped whole, so the echo ends after the last x. The length is
    // counted in characters, 1 + 58 + 1 + 40 = 100, though the text takes 101 bytes.
    const std::string wide = "[" + std::string(58, 'x') + "\u00e9" + std::string(40, 'y');
    EXPECT_EQ(refused("set extra " + wide),
              "extra: Expected JSON for this list/table value, got '[" + std::string(58, 'x') +
                  "\u2026' (100 characters).");
}

// A second rebar layer set at no distance, from the console, a file or an
// assistant, is named by the check with its bars.
TEST_F(MessageDoors, ASecondLayerLeftOutIsNamedAtEveryDoor) {
    const std::string example = std::string(KELVARA_TEST_DATA) + "/../../examples/rc_pile_nonlinear.kelv";
    // All three values are needed for the warning: the second layer is on, has bars and lies at
    // distance zero. The large bar count also shows that the message writes it out in full and not
    // as 1e+09.
    const Map values{{"sections[1].params.ring2", true},
                     {"sections[1].params.ring2_num_bars", 1000000000},
                     {"sections[1].params.ring2_dist", 0.0}};
    const std::string line =
        "  warn  REBAR-RING2-IGNORED: Section 1 has a second layer of reinforcement switched on, but the distance "
        "between the two layers is zero: the analysis leaves the second layer out (its 1000000000 bars).";
    testing::TempDir dir;
    for (const char* door : {"console", "file", "mcp"}) {
        SCOPED_TRACE(door);
        // Opening the example again at the start of each round drops the values set through the
        // door before.
        ASSERT_TRUE(session_.command("open '" + example + "'").ok);
        if (std::string(door) == "mcp") {
            EXPECT_EQ(call("kelvara_model", Map{{"action", "set"}, {"values", values}})["ok"], Value(true));
        } else {
            // Builds one set command with a path and a value for each entry, the values written as
            // JSON.
            std::string command = "set";
            for (const auto& [path, value] : values) command += " " + path + " " + core::to_json(value);
            ASSERT_TRUE(session_.command(command).ok) << command;
        }
        if (std::string(door) == "file") {
            const std::string path = (dir / "ring.kelv").string();
            ASSERT_TRUE(session_.command("save '" + path + "'").ok);
            // The blank project in between makes sure that the values checked afterwards come from
            // the saved file and not from the session.
            ASSERT_TRUE(session_.command("new").ok);
            ASSERT_TRUE(session_.command("open '" + path + "'").ok);
        }
        const std::string text = session_.command("check").text;
        // The check may list other findings too, so the line is searched for within the text.
        EXPECT_NE(text.find(line), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace kelvara::api
