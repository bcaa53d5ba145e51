/*
 * Checks how a dotted path typed by a user becomes a place in the project. Parsing turns the text
 * into steps of a name and an optional one-based position, and stepping follows them one at a time
 * from the project node to a record, a map, a list or a plain value. The tests share one small
 * project and one walking helper, which carries the path walked so far because refusals quote it.
 * Field names and factor categories come from the same reflection data that stepping relies on.
 * The last tests cover the section depths, which are worked out from the section lengths.
 */
#include "api/values/model_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/text/command_error.h"
#include "core/base/numtext.h"

namespace kelvara::api {
namespace {

using core::List;
using core::Map;
using core::Value;

// Steps written as name or name[index], joined by blanks.
std::string steps_text(const std::vector<PathStep>& steps) {
    std::string out;
    for (const PathStep& s : steps) {
        // The blank goes in before each step but the first, so a path of one step has none and the
        // expected strings need no trimming.
        if (!out.empty()) out += ' ';
        out += s.name;
        // The position is printed from its parsed form, not from the typed text, which is why
        // sections[007] is expected as sections[7] and sections[000] as sections[0].
        if (s.index) out += "[" + s.index->text() + "]";
    }
    return out;
}

// The first segment ignores case and accepts short names, and one short name may stand for two
// steps: thrusts[3].x gives nonlinear_ei, then axial_thrusts[3], then x, with the position on the
// last of the two. Later segments keep their spelling, so options.Units parses here and is refused
// only when it is walked. Position 0 and a position of thirty digits also parse, because the range
// is checked against the list later.
TEST(ModelPaths, ParsedStepsFollowCollectionNamesInTheFirstSegmentOnly) {
    const struct {
        const char* path;
        const char* steps;
    } cases[] = {
        {"sections[1].params.diameter", "sections[1] params diameter"},
        {"Section[1]", "sections[1]"},
        {"sec[1]", "sections[1]"},
        {"SECTIONS[1]", "sections[1]"},
        {"loads[2]", "pile_head_loads[2]"},
        {"pile_head_loads[1]", "pile_head_loads[1]"},
        {"PILE_HEAD_LOADS[1]", "pile_head_loads[1]"},
        {"loads[1].dist[1]", "pile_head_loads[1] dist[1]"},
        {"thrusts[3].x", "nonlinear_ei axial_thrusts[3] x"},
        {"thrusts", "nonlinear_ei axial_thrusts"},
        {"loadtest[1]", "load_test points[1]"},
        {"options.loading_type", "options loading_type"},
        {"options.Units", "options Units"},
        {"SOIL[2].params", "soils[2] params"},
        {"lrfdcases[1].f_EQ", "lrfd_cases[1] f_EQ"},
        {"sections[0]", "sections[0]"},
        {"sections[007]", "sections[7]"},
        {"sections[000]", "sections[0]"},
        {" sections[1] . params ", "sections[1] params"},
        {"\xc2\xa0sections[1]\t.params", "sections[1] params"},
        {"nonlinear_ei.sections[2]", "nonlinear_ei sections[2]"},
        {"_x9.A_1", "_x9 A_1"},
        {"sections[123456789012345678901234567890]", "sections[123456789012345678901234567890]"},
    };
    for (const auto& c : cases) EXPECT_EQ(steps_text(parse_path(c.path)), c.steps) << c.path;
}

// Blanks are allowed around a segment but not inside a name or between the brackets, so "
// sections[1] . params " parses while "a b" and "sections[ 1]" do not. A segment takes one
// position at most, and signs, empty segments and names that begin with a digit are refused.
TEST(ModelPaths, MalformedPathsAreRefusedQuotingThemAsGiven) {
    for (const char* path : {"sections[-1]", "sections[ 1]", "sections[+1]", "sections[1][2]", "a..b", "a.", ".a",
                             "", "  ", " a..b ", "1a", "a b", "a[1]x", "a[]", "a[1", "a]", "a-b", "caf\xc3\xa9",
                             "sections[\xd9\xa1]"}) {
        try {
            parse_path(path);
            ADD_FAILURE() << path;
        } catch (const CommandError& e) {
            // The whole message is compared, so " a..b " must come back with its outer blanks,
            // although parsing ignores blanks in that place.
            EXPECT_EQ(e.message(), "Bad path '" + std::string(path) + "'. Example: sections[1].params.diameter");
        }
    }
}

// Positions count from one and within gives the index from zero: 3 in a list of three is index 2.
// Zero, a position past the end and any position in an empty list give no index.
TEST(ModelPaths, PositionsKnowWhetherTheyLieInAList) {
    EXPECT_EQ(Position("3").within(3), 2u);
    EXPECT_EQ(Position("1").within(1), 0u);
    EXPECT_EQ(Position("4").within(3), std::nullopt);
    EXPECT_EQ(Position("0").within(3), std::nullopt);
    EXPECT_EQ(Position("1").within(0), std::nullopt);
    // This number is 2^64 + 1. Cut down to 64 bits it would become 1 and wrongly give index 0 in a
    // list of five, so a position must not wrap.
    EXPECT_EQ(Position("18446744073709551617").within(5), std::nullopt);
    EXPECT_EQ(Position("0002").text(), "2");
}

// The tests depend on these values and list sizes. The first section, soil and load stay mostly at
// their defaults while the second ones carry marked values, so a position that is off by one shows
// up as a wrong result.
core::Project model_paths_fixture() {
    core::Project p;
    core::Section s1;
    s1.params = Map{{"length", 5.0}, {"diameter", 0.6}};
    core::Section s2;
    s2.name = "Section 2";
    s2.params = Map{{"length", 3.0}};
    p.sections = {s1, s2};
    core::SoilMaterial soil1, soil2;
    soil2.name = "Soil 2";
    // A map within a map and a map within a list, so that paths can go on below a parameter:
    // nested.a reaches 1 and table[2].k reaches 2.
    soil2.params = Map{{"su", 20.0}, {"nested", Map{{"a", 1}}}, {"table", List{1, Map{{"k", 2}}}}};
    p.soils = {soil1, soil2};
    core::PileHeadLoad load1, load2;
    load2.v1 = 7.5;
    p.pile_head_loads = {load1, load2};
    p.nonlinear_ei.axial_thrusts = {{0.0, 0.0}, {1.0, 10.0}, {2.0, 20.0}};
    core::LRFDCase combination;
    // Three factors fill only the first three categories, so f_EQ, the third, reads 0.5 and f_IM,
    // the fourth, reads 0.0. As a plain list the same factors have the range 1..3.
    combination.factors = List{1.25, 1.75, 0.5};
    p.lrfd_cases = {combination};
    return p;
}

// Walks a path from the project the way reading by path does, naming each
// object by the path walked so far.
Node walk(core::Project& p, std::string_view path) {
    Node at = project_node(p);
    std::string where = "project";
    for (const PathStep& s : parse_path(path)) {
        // The step is taken before its name joins the walked path, because a refusal needs the
        // name of the object being stepped from. For thrusts[1].z that is
        // project.nonlinear_ei.axial_thrusts[1], without the z.
        at = step(at, s.name, s.index, where);
        where += "." + s.name;
        if (s.index) where += "[" + s.index->text() + "]";
    }
    return at;
}

TEST(ModelPaths, StepsReachValuesRecordsListsAndFactors) {
    core::Project p = model_paths_fixture();
    const struct {
        const char* path;
        const char* value;  // repr of the stored form
    } cases[] = {
        {"sections[1].params.diameter", "0.6"},
        {"sections[2].name", "'Section 2'"},
        {"SOIL[2].params.su", "20.0"},
        {"soils[2].params.nested", "{'a': 1}"},
        {"soils[2].params.nested.a", "1"},
        {"soils[2].params.table[2].k", "2"},
        {"loads[2].v1", "7.5"},
        {"thrusts", "[{'x': 0.0, 'y': 0.0}, {'x': 1.0, 'y': 10.0}, {'x': 2.0, 'y': 20.0}]"},
        {"thrusts[2]", "{'x': 1.0, 'y': 10.0}"},
        {"thrusts[3].x", "2.0"},
        {"lrfdcases[1].f_EQ", "0.5"},
        {"lrfdcases[1].f_IM", "0.0"},
        {"lrfdcases[1].factors[2]", "1.75"},
        {"options.loading_type", "'static'"},
        {"layers", "[]"},
        {"water_table_depth", "None"},
        {"extra", "{}"},
    };
    // Comparing the repr keeps apart forms that compare alike as numbers, such as 1 and 1.0, and
    // shows text in quotes, so the stored type is checked along with the value.
    for (const auto& c : cases) EXPECT_EQ(core::repr(value_of(walk(p, c.path))), c.value) << c.path;
    EXPECT_EQ(value_of(walk(p, "loads[2]")), Value(core::project::record_to_map(core::project::ConstRecordRef(
                                                 p.pile_head_loads[1]))));
}

TEST(ModelPaths, RefusalsNameThePlaceWalkedSoFar) {
    core::Project p = model_paths_fixture();
    std::string options_fields;
    // The expected list of option fields is built from the reflection data, so a new option does
    // not break this test. The fields of a pile head load are written out in the table instead and
    // must be kept in step by hand.
    for (const std::string& n : field_names(core::project::Reflect<core::ProgramOptions>::info()))
        options_fields += (options_fields.empty() ? "" : ", ") + n;
    const struct {
        const char* path;
        std::string message;
    } cases[] = {
        {"sections[0]", "project.sections[0] is out of range (1..2)."},
        {"sections[3].params", "project.sections[3] is out of range (1..2)."},
        {"sections[99999999999999999999]", "project.sections[99999999999999999999] is out of range (1..2)."},
        {"layers[1]", "project.layers[1] is out of range (1..0)."},
        {"lrfdcases[1].factors[4]", "project.lrfd_cases[1].factors[4] is out of range (1..3)."},
        {"soils[2].params.table[3]", "project.soils[2].params.table[3] is out of range (1..2)."},
        {"sections[1].params.nope", "'nope' is not a key of project.sections[1].params. Keys: diameter, length."},
        {"extra.x", "'x' is not a key of project.extra. Keys: ."},
        {"soils[2].params.nested.b", "'b' is not a key of project.soils[2].params.nested. Keys: a."},
        {"thrusts[1].z", "'z' is not a field of project.nonlinear_ei.axial_thrusts[1]. Fields: x, y."},
        {"loads[1].dist[1]",
         "'dist' is not a field of project.pile_head_loads[1]. Fields: load_type, v1, v2, axial, dist_segments, "
         "soil_move_points, conc_loads, compute_top_y_vs_l, run_analysis."},
        {"options.Units", "'Units' is not a field of project.options. Fields: " + options_fields + "."},
        {"options.mode.x", "project.options.mode has no field 'x'."},
        {"thrusts.x", "project.nonlinear_ei.axial_thrusts has no field 'x'."},
        {"sections[1].params.length.x", "project.sections[1].params.length has no field 'x'."},
        {"options[1]", "project.options is not a list."},
        {"sections[1].params[1]", "project.sections[1].params is not a list."},
        {"sections[1].params.length[1]", "project.sections[1].params.length is not a list."},
        {"lrfdcases[1].f_EQ[1]", "project.lrfd_cases[1].f_EQ is not a list."},
        {"pile_total_length[1]", "project.pile_total_length is not a list."},
    };
    // The refusal depends on what the walk stands on: a map lists its keys, a record lists its
    // fields, and a plain value or a list only says that it has no such field. An empty list gives
    // the range 1..0, and a position too large for an integer is quoted in full.
    for (const auto& c : cases) {
        try {
            walk(p, c.path);
            ADD_FAILURE() << c.path;
        } catch (const CommandError& e) {
            EXPECT_EQ(e.message(), c.message) << c.path;
        }
    }
}

TEST(ModelPaths, PrivateFieldsAreNotOfferedToPaths) {
    core::Project p = model_paths_fixture();
    try {
        walk(p, "_blank");
        FAIL();
    } catch (const CommandError& e) {
        const std::string m = e.message();
        // Finding the text at offset 0 makes this a prefix check. With the check of the ending it
        // pins the first and last names offered and leaves the middle free to grow.
        EXPECT_EQ(m.rfind("'_blank' is not a field of project. Fields: info, options, pile_total_length,", 0), 0u) << m;
        EXPECT_TRUE(m.ends_with(", nonlinear_ei, extra.")) << m;
    }
}

TEST(ModelPaths, RecordsAndMapsAreReachedInPlace) {
    core::Project p = model_paths_fixture();
    // A place shows what the project holds now, not a copy taken on the way.
    Node params = walk(p, "soils[2].params");
    ASSERT_TRUE(std::holds_alternative<const Map*>(params));
    // The addresses are compared, since an equal copy would pass a comparison of contents.
    EXPECT_EQ(std::get<const Map*>(params), &p.soils[1].params);

    Node nested = walk(p, "soils[2].params.table[2]");
    ASSERT_TRUE(std::holds_alternative<const Map*>(nested));
    // The change is made through the project after the node was taken. The node must show 3, which
    // holds only if it points at the stored map, even for a map that lies inside a list.
    p.soils[1].params.at("table").as_list()[1].as_map().set("k", 3);
    EXPECT_EQ(std::get<const Map*>(nested)->at("k"), Value(3));

    Node thrust = walk(p, "thrusts[2]");
    ASSERT_TRUE(std::holds_alternative<core::project::ConstRecordRef>(thrust));
    const auto ref = std::get<core::project::ConstRecordRef>(thrust);
    // A record is reached by reference in the same way, so its field getter reads the new 12.5 and
    // not the 10.0 held when the path was walked.
    p.nonlinear_ei.axial_thrusts[1].y = 12.5;
    EXPECT_EQ(ref.info().field("y")->get(ref), Value(12.5));

    // Plain values are copies: changing one leaves the project as it was.
    Node length = walk(p, "sections[1].params.length");
    ASSERT_TRUE(std::holds_alternative<Value>(length));
    std::get<Value>(length) = Value(9.0);
    EXPECT_EQ(p.sections[0].params.at("length"), Value(5.0));
}

// When the starting node is itself a value holding a map, the inner map must come out as a value
// too. A pointer into such a copy could outlive it, while maps inside the project are reached by
// pointer.
TEST(ModelPaths, MapsHeldAsCopiesAreSteppedIntoAsCopies) {
    Node copy = Value(Map{{"a", Map{{"b", 1}}}});
    Node inner = step(copy, "a", std::nullopt, "x");
    ASSERT_TRUE(std::holds_alternative<Value>(inner));
    EXPECT_EQ(core::repr(std::get<Value>(inner)), "{'b': 1}");
    EXPECT_EQ(core::repr(value_of(step(inner, "b", std::nullopt, "x.a"))), "1");
}

TEST(ModelPaths, FieldNamesOfAnLrfdCombinationEndWithItsThirteenFactors) {
    // The six stored fields come first and the thirteen factor names follow in category order. The
    // names f_DL to f_Sp are views into the factors list, so a path can use either form.
    const std::vector<std::string> names = field_names(core::project::Reflect<core::LRFDCase>::info());
    const std::vector<std::string> expected = {
        "name", "factor", "resistance_factor", "factors", "phi_flexure", "phi_shear", "f_DL", "f_LL", "f_EQ", "f_IM",
        "f_W",  "f_HW",   "f_Ice",             "f_Hs",    "f_Lr",        "f_Rn",      "f_Sn", "f_Tm", "f_Sp"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(field_names(core::project::Reflect<core::CurvePoint>::info()), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(field_names(core::project::Reflect<core::LoadTestLevel>::info()),
              (std::vector<std::string>{"x", "y", "moment", "deflection"}));
    const auto project_names = field_names(core::project::Reflect<core::Project>::info());
    EXPECT_EQ(project_names.back(), "extra");

    const auto& lrfd = core::project::Reflect<core::LRFDCase>::info();
    // Categories count from zero, unlike path positions: f_DL is 0 and f_Sp is 12. The match is
    // exact in case, and the names mean nothing on another record type, even one that also belongs
    // to LRFD.
    EXPECT_EQ(lrfd_factor_category(lrfd, "f_DL"), 0u);
    EXPECT_EQ(lrfd_factor_category(lrfd, "f_Sp"), 12u);
    EXPECT_EQ(lrfd_factor_category(lrfd, "f_eq"), std::nullopt);
    EXPECT_EQ(lrfd_factor_category(lrfd, "factor"), std::nullopt);
    EXPECT_EQ(lrfd_factor_category(core::project::Reflect<core::LRFDLoad>::info(), "f_DL"), std::nullopt);
}

// Each top is the bottom before it and each bottom adds the length read as a number. For 5, "abc",
// 3 the text counts as 0, so the bottoms are 5, 5 and 8. Text may have outer blanks or an
// underscore between digits, so "1_0" adds 10. Empty values, lists and maps add 0 and true adds 1.
// A negative length is not clamped: 4 and -1 end at 3.
TEST(ModelPaths, SectionDepthsFollowTheSectionLengths) {
    const struct {
        std::vector<Value> lengths;
        std::vector<double> tops, bottoms;
        double total;
    } cases[] = {
        {{5, "abc", 3}, {0, 5, 5}, {5, 5, 8}, 8},
        {{2.5, " 1.5 ", "1_0"}, {0, 2.5, 4}, {2.5, 4, 14}, 14},
        {{Value(), false, 0, "", List{}, Map{}}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0},
        {{List{1}, Map{{"a", 1}}, true}, {0, 0, 0}, {0, 0, 1}, 1},
        {{4, -1}, {0, 4}, {4, 3}, 3},
    };
    for (const auto& c : cases) {
        core::Project p;
        // The total and the depths start with wrong values, so a field that the computation forgot
        // to write would show.
        p.pile_total_length = 99.0;
        for (const Value& length : c.lengths) {
            core::Section s;
            s.top = 7.0;
            s.bottom = 9.0;
            s.params.set("length", length);
            p.sections.push_back(s);
        }
        recompute_sections(p);
        for (std::size_t i = 0; i < p.sections.size(); ++i) {
            EXPECT_EQ(p.sections[i].top, c.tops[i]) << core::repr(Value(List(c.lengths))) << " " << i;
            EXPECT_EQ(p.sections[i].bottom, c.bottoms[i]) << core::repr(Value(List(c.lengths))) << " " << i;
        }
        EXPECT_EQ(p.pile_total_length, c.total);
        // Depths are stored as reals, as the window computes them.
        EXPECT_TRUE(p.pile_total_length.to_value().is_real());
    }
}

// Without sections the total is left as it was, down to its integer form: 12 does not turn into
// 12.0.
TEST(ModelPaths, SectionDepthsLeaveTheTotalLengthWithoutSections) {
    core::Project p;
    p.pile_total_length = core::Real::from_int(12);
    recompute_sections(p);
    EXPECT_EQ(core::repr(p.pile_total_length.to_value()), "12");

    core::Project no_params;
    // A section without a length entry counts as zero long. Because there is a section, the total
    // is written this time and becomes 0.
    no_params.sections.emplace_back();
    recompute_sections(no_params);
    EXPECT_EQ(no_params.pile_total_length, 0.0);
    EXPECT_EQ(no_params.sections[0].bottom, 0.0);
}

}  // namespace
}  // namespace kelvara::api
