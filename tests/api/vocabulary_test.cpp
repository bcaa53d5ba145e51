/*
 * Holds the command, collection and path word tables to literal expected answers, so a changed row
 * or lookup rule fails here by name. Most tests walk a small table of input and expected answer
 * and print the input on a mismatch, so one run shows each wrong row. The lookups are called
 * directly, with no session or project, and the tests share no state and can run in any order. A
 * word with no match gives a null pointer, an empty optional or an empty string, depending on the
 * lookup; only the collection key lookup is seen to throw.
 */
#include "api/values/vocabulary.h"

#include <gtest/gtest.h>

#include <string>

#include "api/commands/commands.h"
#include "api/text/command_error.h"
#include "core/model_check/option_limits.h"

namespace kelvara::api {
namespace {

TEST(Vocabulary, CommandTableRunsFromHelpToRedo) {
    // Stops here on a wrong count, so front() and back() are not read from an empty table. Adding
    // or removing a command means changing this number.
    const auto& c = commands();
    ASSERT_EQ(c.size(), 35u);
    EXPECT_EQ(c.front().name, "help");
    EXPECT_EQ(c.back().name, "redo");
    EXPECT_EQ(c.back().help, "redo");
    EXPECT_EQ(find_command("undo")->help, "undo the last change");
    // The table lookup does not resolve aliases: "ls" finds nothing here, while command_alias
    // turns it into "list".
    EXPECT_EQ(find_command("ls"), nullptr);
}

// A word that is no alias comes back unchanged, whether it is a command ("run") or unknown
// ("nothing"), so a result does not prove that the command exists.
TEST(Vocabulary, AliasesReachTheirCommands) {
    const struct {
        const char* word;
        const char* command;
    } cases[] = {{"ls", "list"},       {"rm", "delete"},     {"del", "delete"}, {"f9", "run"},  {"?", "help"},
                 {"summary", "results"}, {"show", "get"},    {"analyse", "run"}, {"run", "run"}, {"nothing", "nothing"}};
    for (const auto& c : cases) EXPECT_EQ(command_alias(c.word), c.command) << c.word;
}

// What a front end may make off its thread on a copy of the project: a
// list of a collection and a get, in any spelling; never a line that
// changes the project or runs anything else.
TEST(Vocabulary, ReadCommandsAreACollectionsListAndAGet) {
    const struct {
        const char* line;
        bool read;
    } cases[] = {{"list loadtest", true},   {"  LS layers ", true},     {"get load_test.points", true},
                 {"Show options.units", true}, {"get", true},             {"get path=1", true},
                 {"list", false},           {"list target=layers", false}, {"set options.units US", false},
                 {"getx options", false},   {"# get options.units", false}, {"", false},
                 {"check", false},          {"get \"unclosed", false},   {"undo", false}};
    // Aliases, case and outer blanks are folded first: "  LS layers " counts as a list of layers.
    // A list needs its collection as a bare word, so "list" and "list target=layers" are refused,
    // while a get passes even with no path. An unclosed quote answers false.
    for (const auto& c : cases) EXPECT_EQ(is_read_command(c.line), c.read) << c.line;
}

// What a front end may make off its thread on a copy of the project and of
// the results: the model check and the reads of the results, aliases too;
// never a run, an export or a line that changes anything.
TEST(Vocabulary, ResultsReadCommandsAreTheCheckAndTheReadsOfTheResults) {
    const struct {
        const char* line;
        bool read;
    } cases[] = {{"check", true},          {" CHECK ", true},          {"results", true},
                 {"summary", true},        {"profile 2", true},        {"py 3.5 points=20", true},
                 {"mphi 1 axial=100", true}, {"interaction section=1", true}, {"run", false},
                 {"f9", false},            {"special pushover", false}, {"export r.json", false},
                 {"notes n.txt", false},   {"# check", false},         {"", false},
                 {"checkx", false},        {"py \"unclosed", false},   {"get options.units", false}};
    // Arguments do not matter for a read, as in "py 3.5 points=20", but the alias is resolved
    // before judging: "f9" is refused like "run". A get is refused here, though is_read_command
    // accepts it.
    for (const auto& c : cases) EXPECT_EQ(is_results_read_command(c.line), c.read) << c.line;
}

TEST(Vocabulary, CollectionKeyFoldsCaseBlanksAndAliases) {
    const struct {
        const char* name;
        // The last row wraps "sec" in a UTF-8 no-break space and a tab; both must be trimmed like
        // plain blanks.
        const char* key;
    } cases[] = {{"Sections", "sections"}, {" soil ", "soils"}, {"LOAD", "loads"},     {"loads", "loads"},
                 {"pile_head_loads", "loads"}, {"thrust", "thrusts"}, {"loadtest", "loadtest"}, {"\xc2\xa0sec\t", "sections"}};
    for (const auto& c : cases) EXPECT_EQ(collection_key(c.name), c.key) << c.name;
}

TEST(Vocabulary, UnknownCollectionNamesItAsTypedAndListsTheKeys) {
    // The order of the keys is part of the expected message, so a new or moved collection changes
    // this text.
    const std::string keys =
        "sections, soils, layers, loads, dist, movements, conc, modifiers, outdepths, tipshear, tipmoment, sideres, "
        "lrfdloads, lrfdcases, thrusts, loadtest.";
    for (const char* name : {"", " PILES "}) {
        try {
            collection_key(name);
            FAIL() << name;
        } catch (const CommandError& e) {
            // The name is echoed with its blanks and capitals, " PILES ", not in the folded form
            // used for matching.
            EXPECT_EQ(e.message(), "Unknown collection '" + std::string(name) + "'. Collections: " + keys);
            EXPECT_TRUE(e.data().is_none());
        }
    }
}

TEST(Vocabulary, ListsMetOnPathsKnowTheirItemRecords) {
    EXPECT_EQ(collections().size(), 16u);
    int curve_points = 0;
    for (const auto& c : collections()) curve_points += c.item->name == "CurvePoint" ? 1 : 0;
    EXPECT_EQ(curve_points, 5);
    EXPECT_EQ(collection_item_record("points")->name, "LoadTestLevel");
    EXPECT_EQ(collection_item_record("axial_thrusts")->name, "CurvePoint");
    EXPECT_EQ(collection_item_record("pile_head_loads")->name, "PileHeadLoad");
    // This lookup goes by the project's field name, not the collection key: "pile_head_loads" is
    // found, "loads" is not.
    EXPECT_EQ(collection_item_record("loads"), nullptr);
}

TEST(Vocabulary, SwitchPairsReadBothWays) {
    // Reading back both ways holds only while no name occurs twice on its side. An empty table
    // would pass this loop, so a named pair follows it.
    for (const auto& [special, option] : switch_pairs()) {
        EXPECT_EQ(option_switch_of(special), option);
        EXPECT_EQ(special_switch_of(option), special);
    }
    EXPECT_EQ(special_switch_of("compute_pushover"), "pushover_enabled");
    // Each lookup accepts names of its own side only; an option name given as a special switch
    // yields an empty string.
    EXPECT_EQ(option_switch_of("compute_pushover"), "");
}

TEST(Vocabulary, WordsOfLoadTypesAndSpecialAnalyses) {
    EXPECT_EQ(load_type_word("vk"), 3);
    EXPECT_EQ(load_type_word("deflection-slope"), 5);
    EXPECT_EQ(load_type_word("VM"), std::nullopt);
    EXPECT_EQ(load_type_name(3), "shear + rotational stiffness");
    EXPECT_EQ(load_type_name(6), "");
    EXPECT_EQ(special_kind("kmatrix"), "stiffness");
    EXPECT_EQ(special_kind("topy"), "varlen");
    EXPECT_EQ(special_kind("shear_demand"), "sheardemand");
    EXPECT_EQ(special_kind("report"), "");
}

TEST(Vocabulary, DerivedPathsAreTheTotalLengthAndSectionDepths) {
    const struct {
        const char* path;
        bool derived;
    } cases[] = {{"pile_total_length", true},   {"sections[1].top", true},       {"sections[12].bottom", true},
                 {"sections[].top", false},     {"sections[1].length", false},   {"sections[1].top.x", false},
                 {"xpile_total_length", false}, {"sections[1]", false}};
    // The whole path must match: an index is required and may have several digits, and a prefix
    // ("xpile_total_length") or a further step ("sections[1].top.x") makes it not derived.
    for (const auto& c : cases) EXPECT_EQ(is_derived_path(c.path), c.derived) << c.path;
}

TEST(Vocabulary, FormLimitsKeepTheKindOfTheirNumbers) {
    const auto cycles = form_limit("options.n_cycles");
    ASSERT_TRUE(cycles);
    EXPECT_TRUE(cycles->lowest.is_int());
    const auto angle = form_limit("pile_batter_angle");
    ASSERT_TRUE(angle);
    EXPECT_TRUE(angle->highest.is_real());
    // Every option range a run enforces is a limit of the doors, the same.
    for (const core::model_check::OptionRange& r : core::model_check::OPTION_RANGES) {
        const auto limit = form_limit(r.path);
        // Must come before the limit is dereferenced; it ends the test at the first range without
        // one and names its path.
        ASSERT_TRUE(limit) << r.path;
        EXPECT_EQ(limit->lowest, core::Value(r.lowest)) << r.path;
        EXPECT_EQ(limit->highest, core::Value(r.highest)) << r.path;
    }
    EXPECT_FALSE(form_limit("options.units"));
}

}  // namespace
}  // namespace kelvara::api
