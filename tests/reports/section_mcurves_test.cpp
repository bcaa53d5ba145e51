// The moment-curvature tables section: which sections and thrusts give
// tables, the column sets, the closing paragraph and the units.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config/constants.h"
#include "report_test_util.h"

namespace kelvara::reports {
namespace {

using namespace reports::testing;
using core::Project;
using core::project::CurvePoint;
using Lines = std::vector<std::string>;

// Builds the "mcurves" section from example projects, mostly a bored pile whose thrusts and
// parameters are changed for each case, and reads the resulting blocks. The outline shows how
// tables are grouped by section and thrust, and cells and headers show numbering, column sets and
// units. The section ends with a paragraph in either case: this text when there is nothing to
// compute, otherwise the legend of the run messages.
const std::string NO_TABLES =
    "p: This project has no nonlinear (reinforced-concrete, prestressed or steel-fiber) section, so no "
    "moment-curvature table is computed.";

// Replaces the thrusts of the example and keeps its section and materials. Each thrust goes into
// the first number of its point, in the order given.
Project bored_pile(const std::vector<double>& thrusts) {
    Project p = example_project("rc_pile_nonlinear.kelv");
    p.nonlinear_ei.axial_thrusts.clear();
    for (double P : thrusts) p.nonlinear_ei.axial_thrusts.push_back(CurvePoint{P, 0.0});
    return p;
}

TEST(McurvesSection, BlocksBySectionAndThrust) {
    struct Case {
        const char* name;
        // A function instead of a finished project, so that each example is read and changed only
        // when its case runs.
        std::function<Project()> project;
        Lines outline;  // the closing paragraph left out
    };
    const std::vector<Case> cases = {
        {"no nonlinear section", [] { return Project{}; }, {}},
        {"the example's one thrust",
         [] { return example_project("rc_pile_nonlinear.kelv"); },
         {"table: Bored pile — Input Axial Thrust Forces", "table: Bored pile — moment-curvature at axial thrust 500 (kN)",
          "table: Bored pile — Nominal Moment Capacity", "table: Bored pile — Factored Moment Capacities"}},
        {"with the CALTRANS idealisation",
         [] {
             Project p = bored_pile({500.0});
             // Adds two tables for the thrust, placed after its curve and before the capacity
             // tables that close the section.
             p.sections[0].params.set("caltrans_eq", true);
             return p;
         },
         {"table: Bored pile — Input Axial Thrust Forces", "table: Bored pile — moment-curvature at axial thrust 500 (kN)",
          "table: Bored pile — equivalent elastoplastic (CALTRANS) at thrust 500 (kN)",
          "table: Bored pile — CALTRANS idealization at thrust 500 (kN)", "table: Bored pile — Nominal Moment Capacity",
          "table: Bored pile — Factored Moment Capacities"}},
        {"two equal sections named by their places",
         [] {
             Project p = bored_pile({500.0});
             p.sections[0].name = "";
             // The copy is equal in every respect, yet it must get its own full set of tables
             // under its own number. All tables of one section come before those of the next.
             p.sections.push_back(p.sections[0]);
             return p;
         },
         {"table: Section 1 — Input Axial Thrust Forces", "table: Section 1 — moment-curvature at axial thrust 500 (kN)",
          "table: Section 1 — Nominal Moment Capacity", "table: Section 1 — Factored Moment Capacities",
          "table: Section 2 — Input Axial Thrust Forces", "table: Section 2 — moment-curvature at axial thrust 500 (kN)",
          "table: Section 2 — Nominal Moment Capacity", "table: Section 2 — Factored Moment Capacities"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lines got = outline(section_blocks(c.project(), "mcurves"));
        // back() and pop_back() need at least one line.
        ASSERT_FALSE(got.empty());
        // Taken as a copy, because a reference to the last line would dangle after pop_back().
        const std::string closing = got.back();
        got.pop_back();
        EXPECT_EQ(got, c.outline);
        if (c.outline.empty())
            EXPECT_EQ(closing, NO_TABLES);
        else
            EXPECT_EQ(closing.rfind("p: Run messages — C: the concrete has cracked in tension.", 0), 0u) << closing;
    }
}

TEST(McurvesSection, OneTableAndOneCapacityRowPerThrust) {
    // A thrust beyond the section's capacity is not among the output thrusts.
    const std::vector<Block> blocks = section_blocks(bored_pile({0.0, 1e9, 500.0}), "mcurves");
    // Numbering follows the thrusts that remain: 500 was entered third but is listed as 2, since
    // 1e9 was dropped before counting.
    EXPECT_EQ(texts(table_titled(blocks, "Bored pile — Input Axial Thrust Forces")),
              (std::vector<Lines>{{"1", "0"}, {"2", "500"}}));
    const Table nominal = table_titled(blocks, "Bored pile — Nominal Moment Capacity");
    EXPECT_EQ(nominal.headers, (Lines{"Load No.", "Axial thrust (kN)", "Nominal moment capacity (kN·m)",
                                      "Max. comp. strain", "Max. tens. strain"}));
    // The rows are indexed below, and their numbers must match those of the thrust table.
    ASSERT_EQ(nominal.rows.size(), 2u);
    EXPECT_EQ(cell_text(nominal.rows[0][0]), "1");
    EXPECT_EQ(cell_text(nominal.rows[1][0]), "2");
    EXPECT_EQ(cell_text(nominal.rows[1][3]), "0.003");
    // Each match adds 1, so the total is the number of curve tables: two, one for each thrust that
    // remains.
    std::size_t curves = 0;
    for (const std::string& line : outline(blocks))
        curves += line.find("moment-curvature at axial thrust") != std::string::npos;
    EXPECT_EQ(curves, 2u);
}

TEST(McurvesSection, ColumnsByKindAndUnits) {
    struct Case {
        const char* name;
        const char* units;
        bool confined;
        Lines headers;
    };
    // Confinement inserts one stress column before the concrete stress, making ten columns instead
    // of nine. In US units these tables use kips and keep the axis depth in inches, unlike the
    // depths in feet of the loads section.
    const std::vector<Case> cases = {
        {"unconfined", "SI", false,
         {"Curvature (rad/m)", "Moment (kN·m)", "Bending stiffness (kN·m²)", "Depth to N axis (m)", "Max comp. strain",
          "Max tens. strain", "Max conc. stress (kPa)", "Max steel stress (kPa)", "Run msg"}},
        {"confined", "SI", true,
         {"Curvature (rad/m)", "Moment (kN·m)", "Bending stiffness (kN·m²)", "Depth to N axis (m)", "Max comp. strain",
          "Max tens. strain", "Max conf. stress (kPa)", "Max conc. stress (kPa)", "Max steel stress (kPa)", "Run msg"}},
        {"US", "US", false,
         {"Curvature (rad/in)", "Moment (in·kips)", "Bending stiffness (kip·in²)", "Depth to N axis (in)",
          "Max comp. strain", "Max tens. strain", "Max conc. stress (ksi)", "Max steel stress (ksi)", "Run msg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = bored_pile({500.0});
        // Only the unit system changes and the stored numbers stay as they are, so this case looks
        // at headers and row widths and not at values.
        p.options.units = c.units;
        p.sections[0].params.set("confined", c.confined);
        const std::vector<Block> blocks = section_blocks(p, "mcurves");
        // Block 0 lists the input thrusts and block 1 is the first curve table. It is taken by
        // place because its title contains the thrust and its unit.
        ASSERT_GT(blocks.size(), 1u);
        const Table& t = std::get<Table>(blocks[1]);
        EXPECT_EQ(t.headers, c.headers);
        ASSERT_FALSE(t.rows.empty());
        // A row shorter or longer than the header would shift values under the wrong column, so
        // each row must also have a cell for the run message.
        for (const Row& r : t.rows) EXPECT_EQ(r.size(), c.headers.size());
    }
}

TEST(McurvesSection, SteelSectionHasSixColumns) {
    const std::vector<Block> blocks = section_blocks(example_project("special_analyses.kelv"), "mcurves");
    const Lines got = outline(blocks);
    // More than two blocks rules out a section that holds only the closing paragraph. On failure
    // the last line is printed, which may say why there is no table.
    ASSERT_GT(got.size(), 2u) << got.back();
    const Table& t = std::get<Table>(blocks[1]);
    // The steel section has no strain columns, and a single total stress replaces the separate
    // concrete and steel stresses.
    EXPECT_EQ(t.headers, (Lines{"Curvature (rad/m)", "Moment (kN·m)", "Bending stiffness (kN·m²)",
                                "Depth to N axis (m)", "Max total stress (kPa)", "Run msg"}));
}

TEST(McurvesSection, FactoredRowsShowTheirClass) {
    const Table t = table_titled(section_blocks(bored_pile({500.0}), "mcurves"), "Bored pile — Factored Moment Capacities");
    // The first row is read below, so an empty table must stop the test here.
    ASSERT_FALSE(t.rows.empty());
    EXPECT_EQ(t.headers.size(), 7u);
    EXPECT_EQ(cell_text(t.rows[0][0]), "1");
    // The cell may hold a number or text. cell_text reads both, and the stored type then decides
    // which form is expected.
    const std::string factor = cell_text(t.rows[0][1]);
    // A class code follows the factor at two decimals; without one the
    // factor is a plain number cell.
    if (std::holds_alternative<std::string>(t.rows[0][1]))
        EXPECT_EQ(factor.substr(0, 5), "0.65 ") << factor;
    else
        EXPECT_EQ(factor, "0.65");
}

}  // namespace
}  // namespace kelvara::reports
