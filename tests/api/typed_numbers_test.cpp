// A number typed with a lone comma before three digits could be a decimal
// or a thousands comma: it is refused at every door, naming both readings,
// and nothing changes. Every reply of an edit names its values as stored,
// as get reads them back, never in the spelling typed.
#include <gtest/gtest.h>

#include <string>

#include "api/session/session.h"
#include "api/values/value_words.h"
#include "api_test_support.h"
#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/project/project_file.h"
#include "core/project/same_saved.h"
#include "mcp_test_support.h"

namespace kelvara::api {
namespace {

using core::Map;
using core::Value;
using kelvara::testing::refusal;

// Follows typed numbers from the two readers, read_float and read_int, through the console
// commands to the assistant's tools. A refused number must leave the project as it was, which the
// tests prove by comparing this JSON text of the whole project before and after the command. An
// accepted one is checked twice: in the reply's wording and in the value that get reads back from
// the session.
std::string typed_numbers_file(const Session& s) {
    return core::to_json(Value(core::project::to_dict(s.project())));
}

// These texts have one to three digits, not a lone zero, before the comma and exactly three after
// it, so both readings are possible. The message repeats the text without its outer blanks but
// with its sign, and gives the readings in their shortest form: 40,000 read as a decimal is 40,
// and 1,500 is 1.5.
TEST(TypedNumbers, ACommaBeforeThreeDigitsIsRefusedNamingBothReadings) {
    const struct {
        const char* text;
        const char* message;
    } refused[] = {
        {"40,000", "40,000 could be 40 or 40000: type 40 or 40000"},
        {"1,500", "1,500 could be 1.5 or 1500: type 1.5 or 1500"},
        {"-2,250", "-2,250 could be -2.25 or -2250: type -2.25 or -2250"},
        {" +1,234 ", "+1,234 could be 1.234 or 1234: type 1.234 or 1234"},
        {"999,999", "999,999 could be 999.999 or 999999: type 999.999 or 999999"},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(refusal([&] { read_float(Value(c.text)); }), c.message) << c.text;
        // The integer reader gives the same message, decimal reading included, even where that
        // reading is no whole number, as with 1.5.
        EXPECT_EQ(refusal([&] { read_int(Value(c.text)); }), c.message) << c.text;
    }
    // Any other comma is a decimal comma: no thousands grouping reads it.
    const struct {
        const char* text;
        double value;
    } read[] = {{"0,5", 0.5},       {"1234,5", 1234.5}, {"1234,567", 1234.567}, {"0,500", 0.5},
                {",500", 0.5},      {"1,50", 1.5},      {"1,5000", 1.5},        {"12,3456", 12.3456}};
    // Each of these misses the ambiguous shape in one way: 1234,567 has four digits before the
    // comma, 0,500 has a leading zero, ",500" has nothing before it, and 1,50 and 1,5000 do not
    // have three digits after it.
    for (const auto& c : read) EXPECT_EQ(read_float(Value(c.text)), c.value) << c.text;
    // The refusal of thousands groups before a decimal stays as it was.
    EXPECT_EQ(refusal([] { read_float(Value("1,234.5")); }),
              "Ambiguous number '1,234.5': do not use thousands separators.");
}

// The cases share one session, which works because a refused command changes nothing for the next
// one.
TEST(TypedNumbers, EveryConsoleDoorRefusesAnAmbiguousNumberAndKeepsTheProject) {
    Session s("US");
    const std::string message = "40,000 could be 40 or 40000: type 40 or 40000";
    // Each refusal names the field it was typed for, as the door spells it.
    const struct {
        const char* command;
        // The prefix is not always the path typed: a set of loads[1].v1 is named in full, also
        // when the value comes inside a JSON object, but a set of sections[1].params.diameter is
        // named by "diameter" alone.
        const char* field;
    } cases[] = {{"edit loads 1 v1=40,000", "v1"},
                 {"set loads[1].v1 40,000", "loads[1].v1"},
                 {"set loads[1].v1=40,000", "loads[1].v1"},
                 {"add loads v1=40,000", "v1"},
                 {"insert loads 1 axial=40,000", "axial"},
                 {"edit sections 1 diameter=40,000", "diameter"},
                 {"set sections[1].params.diameter 40,000", "diameter"},
                 {"set loads[1] '{\"v1\": \"40,000\"}'", "loads[1].v1"},
                 {"edit lrfdloads 1 value=40,000", "value"}};
    for (const auto& [command, field] : cases) {
        SCOPED_TRACE(command);
        // The edit needs an item 1 to address. Without it the refusal would be about the missing
        // item and not about the number.
        if (std::string(command).find("lrfdloads") != std::string::npos) {
            ASSERT_TRUE(s.command("add lrfdloads").ok);
        }
        // Both the text and the step count are taken after the add above, which is a change and an
        // undo step of its own.
        const std::string before = typed_numbers_file(s);
        const std::size_t steps = s.undo_count();
        const Reply r = s.command(command);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.text, std::string(field) + ": " + message);
        EXPECT_TRUE(typed_numbers_file(s) == before);
        // A refused command must not leave an empty undo step behind either.
        EXPECT_EQ(s.undo_count(), steps);
    }
}

// The reply keeps the field names as typed but shows the stored values: type=Vs is answered as
// type=2 and stored in load_type, and 1_500 comes back as 1500.0. Where a command sets several
// fields, one of them is read back through its path.
TEST(TypedNumbers, EditRepliesNameTheValuesAsStored) {
    const struct {
        const char* command;
        const char* reply;
        const char* path;
        Value stored;
    } cases[] = {
        {"edit loads 1 v1=0,5", "Changed loads 1: v1=0.5", "loads[1].v1", 0.5},
        {"edit loads 1 v1=1e3 run=NO type=Vs", "Changed loads 1: v1=1000.0, run=false, type=2", "loads[1].load_type", 2},
        {"edit loads 1 axial=1_500 top_y_vs_l=on", "Changed loads 1: axial=1500.0, top_y_vs_l=true",
         "loads[1].compute_top_y_vs_l", true},
        {"edit layers 1 thickness=2,5", "Changed layers 1: thickness=2.5", "layers[1].thickness", 2.5},
        {"edit soils 1 gamma=18,5 cu=' 25 '", "Changed soils 1: gamma=18.5, cu=25.0", "soils[1].gamma_sat", 18.5},
        {"edit sections 1 structural_shape=RECTANGULAR", "Changed sections 1: structural_shape=rectangular",
         "sections[1].params.structural_shape", "rectangular"},
        {"edit lrfdcases 1 f_EQ=1,5", "Changed lrfdcases 1: f_EQ=1.5", "lrfd_cases[1].f_EQ", 1.5},
    };
    Session s("SI");
    // A new project has no combination, so one must be added before "edit lrfdcases 1" has
    // something to edit.
    ASSERT_TRUE(s.command("add lrfdcases").ok);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const Reply r = s.command(c.command);
        EXPECT_TRUE(r.ok) << r.text;
        EXPECT_EQ(r.text, c.reply);
        EXPECT_EQ(s.get(c.path), c.stored);
    }
}

// A list typed whole takes its numbers typed as texts, as a number typed
// alone is taken: the pairs of a soil movement and a combination's factors
// inside an item command too. A text no number is refused at its place.
TEST(TypedNumbers, AListTypedWholeTakesItsNumbersAsTexts) {
    // Thirteen factors, the first two typed as texts, one with a decimal point and one with a
    // decimal comma. 1,25 has only two digits after the comma, so it is not ambiguous and is
    // stored as 1.25.
    const std::string factors = "[\"1.5\", \"1,25\", 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1]";
    const Value stored_factors(core::List{1.5, 1.25, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0});
    const struct {
        std::string command;
        const char* path;
        Value stored;
    } cases[] = {
        {"set special.sd_movements '[[\"1.5\", \"0.25\"], [3, \"0,5\"]]'", "special.sd_movements",
         Value(core::List{Value(core::List{1.5, 0.25}), Value(core::List{3, 0.5})})},
        {"set special.var_len_lengths '[\"12\", \"14.5\"]'", "special.var_len_lengths", Value(core::List{12.0, 14.5})},
        {"edit lrfdcases 1 factors='" + factors + "'", "lrfd_cases[1].factors", stored_factors},
        {"add lrfdcases factors='" + factors + "'", "lrfd_cases[2].factors", stored_factors},
    };
    Session s("SI");
    // This is combination 1, which the edit case changes. The add case after it therefore makes
    // combination 2, the one its path reads.
    ASSERT_TRUE(s.command("add lrfdcases").ok);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const Reply r = s.command(c.command);
        EXPECT_TRUE(r.ok) << r.text;
        EXPECT_TRUE(core::project::same_saved(s.get(c.path), c.stored, core::project::Alike::by_value))
            << core::to_json(s.get(c.path));
    }
    const std::string before = typed_numbers_file(s);
    // The place counts from 1 at both levels: "deep" is the second value of the second pair, hence
    // [2][2]. The first pair is valid, yet it is not stored either, because the list is taken
    // whole or not at all.
    const Reply refused = s.command("set special.sd_movements '[[1.5, 0.25], [3, \"deep\"]]'");
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.text.find("special.sd_movements[2][2]"), std::string::npos) << refused.text;
    EXPECT_TRUE(typed_numbers_file(s) == before);
}

// Adds nothing to ToolTest, from which session_, call and error_of come. It only gives these tests
// a suite name of their own.
class TypedNumbersTool : public mcp::testing_support::ToolTest {};

TEST_F(TypedNumbersTool, TheAssistantsDoorsRefuseAnAmbiguousNumberAndKeepTheProject) {
    const std::string message = "40,000 could be 40 or 40000: type 40 or 40000";
    const struct {
        Map args;
        const char* field;
    } calls[] = {
        {{{"action", "edit"}, {"target", "loads"}, {"index", 1}, {"values", Map{{"v1", "40,000"}}}}, "v1"},
        {{{"action", "add"}, {"target", "loads"}, {"values", Map{{"v1", "40,000"}}}}, "v1"},
        {{{"action", "insert"}, {"target", "loads"}, {"index", 1}, {"values", Map{{"v2", "40,000"}}}}, "v2"},
        {{{"action", "set"}, {"values", Map{{"loads[1].v1", "40,000"}}}}, "loads[1].v1"},
    };
    for (const auto& [args, field] : calls) {
        SCOPED_TRACE(core::repr(Value(args)));
        const std::string before = typed_numbers_file(session_);
        // A refusal from kelvara_model arrives as a tool error, with the same field prefix and
        // message as at the console.
        EXPECT_EQ(error_of(call("kelvara_model", args)), std::string(field) + ": " + message);
        EXPECT_TRUE(typed_numbers_file(session_) == before);
    }
    // kelvara_command passes a console reply through instead, so the refusal is found in its ok
    // and text entries and not as a tool error.
    const Value reply = call("kelvara_command", Map{{"command", "edit loads 1 v1=40,000"}});
    EXPECT_EQ(reply["ok"], Value(false));
    EXPECT_EQ(reply["text"], Value("v1: " + message));

    // The same field takes a clear number straight after the refusals, and the value shows up in
    // session_, the session the tool works on.
    const Value changed = call("kelvara_command", Map{{"command", "edit loads 1 v1=0,5"}});
    EXPECT_EQ(changed["text"], Value("Changed loads 1: v1=0.5"));
    EXPECT_EQ(session_.get("loads[1].v1"), Value(0.5));
}

}  // namespace
}  // namespace kelvara::api
