// The pile sections section: the length paragraph, the schedule from head
// to tip, each section's tables and the shear capacity table.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "core/base/errors.h"
#include "core/sections/registry.h"
#include "reports/content/build_report.h"

namespace kelvara::reports {
namespace {

namespace fs = std::filesystem;
using core::List;
using core::Map;
using core::Value;
using PileSection = core::project::Section;
using Texts = std::vector<std::string>;

// Climbs two levels from the test data path and enters examples there: a data path of
// /work/tests/data gives /work/examples. A trailing slash on KELVARA_TEST_DATA would use up one of
// the two steps, since parent_path then strips just the slash.
const fs::path SECTION_EXAMPLES = fs::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples";

// Builds a report of the "sections" section alone and hands back its blocks. The EXPECT checks do
// not stop the function, so the bounds-checked at(0) is what turns an empty report into an
// exception instead of an invalid read. The fixed decimal point matches expected texts such as
// 0.5.
std::vector<Block> sections_blocks(const core::Project& p) {
    ReportSeams seams;
    seams.decimal_point = ".";
    const Report r = build_report(p, nullptr, nullptr, Texts{"sections"}, 1, false, nullptr, nullptr, seams);
    EXPECT_EQ(r.size(), 1u);
    EXPECT_EQ(r.at(0).key, "sections");
    EXPECT_EQ(r.at(0).title, "Pile Sections");
    return r.at(0).blocks;
}

Texts section_sections_texts(const Row& r) {
    Texts out;
    for (const Cell& c : r) out.push_back(cell_text(c));
    return out;
}

std::vector<Texts> section_sections_texts(const Table& t) {
    std::vector<Texts> out;
    for (const Row& r : t.rows) out.push_back(section_sections_texts(r));
    return out;
}

// Titles of the blocks, "p" for a paragraph.
Texts titles(const std::vector<Block>& blocks) {
    Texts out;
    for (const Block& b : blocks) out.push_back(std::holds_alternative<Table>(b) ? std::get<Table>(b).title : "p");
    return out;
}

// Leaves top and bottom unset and gives just a length, so the schedule has to work out the depths
// itself.
PileSection stacked(const char* name, double length, const char* type = "elastic") {
    PileSection s;
    s.name = name;
    s.type_key = type;
    s.params = Map{{"length", length}};
    return s;
}

// Sets the depths but neither a type nor a length; the schedule test expects such sections to show
// the elastic label and a length of bottom minus top.
PileSection own(const char* name, double top, double bottom) {
    PileSection s;
    s.name = name;
    s.top = top;
    s.bottom = bottom;
    return s;
}

TEST(SectionsSection, WithoutSections) {
    core::Project p;
    p.pile_total_length = 20.0;
    p.pile_head_above_ground = 0.5;
    const std::vector<Block> blocks = sections_blocks(p);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(std::get<Paragraph>(blocks[0]).text, "Total pile length (m): 20; pile head above ground (m): 0.5");
    const Table& schedule = std::get<Table>(blocks[1]);
    EXPECT_EQ(schedule.title, "Pile Section Schedule");
    EXPECT_EQ(schedule.headers, (Texts{"Section", "Type", "Top (m)", "Bottom (m)", "Length (m)"}));
    EXPECT_TRUE(schedule.rows.empty());
}

TEST(SectionsSection, ScheduleStacksSectionsWithoutDepths) {
    const std::string elastic = core::sections::get("elastic").label;
    const std::string first = core::sections::SECTION_TYPES().front().label;
    struct Case {
        const char* name;
        const char* units;
        std::vector<PileSection> sections;
        std::vector<Texts> expected;
    };
    // In the second case A fills 0 to 5, B keeps its own 2 to 8 although that overlaps A, and C
    // starts at B's bottom: 8 + 3 = 11. D's own 4 to 4 has no extent, so it is placed at 11 with
    // length 0. In the US case 240 in / 12 = 20 ft. The name "Section 7" in second place prints as
    // "Section 2", and an empty name in third place as "Section 3".
    const std::vector<Case> cases = {
        {"three stacked", "SI",
         {stacked("Section 1", 5), stacked("Section 2", 10), stacked("Section 3", 5)},
         {{"Section 1", elastic, "0", "5", "5"},
          {"Section 2", elastic, "5", "15", "10"},
          {"Section 3", elastic, "15", "20", "5"}}},
        {"own depths kept, next stacked below", "SI",
         {stacked("A", 5), own("B", 2, 8), stacked("C", 3), own("D", 4, 4)},
         {{"A", elastic, "0", "5", "5"}, {"B", elastic, "2", "8", "6"}, {"C", elastic, "8", "11", "3"},
          {"D", elastic, "11", "11", "0"}}},
        {"US inches in feet", "US", {own("Casing", 0, 240)}, {{"Casing", elastic, "0", "20", "20"}}},
        {"default names follow the position", "SI", {stacked("Casing", 1), stacked("Section 7", 1), stacked("", 1)},
         {{"Casing", elastic, "0", "1", "1"}, {"Section 2", elastic, "1", "2", "1"},
          {"Section 3", elastic, "2", "3", "1"}}},
        {"unknown type as the first type", "SI", {stacked("X", 2, "no_such_type")}, {{"X", first, "0", "2", "2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::Project p;
        p.options.units = c.units;
        p.sections = c.sections;
        const std::vector<Block> blocks = sections_blocks(p);
        const Table& schedule = std::get<Table>(blocks.at(1));
        const std::string d = std::string(c.units) == "US" ? " (ft)" : " (m)";
        EXPECT_EQ(schedule.headers, (Texts{"Section", "Type", "Top" + d, "Bottom" + d, "Length" + d}));
        EXPECT_EQ(section_sections_texts(schedule), c.expected);
    }
}

TEST(SectionsSection, UnreadableLengthStopsTheBuild) {
    core::Project p;
    PileSection s;
    s.params = Map{{"length", "long"}};
    p.sections = {s};
    ReportSeams seams;
    // The text "long" must end the whole build with a ValueError, not count as zero or drop the
    // section.
    EXPECT_THROW(build_report(p, nullptr, nullptr, Texts{"sections"}, 1, false, nullptr, nullptr, seams),
                 core::ValueError);
}

TEST(SectionsSection, PerSectionTablesAndShearCapacity) {
    const std::unique_ptr<api::Session> s = api::Session::open_file((SECTION_EXAMPLES / "rc_pile_nonlinear.kelv").string());
    core::Project p = s->project();
    ASSERT_EQ(p.sections.size(), 1u);
    PileSection rc = p.sections[0];
    rc.params.set("estimate_resistance", true);
    // Copied after the estimate was switched on, so it asks for one too. "Section 9" has the form
    // of a default name, so in third place it shows as "Section 3" in the titles and the shear
    // table.
    PileSection plain = rc;  // no transverse reinforcement
    plain.name = "Section 9";
    plain.params.set("tr_spacing", 0.0);
    PileSection elastic_estimate = stacked("Elastic", 5);
    elastic_estimate.params.set("estimate_resistance", true);
    // Nothing to list but its bending curve.
    PileSection user = stacked("User", 0, "user_nonlinear");
    // Replaces the whole map, so the length set by stacked is gone too and no property table
    // appears for this section. The outer list holds one thrust of 0 with a single curve point.
    user.params = Map{{"mphi_thrusts", List{Value(List{0.0, List{Value(List{0.002, 100.0})}})}}};
    p.sections = {rc, elastic_estimate, plain, user};

    const std::vector<Block> blocks = sections_blocks(p);
    const std::string round = core::sections::get("round_concrete").label;
    const std::string elastic = core::sections::get("elastic").label;
    EXPECT_EQ(titles(blocks), (Texts{"p", "Pile Section Schedule", "Bored pile \u2014 " + round,
                                     "Elastic \u2014 " + elastic, "Section 3 \u2014 " + round,
                                     "User \u2014 Nonlinear bending data at axial thrust 0 (kN)",
                                     "Shear Structural Capacity"}));
    const Table& first = std::get<Table>(blocks[2]);
    EXPECT_EQ(first.headers, (Texts{"Property", "Value"}));
    const std::vector<Texts> props = section_sections_texts(first);
    // Guards the size() - 3 below, which would wrap round on a shorter table.
    ASSERT_GE(props.size(), 3u);
    EXPECT_EQ(props[props.size() - 3], (Texts{"Adjust Softening of Moment Curvature", "yes"}));
    EXPECT_EQ(props.back(), (Texts{"Estimate Resistance Factors and Shear Capacity", "yes"}));

    const Table& shear = std::get<Table>(blocks.back());
    EXPECT_EQ(shear.headers, (Texts{"Section", "Vc \u2014 concrete (kN)", "Vs \u2014 shear reinf. (kN)",
                                    "Vn = Vc + Vs (kN)"}));
    // Two rows for four sections: the elastic one asks for the estimate too but gets no row.
    ASSERT_EQ(shear.rows.size(), 2u);
    EXPECT_EQ(cell_text(shear.rows[0][0]), "Bored pile");
    EXPECT_EQ(cell_text(shear.rows[1][0]), "Section 3");
    const auto raw = [](const Cell& c) { return std::get<Num>(c).raw; };
    EXPECT_GT(raw(shear.rows[0][2]), 0.0);
    // Exact equality on the unrounded numbers: Vn has to be summed from the same Vc and Vs that
    // the cells carry, not from their printed texts.
    EXPECT_EQ(raw(shear.rows[0][3]), raw(shear.rows[0][1]) + raw(shear.rows[0][2]));
    EXPECT_EQ(raw(shear.rows[1][2]), 0.0);
    EXPECT_EQ(raw(shear.rows[1][3]), raw(shear.rows[1][1]));
}

TEST(SectionsSection, NoShearTableWithoutAnEstimate) {
    for (const char* example : {"rc_pile_nonlinear.kelv", "lrfd_pipe.kelv", "soft_clay_pile.kelv"}) {
        SCOPED_TRACE(example);
        const std::unique_ptr<api::Session> s = api::Session::open_file((SECTION_EXAMPLES / example).string());
        const Texts t = titles(sections_blocks(s->project()));
        EXPECT_EQ(std::count(t.begin(), t.end(), "Shear Structural Capacity"), 0);
        // The paragraph and the schedule make 2, and each section of these examples adds one
        // table. An example whose section also prints bending data would need another count.
        EXPECT_EQ(t.size(), 2 + s->project().sections.size());
    }
}

}  // namespace
}  // namespace kelvara::reports
