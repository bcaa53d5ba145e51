// Refusals that say what to type: the field to change and a form that the
// command accepts, places counted from 1 as the commands count, and the
// LRFD load categories listed where a combination's factors are asked for.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "api/mcp/mcp_tools.h"
#include "api/session/session.h"
#include "api/values/value_words.h"
#include "mcp_test_support.h"

namespace kelvara::api {
namespace {

using core::Value;

// The refusal is compared as the complete reply. The followed command is written out in full, as a
// refusal may suggest only the part to add, such as structural_shape=pipe.
struct Hinted {
    const char* command;
    const char* refusal;
    const char* followed;  // the command the refusal suggests, accepted
};

// The refusal names each outline that uses the field: one for wall_thickness, five for
// flange_thickness. In the third case it speaks of 'box', the outline typed in the same command,
// and not of the 'circular' the section had before.
TEST(RefusalHints, AnElasticOutlineNamesTheOutlinesThatUseTheField) {
    const Hinted cases[] = {
        {"edit sections 1 wall_thickness=0.5",
         "wall_thickness follows structural_shape 'circular' (0 in): that outline does not use it; choose "
         "structural_shape=pipe to enter it",
         "edit sections 1 structural_shape=pipe wall_thickness=0.5"},
        {"edit sections 1 flange_thickness=1",
         "flange_thickness follows structural_shape 'circular' (0 in): that outline does not use it; choose "
         "structural_shape=h_strong, h_weak, c_strong, t_weak or box to enter it",
         "edit sections 1 structural_shape=box flange_thickness=1"},
        {"edit sections 1 structural_shape=box struct_diameter=3",
         "struct_diameter follows structural_shape 'box' (0 in): that outline does not use it; choose "
         "structural_shape=embedded_pole to enter it",
         "edit sections 1 structural_shape=embedded_pole struct_diameter=3"},
    };
    for (const Hinted& c : cases) {
        // Every case starts from a new session, so section 1 has its initial circular outline
        // again. The US units are what makes the expected text read "(0 in)".
        Session s("US");
        EXPECT_EQ(s.command(c.command).text, c.refusal) << c.command;
        // Runs in the session that has just refused the first command, as it would for someone who
        // follows the hint.
        const Reply followed = s.command(c.followed);
        EXPECT_TRUE(followed.ok) << c.followed << ": " << followed.text;
    }
}

// The first case switches the analysis on and sets the steps but leaves the deflection at zero;
// the second gives a deflection but only 1 step, below the range of 2 to 101. The suggested
// example follows the session's units, 0.1 for metres here and 4 for inches in the US session
// further down.
TEST(RefusalHints, ASpecialAnalysisSwitchedOnNamesTheSettingItLacks) {
    const Hinted cases[] = {
        {"set options.compute_pushover yes special.pushover_increments 30",
         "The maximum deflection cannot be zero. Give special.pushover_max_defl the largest pile-head deflection "
         "(m), other than 0 (in this command or before it), e.g. set special.pushover_max_defl 0.1.",
         "set options.compute_pushover yes special.pushover_increments 30 special.pushover_max_defl 0.1"},
        {"set special.pushover_enabled yes special.pushover_max_defl 0.1 special.pushover_increments 1",
         "The number of loading steps must be between 2 and 101. Give special.pushover_increments the number of "
         "steps, 2 to 101 (in this command or before it), e.g. set special.pushover_increments 20.",
         "set special.pushover_enabled yes special.pushover_max_defl 0.1 special.pushover_increments 20"},
    };
    for (const Hinted& c : cases) {
        Session s("SI");
        // An ASSERT ends the test if the preparation fails, so a mismatch below concerns the
        // refusal and not the setup.
        ASSERT_TRUE(s.command("add loads type=1 v1=10").ok);
        EXPECT_EQ(s.command(c.command).text, c.refusal) << c.command;
        const Reply followed = s.command(c.followed);
        EXPECT_TRUE(followed.ok) << c.followed << ": " << followed.text;
    }
    // Switched on alone, it is taken; a setting then edited alone names
    // what the settings still lack.
    Session us("US");
    ASSERT_TRUE(us.command("set options.compute_pushover yes").ok);
    // The reply is headed by the field that was edited, pushover_increments, while the text asks
    // for the one still at zero, pushover_max_defl. The combined set commands above get no such
    // heading.
    EXPECT_EQ(us.command("set special.pushover_increments 30").text,
              "pushover_increments: The maximum deflection cannot be zero. Give special.pushover_max_defl the largest "
              "pile-head deflection (in), other than 0 (in this command or before it), e.g. set "
              "special.pushover_max_defl 4.");
}

// A number typed with a unit its field is not kept in. Where the program
// converts the typed unit, the refusal tells the number in the field's
// unit; where it cannot (a unit of another quantity, an unknown one, a
// number the readers refuse), it names the field's unit and suggests no
// number, as the number typed, read in the field's unit, would be off.
struct UnitTyped {
    const char* units;
    const char* collection;
    // A vector keeps the order as typed. It matters because the load type is given both before and
    // after v1, and either way v1 must be read in the unit of type 4.
    std::vector<std::pair<std::string, std::string>> pairs;  // one with a unit
    // One text for every way in; the reply may not depend on where the value was typed.
    const char* refusal;
};

// Suggested numbers carry at most 12 significant digits: 10 ksf is 10000 / 144, told as
// 69.4444444444 psi. A decimal comma is read, so 2,5 ft gives 2.5 * 0.3048 = 0.762 m, but 1,000 is
// not taken as a number and gets no suggestion. If the typed unit is already the field's own, as
// in 18kN/m3, the number is handed back as it is. A moment typed without /rad cannot become a
// value per radian, so only the unit is named. The table is built once, on the first call, and
// returned by reference.
const std::vector<UnitTyped>& unit_typed_cases() {
    static const std::vector<UnitTyped> cases = {
        {"US", "loads", {{"v1", "60kips"}}, "v1 (lbs): 60 kips is 60000 lbs: type 60000"},
        {"US", "layers", {{"thickness", "15ft"}}, "thickness (in): 15 ft is 180 in: type 180"},
        {"US", "sections", {{"length", "30ft"}}, "length (in): 30 ft is 360 in: type 360"},
        {"US", "soils", {{"cu", "10ksf"}}, "cu (psi): 10 ksf is 69.4444444444 psi: type 69.4444444444"},
        {"US", "layers", {{"thickness", "2000mm"}},
         "thickness (in): 2000 mm is 78.7401574803 in: type 78.7401574803"},
        {"SI", "loads", {{"v1", "60kips"}}, "v1 (kN): 60 kips is 266.893296916 kN: type 266.893296916"},
        {"SI", "layers", {{"thickness", "15ft"}}, "thickness (m): 15 ft is 4.572 m: type 4.572"},
        {"SI", "sections", {{"length", "30ft"}}, "length (m): 30 ft is 9.144 m: type 9.144"},
        {"SI", "soils", {{"cu", "10ksf"}}, "cu (kPa): 10 ksf is 478.802589803 kPa: type 478.802589803"},
        {"SI", "layers", {{"thickness", "2000mm"}}, "thickness (m): 2000 mm is 2 m: type 2"},
        {"SI", "layers", {{"thickness", "2,5ft"}}, "thickness (m): 2,5 ft is 0.762 m: type 0.762"},
        // A pile-head load's values take the unit of its load type.
        {"US", "loads", {{"type", "4"}, {"v1", "2ft"}}, "v1 (in): 2 ft is 24 in: type 24"},
        {"US", "loads", {{"v1", "2ft"}, {"type", "4"}}, "v1 (in): 2 ft is 24 in: type 24"},
        {"SI", "loads", {{"type", "4"}, {"v1", "50mm"}}, "v1 (m): 50 mm is 0.05 m: type 0.05"},
        {"US", "loads", {{"v2", "100kip-ft"}},
         "v2 (in\u00b7lbs): 100 kip-ft is 1200000 in\u00b7lbs: type 1200000"},
        {"US", "loads", {{"type", "3"}, {"v2", "5000kip-ft/rad"}},
         "v2 (in\u00b7lbs/rad): 5000 kip-ft/rad is 60000000 in\u00b7lbs/rad: type 60000000"},
        {"SI", "loads", {{"type", "3"}, {"v2", "50kNm"}},
         "v2 (kN\u00b7m/rad): type the number alone, in kN\u00b7m/rad"},
        // Unit weights and pressures.
        {"US", "soils", {{"gamma", "120pcf"}},
         "gamma (pci): 120 pcf is 0.0694444444444 pci: type 0.0694444444444"},
        {"SI", "soils", {{"gamma_sat", "18kN/m3"}},
         "gamma_sat (kN/m\u00b3): type the number alone: 18"},
        {"US", "sections", {{"elastic_mod", "29000ksi"}},
         "elastic_mod (psi): 29000 ksi is 29000000 psi: type 29000000"},
        {"SI", "sections", {{"elastic_mod", "200GPa"}},
         "elastic_mod (kPa): 200 GPa is 200000000 kPa: type 200000000"},
        {"SI", "sections", {{"inertia", "0.5ft^4"}},
         "inertia (mm\u2074): 0.5 ft^4 is 4315487420.62 mm\u2074: type 4315487420.62"},
        // A small m is milli, never mega.
        {"SI", "sections", {{"elastic_mod", "30mpa"}}, "elastic_mod (kPa): type the number alone, in kPa"},
        // A unit of another quantity, an unknown one, a number in thousands.
        {"US", "loads", {{"v1", "15ft"}}, "v1 (lbs): type the number alone, in lbs"},
        {"US", "loads", {{"v1", "60tonnes"}}, "v1 (lbs): type the number alone, in lbs"},
        {"US", "loads", {{"v1", "1,000kips"}}, "v1 (lbs): type the number alone, in lbs"},
    };
    return cases;
}

// Each pair brings its own leading space, so the result can be attached directly to "edit loads 1"
// or "add loads".
std::string typed_pairs(const UnitTyped& c) {
    std::string line;
    for (const auto& [name, value] : c.pairs) line += " " + name + "=" + value;
    return line;
}

std::string edit_line(const UnitTyped& c) { return std::string("edit ") + c.collection + " 1" + typed_pairs(c); }

// States the same edit as edit_line for the model tool. The values stay text with their unit, such
// as "60kips", so that the tool has to deal with the unit itself.
core::Map edit_arguments(const UnitTyped& c) {
    core::Map values;
    for (const auto& [name, value] : c.pairs) values[name] = Value(value);
    return core::Map{{"action", "edit"}, {"target", c.collection}, {"index", 1}, {"values", Value(std::move(values))}};
}

// Adds nothing to ToolTest; it only gives these tests a suite name of their own.
class UnitTypedAtEveryDoor : public mcp::testing_support::ToolTest {};

// Sends each case through six ways in: an edit command, an add command, a script line, the command
// tool, the model tool and the deferred tool call. All six must answer with the identical refusal.
TEST_F(UnitTypedAtEveryDoor, TellsTheNumberInTheFieldsUnitOrNone) {
    for (const UnitTyped& c : unit_typed_cases()) {
        const std::string line = edit_line(c);
        // Answers are collected first and compared at the end, each under a label, so that one
        // wrong answer is reported by its door and the others are still checked.
        std::vector<std::pair<const char*, std::string>> answers;
        // Each direct call gets a temporary Session in the units of the case, so nothing is
        // carried from one door to the next.
        answers.emplace_back("command", Session(c.units).command(line).text);
        const std::string add = std::string("add ") + c.collection + typed_pairs(c);
        answers.emplace_back("add", Session(c.units).command(add).text);
        // The script has a single line, so the last entry of the result is the reply to it.
        answers.emplace_back("script", Session(c.units).script(std::vector<std::string>{line}).back().second.text);
        // The tools' session, new in the case's units for each call.
        const auto renewed = [&] {
            // The units have to be set for each case: the same 15ft is answered with 180 in a US
            // session and with 4.572 in an SI one. The tools would otherwise judge a case in the
            // units of the one before.
            EXPECT_EQ(call("kelvara_project", core::Map{{"action", "new"}, {"units", c.units}})["ok"], Value(true));
        };
        renewed();
        answers.emplace_back("mcp command",
                             text_form(call("kelvara_command", core::Map{{"command", line}})["text"]));
        renewed();
        answers.emplace_back("mcp model", error_of(call("kelvara_model", edit_arguments(c))));
        // The window answers each call through its pipe so, on its own session.
        renewed();
        const auto later = mcp::call_tool_later("kelvara_model", edit_arguments(c));
        // std::get throws if the variant holds its other alternative, so the test also demands
        // that a refusal is there at once as a Value and not put off.
        answers.emplace_back("pipe", error_of(std::get<Value>(later)));
        for (const auto& [door, answer] : answers)
            EXPECT_EQ(answer, c.refusal) << c.units << " " << line << " at " << door;
    }
}

// The numbers are the values type_index takes and also the places in a combination's factors,
// counted from 1. Three tests expect this exact text within different replies, so a change of
// wording affects them all.
const std::string CATEGORIES =
    "1 DL (dead); 2 LL (live); 3 EQ (earthquake); 4 IM (impact); 5 W (wind); 6 HW (water); 7 Ice (ice); 8 Hs "
    "(horizontal soil); 9 Lr (live roof); 10 Rn (rain); 11 Sn (snow); 12 Tm (temperature); 13 Sp (special)";

TEST(RefusalHints, AFactorListOfTheWrongLengthIsPlacedFromOneAndListsTheCategories) {
    Session s("SI");
    ASSERT_TRUE(s.command("add lrfdcases name=Strength").ok);
    // With a second combination the place in the message can be checked: the edited one must
    // appear as lrfd_cases[2]. The command writes lrfdcases, the message the project's own name
    // lrfd_cases.
    ASSERT_TRUE(s.command("add lrfdcases name=Service").ok);
    const Reply reply = s.command("edit lrfdcases 2 factors=[1.25,1.75]");
    EXPECT_EQ(reply.text, "Invalid project data:\nlrfd_cases[2].factors: 13 load factors are required (one per load "
                          "category): " + CATEGORIES + "; or give one factor by its key, e.g. f_DL=1.25");
    EXPECT_TRUE(s.command("edit lrfdcases 2 f_DL=1.25").ok);
    // Follows the hint from the refusal. A single factor given by key is enough, because the
    // stored list then has all 13 entries.
    EXPECT_EQ(s.get("lrfd_cases[2].factors").as_list().size(), 13u);
}

// 14 is the first number past the last category. The refused row is named by the place it would
// have taken, lrfd_loads[1].
TEST(RefusalHints, ALoadCategoryOutOfRangeListsTheCategories) {
    Session s("SI");
    EXPECT_EQ(s.command("add lrfdloads type_index=14").text,
              "Invalid project data:\nlrfd_loads[1].type_index: must be one of: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, "
              "13 (" + CATEGORIES + ")");
}

TEST(RefusalHints, TheFieldsOfTheLrfdCollectionsListTheCategories) {
    Session s("SI");
    // The shortcuts are expected in the last row of the listing, with their texts under "default".
    // The lambda returns a copy, which is needed because last refers into rows, and rows ends with
    // the call.
    const auto shortcuts = [&](const char* collection) {
        const core::List rows = s.fields(Value(collection));
        const Value& last = rows.back();
        EXPECT_EQ(last["key"], Value("(shortcuts)")) << collection;
        return last["default"];
    };
    const Value factors = shortcuts("lrfdcases");
    // Stops the test before the fixed indexes below are read from a list of another length.
    ASSERT_EQ(factors.as_list().size(), 13u);
    EXPECT_EQ(factors[0], Value("f_DL=<load factor> (1 dead)"));
    // Indexes count from 0 and categories from 1, so entry 7 describes category 8.
    EXPECT_EQ(factors[7], Value("f_Hs=<load factor> (8 horizontal soil)"));
    EXPECT_EQ(factors[12], Value("f_Sp=<load factor> (13 special)"));
    // Loads pick a category by number, so there is one shortcut text with the whole range instead
    // of 13 entries.
    EXPECT_EQ(shortcuts("lrfdloads"), Value(core::List{Value("type_index=1..13 (" + CATEGORIES + ")")}));
}

}  // namespace
}  // namespace kelvara::api
