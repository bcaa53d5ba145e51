// The Loading section: its block order, the head load cases with their
// units, the optional tables, the per-case and LRFD loads, the combination
// tables with the batter rule, and the load-test data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/settings.h"
#include "core/lrfd/lrfd_combinations.h"
#include "core/soil_physics/loading.h"
#include "report_test_util.h"

namespace kelvara::reports {
namespace {

using namespace reports::testing;
using core::Project;
using core::project::ConcentratedLoad;
using core::project::CurvePoint;
using core::project::DistLoadSegment;
using core::project::LoadTestLevel;
using core::project::LRFDCase;
using core::project::LRFDLoad;
using core::project::PileHeadLoad;
using core::project::SoilMovementPoint;
using Lines = std::vector<std::string>;
using Rows = std::vector<std::vector<std::string>>;

// Builds only the "loads" section, from an example file or from a project filled in memory, and
// checks it in two steps: the outline of the blocks gives presence and order, then tables found by
// title give headers and printed cells. Where printing would hide a difference, the stored cell
// value or its type is read instead. Projects that set no units expect SI headers. The batter
// tests also compare the table with the combinations computed by the core, and one of them
// switches a global rule setting for the time of the build.
TEST(LoadsSection, LrfdExampleInSectionOrder) {
    const Project p = example_project("lrfd_pipe.kelv");
    const std::vector<Block> blocks = section_blocks(p, "loads");
    const Lines got = outline(blocks);
    // Taking end() - 3 below is valid only with at least three blocks, hence ASSERT rather than
    // EXPECT.
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(got.front(), "table: Pile-head Load Cases");
    // The LRFD tables are compared from the end, so the blocks between them and the head load
    // cases do not matter to this test.
    const Lines tail(got.end() - 3, got.end());
    EXPECT_EQ(tail, (Lines{"table: LRFD Unfactored Loads", "table: LRFD Load Combinations & Resistance Factors",
                           "table: LRFD Factored Combination Loads"}));
    const Table unfactored = table_titled(blocks, "LRFD Unfactored Loads");
    EXPECT_EQ(unfactored.headers,
              (Lines{"Load", "Type", "Shear (kN)", "Moment (kN·m)", "Axial (kN)", "Distributed profile"}));
    EXPECT_EQ(texts(unfactored),
              (Rows{{"Dead", "DL", "60", "20", "300", "no"}, {"Live", "LL", "40", "0", "100", "no"}}));
    const Table factored = table_titled(blocks, "LRFD Factored Combination Loads");
    EXPECT_EQ(factored.headers, (Lines{"Combination", "Formula", "Shear (kN)", "Moment (kN·m)", "Axial (kN)"}));
    // Guards the access to the first row. Its numbers follow from the loads above: shear 1.25*60 +
    // 1.75*40 = 145, moment 1.25*20 + 1.75*0 = 25, axial 1.25*300 + 1.75*100 = 550.
    ASSERT_FALSE(factored.rows.empty());
    // Without batter the shear is the factored horizontal force and the
    // axial force the factored vertical force.
    EXPECT_EQ(texts(factored)[0], (Lines{"Combination 1", "1.25*DL + 1.75*LL", "145", "25", "550"}));
}

TEST(LoadsSection, HeadLoadCasesByConditionAndUnits) {
    struct Case {
        const char* units;
        std::int64_t load_type;
        Lines row;
    };
    // The load type chooses both the condition label and the units of the first two values, so
    // those units stand in the cells: rows of one table may differ. A type without a label, here
    // 7, prints its number and leaves both values without a unit.
    const std::vector<Case> cases = {
        {"SI", 1, {"1", "V + M", "100 kN", "5000 kN·m", "250", "no", "yes"}},
        {"SI", 2, {"1", "V + slope", "100 kN", "5000 rad", "250", "no", "yes"}},
        {"SI", 3, {"1", "V + rot. stiffness", "100 kN", "5000 kN·m/rad", "250", "no", "yes"}},
        {"SI", 4, {"1", "y + M", "100 m", "5000 kN·m", "250", "no", "yes"}},
        {"SI", 5, {"1", "y + slope", "100 m", "5000 rad", "250", "no", "yes"}},
        {"SI", 7, {"1", "7", "100", "5000", "250", "no", "yes"}},
        {"US", 1, {"1", "V + M", "100 lbs", "5000 in·lbs", "250", "no", "yes"}},
        {"US", 4, {"1", "y + M", "100 in", "5000 in·lbs", "250", "no", "yes"}},
    };
    for (const Case& c : cases) {
        // Names the units and the type in every failure below, since all the cases share the same
        // checks.
        SCOPED_TRACE(std::string(c.units) + " " + std::to_string(c.load_type));
        Project p;
        p.options.units = c.units;
        PileHeadLoad load;  // the two flags as a new case has them
        load.load_type = c.load_type;
        load.v1 = 100.0;
        load.v2 = 5000.0;
        load.axial = 250.0;
        p.pile_head_loads = {load};
        const Table t = table_titled(section_blocks(p, "loads"), "Pile-head Load Cases");
        EXPECT_EQ(t.headers.size(), 7u);
        // The axial unit depends only on the unit system and therefore stands in the header. The
        // std::string around "SI" makes this a comparison of text; two character pointers would
        // compare addresses.
        EXPECT_EQ(t.headers[4], std::string("Axial") + (c.units == std::string("SI") ? " (kN)" : " (lbs)"));
        ASSERT_EQ(t.rows.size(), 1u);
        // The case number is stored as an integer. Its printed text would look the same if it were
        // stored as a string, so the variant itself is checked.
        EXPECT_TRUE(std::holds_alternative<std::int64_t>(t.rows[0][0]));
        EXPECT_EQ(texts(t)[0], c.row);
    }
    Project p;
    PileHeadLoad flags;
    // Both flags are set opposite to their defaults, so the last two columns must turn from "no",
    // "yes" into "yes", "no".
    flags.compute_top_y_vs_l = true;
    flags.run_analysis = false;
    // The default case in front puts the changed one in second place, which shows that the
    // numbering counts rows.
    p.pile_head_loads = {PileHeadLoad{}, flags};
    const Rows rows = texts(table_titled(section_blocks(p, "loads"), "Pile-head Load Cases"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][0], "2");
    EXPECT_EQ((Lines{rows[1][5], rows[1][6]}), (Lines{"yes", "no"}));
}

TEST(LoadsSection, OptionalTablesFollowTheirListsOnly) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing; one
        // with a capture would not convert.
        void (*fill)(Project&);
        Lines expected;
    };
    // resize() adds entries with default values, which is enough here: a table appears when its
    // list has entries, whatever they hold. The head load-case table appears even for an empty
    // project.
    const std::vector<Case> cases = {
        {"empty project", [](Project&) {}, {"table: Pile-head Load Cases"}},
        {"modifiers with their option off",
         [](Project& p) {
             // The option does not hide the stored modifiers; the table is still expected.
             p.options.use_py_modifiers = false;
             p.py_modifiers.resize(1);
         },
         {"table: Pile-head Load Cases", "table: p-y Curve Modifiers"}},
        {"only a tip moment curve", [](Project& p) { p.tip_moment_curve.resize(2); },
         {"table: Pile-head Load Cases", "table: Tip Moment Curve"}},
        {"every project-wide list",
         [](Project& p) {
             p.py_modifiers.resize(1);
             p.tip_shear_curve.resize(1);
             p.tip_moment_curve.resize(1);
             p.side_resistance.resize(1);
             p.distributed_loads.resize(1);
             p.concentrated_loads.resize(1);
             p.soil_movements.resize(1);
         },
         {"table: Pile-head Load Cases", "table: p-y Curve Modifiers", "table: Tip Shear Curve",
          "table: Tip Moment Curve", "table: Unit Side Resistance", "table: Distributed Lateral Load",
          "table: Concentrated Loads", "table: Soil Movement Profile"}},
        {"loads of each case, in case order, including a case that does not run",
         [](Project& p) {
             // A case that is not run still lists its loads. They are filled as concentrated, soil
             // movement, distributed, but printed as distributed, soil movement, concentrated, so
             // the order belongs to the section.
             PileHeadLoad a;
             a.run_analysis = false;
             a.conc_loads.resize(1);
             a.soil_move_points.resize(1);
             a.dist_segments.resize(1);
             PileHeadLoad b;
             b.soil_move_points.resize(2);
             // The case in the middle has no loads of its own and gives no table, yet the last one
             // is still called Load Case 3: the number is its place in the list. Its two points
             // share one table.
             p.pile_head_loads = {a, PileHeadLoad{}, b};
         },
         {"table: Pile-head Load Cases", "table: Load Case 1 — Distributed Lateral Load",
          "table: Load Case 1 — Soil Movement", "table: Load Case 1 — Concentrated Loads",
          "table: Load Case 3 — Soil Movement"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p;
        c.fill(p);
        // Comparing the whole outline also catches an extra or repeated table, which a search by
        // title would miss.
        EXPECT_EQ(outline(section_blocks(p, "loads")), c.expected);
    }
}

TEST(LoadsSection, DepthsAreShownInDisplayUnitsAndOtherValuesAsStored) {
    Project p;
    p.options.units = "US";
    // In US units depths are stored in inches and shown in feet, so 240 becomes 20. The lateral
    // load and the moment keep their stored numbers, and the header names lbs and in·lbs.
    p.concentrated_loads = {ConcentratedLoad{240.0, 1500.0, 20000.0}};
    // The first and third numbers are depths and are divided by 12, giving 10 and 20; the loads
    // 2.5 and 3.5 between them stay per inch.
    p.distributed_loads = {DistLoadSegment{120.0, 2.5, 240.0, 3.5}};
    p.soil_movements = {SoilMovementPoint{120.0, 0.5}};
    p.side_resistance = {CurvePoint{120.0, 7.0}};
    // Only the first number is a depth. The two factors after it must come out unchanged.
    p.py_modifiers = {{120.0, 0.5, 2.0}};
    // The first number of this curve is a tip deflection, not a depth, although it uses the same
    // CurvePoint as the side resistance. It must stay 0.25 in and not be turned into feet.
    p.tip_shear_curve = {CurvePoint{0.25, 100.0}};
    const std::vector<Block> blocks = section_blocks(p, "loads");
    const Table conc = table_titled(blocks, "Concentrated Loads");
    EXPECT_EQ(conc.headers, (Lines{"Depth (ft)", "Lateral (lbs)", "Moment (in·lbs)"}));
    EXPECT_EQ(texts(conc), (Rows{{"20", "1500", "20000"}}));
    const Table dist = table_titled(blocks, "Distributed Lateral Load");
    EXPECT_EQ(dist.headers, (Lines{"X top (ft)", "w top (lbs/in)", "X bottom (ft)", "w bottom (lbs/in)"}));
    EXPECT_EQ(texts(dist), (Rows{{"10", "2.5", "20", "3.5"}}));
    const Table move = table_titled(blocks, "Soil Movement Profile");
    EXPECT_EQ(move.headers, (Lines{"Depth (ft)", "Movement (in)"}));
    EXPECT_EQ(texts(move), (Rows{{"10", "0.5"}}));
    EXPECT_EQ(texts(table_titled(blocks, "Unit Side Resistance")), (Rows{{"10", "7"}}));
    EXPECT_EQ(table_titled(blocks, "Unit Side Resistance").headers,
              (Lines{"Depth (ft)", "Unit side resistance (psi)"}));
    EXPECT_EQ(texts(table_titled(blocks, "p-y Curve Modifiers")), (Rows{{"10", "0.5", "2"}}));
    const Table tip = table_titled(blocks, "Tip Shear Curve");
    EXPECT_EQ(tip.headers, (Lines{"Tip deflection (in)", "Tip shear (lbs)"}));
    EXPECT_EQ(texts(tip), (Rows{{"0.25", "100"}}));
}

TEST(LoadsSection, LrfdTypeLabelsAndDistributedProfiles) {
    struct Case {
        std::int64_t type_index;
        const char* label;
    };
    // Labels are expected for 0, 1 and 13, with 0 and 1 both printing DL. Past either end, as with
    // 14 and -2, the index itself is printed.
    const std::vector<Case> cases = {{0, "DL"}, {1, "DL"}, {13, "Sp"}, {14, "14"}, {-2, "-2"}};
    Project p;
    for (const Case& c : cases) {
        LRFDLoad ld;
        ld.name = "T" + std::to_string(c.type_index);
        ld.type_index = c.type_index;
        p.lrfd_loads.push_back(ld);
    }
    LRFDLoad x;
    x.name = "X";
    // The flag decides only the "no" or "yes" in the load table. The segments still get their
    // profile table, as the outline below shows.
    x.use_dist_load = false;
    x.dist_segments = {DistLoadSegment{2.0, 1.0, 0.5, 3.0}, DistLoadSegment{0.0, 4.0, 1.0, 5.0}};
    LRFDLoad unnamed;
    unnamed.name = "";
    unnamed.use_dist_load = true;
    unnamed.dist_segments.resize(1);
    p.lrfd_loads.push_back(x);
    p.lrfd_loads.push_back(unnamed);
    const std::vector<Block> blocks = section_blocks(p, "loads");
    const Rows rows = texts(table_titled(blocks, "LRFD Unfactored Loads"));
    // The row count is fixed first because the lines below index into it: rows 0 to 4 are the type
    // cases, row 5 is X and row 6 the load added after it.
    ASSERT_EQ(rows.size(), cases.size() + 2);
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(rows[i][1], cases[i].label);
    EXPECT_EQ(rows[5][5], "no");
    EXPECT_EQ(rows[6][5], "yes");
    const Lines got = outline(blocks);
    EXPECT_EQ(Lines(got.end() - 2, got.end()),
              (Lines{"table: LRFD Load X — Distributed Profile", "table: LRFD Load  — Distributed Profile"}));
    // Stored order, not sorted by depth.
    EXPECT_EQ(texts(table_titled(blocks, "LRFD Load X — Distributed Profile")),
              (Rows{{"2", "1", "0.5", "3"}, {"0", "4", "1", "5"}}));
}

TEST(LoadsSection, CombinationFactorsArePaddedAndCut) {
    Project p;
    LRFDCase three;
    three.name = "three";
    // Three factors fill the first three of thirteen columns and the other ten print as 0. The two
    // resistance factors were not set, so 0.9 and 0.85 are their defaults.
    three.factors = {core::Value(1.25), core::Value(1.75), core::Value(0.5)};
    LRFDCase fifteen;
    fifteen.name = "fifteen";
    // Factors 14 and 15 have no column and are dropped. If they were kept, they would push the
    // resistance factors out of their columns.
    for (int i = 1; i <= 15; ++i) fifteen.factors.emplace_back(static_cast<double>(i));
    LRFDCase zeros;
    zeros.name = "zeros";
    // The fifth factor is 1e-13, not zero. It is small enough to be left out of the formula, so
    // this combination prints none.
    for (int i = 0; i < 13; ++i) zeros.factors.emplace_back(i == 4 ? 1e-13 : 0.0);
    p.lrfd_cases = {three, fifteen, zeros};
    const std::vector<Block> blocks = section_blocks(p, "loads");
    const Table f = table_titled(blocks, "LRFD Load Combinations & Resistance Factors");
    EXPECT_EQ(f.headers, (Lines{"Combination", "γ DL", "γ LL", "γ EQ", "γ IM", "γ W", "γ HW", "γ Ice", "γ Hs",
                                 "γ Lr", "γ Rn", "γ Sn", "γ Tm", "γ Sp", "φ Flexure", "φ Shear"}));
    const Rows rows = texts(f);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (Lines{"three", "1.25", "1.75", "0.5", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0",
                              "0.9", "0.85"}));
    EXPECT_EQ(rows[1], (Lines{"fifteen", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "0.9",
                              "0.85"}));
    // No LRFD load: every force is zero; an all-zero combination has no formula.
    const Rows factored = texts(table_titled(blocks, "LRFD Factored Combination Loads"));
    // Factors in the formula have two decimals, so 0.5 reads 0.50 here but 0.5 in the factor
    // table. The names follow the position of the factor, which makes the third one EQ.
    EXPECT_EQ(factored[0], (Lines{"three", "1.25*DL + 1.75*LL + 0.50*EQ", "0", "0", "0"}));
    EXPECT_EQ(factored[2], (Lines{"zeros", "", "0", "0", "0"}));
}

// A battered pile under one combination of dead and live load.
Project battered(double angle, bool option) {
    Project p;
    // The angle is in degrees, as the paragraph prints it. The option must be on as well before
    // the batter has an effect.
    p.pile_batter_angle = angle;
    p.options.incl_batter_slope = option;
    // The type is left at its default, which is combined as DL, and no moment is set. The factored
    // moment therefore comes from the live load alone: 1.75*10 = 17.5.
    LRFDLoad dead;
    dead.name = "Dead";
    dead.shear = 60.0;
    dead.axial = 300.0;
    LRFDLoad live;
    live.name = "Live";
    // Index 2 is the type that takes the second factor of a combination, the one printed as LL.
    live.type_index = 2;
    live.shear = 40.0;
    live.moment = 10.0;
    live.axial = 100.0;
    p.lrfd_loads = {dead, live};
    LRFDCase c;
    c.name = "S1";
    c.factors = {core::Value(1.25), core::Value(1.75)};
    p.lrfd_cases = {c};
    return p;
}

TEST(LoadsSection, BatterDecidesParagraphAndFactoredColumns) {
    struct Case {
        double angle;
        bool option;
        bool batter;
    };
    // Batter applies only with the option on and an angle that is not practically zero: 1e-13
    // counts as none, while -10 counts because the sign does not matter to the rule.
    const std::vector<Case> cases = {
        {1e-13, true, false}, {10.0, false, false}, {-10.0, true, true}, {0.0, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        const Project p = battered(c.angle, c.option);
        const std::vector<Block> blocks = section_blocks(p, "loads");
        const Lines got = outline(blocks);
        const Table f = table_titled(blocks, "LRFD Factored Combination Loads");
        // The core's own result serves as the reference for the battered columns. at(0) throws
        // when there is no combination, where [0] would be undefined.
        const auto kb = core::lrfd::lrfd_combinations(p).at(0);
        if (!c.batter) {
            // Checking the last two blocks together shows that no paragraph stands between the two
            // tables when there is no batter.
            EXPECT_EQ(got.back(), "table: LRFD Factored Combination Loads");
            EXPECT_EQ(got[got.size() - 2], "table: LRFD Load Combinations & Resistance Factors");
            EXPECT_EQ(texts(f), (Rows{{"S1", "1.25*DL + 1.75*LL", "145", "17.5", "550"}}));
            continue;
        }
        // rfind with position 0 matches only at the start of the text. The end of the paragraph
        // depends on the axial rule in force and is covered by the next test.
        ASSERT_EQ(got[got.size() - 2].rfind("p: Factored horizontal (H) and vertical (V) forces are resolved along "
                                            "the pile batter of -10°: transverse shear = H·cos β + V·sin β, ",
                                            0),
                  0u)
            << got[got.size() - 2];
        EXPECT_EQ(f.headers, (Lines{"Combination", "Formula", "Horizontal (kN)", "Vertical (kN)",
                                     "Transverse shear (kN)", "Moment (kN·m)", "Axial (kN)"}));
        ASSERT_EQ(f.rows.size(), 1u);
        EXPECT_EQ(texts(f)[0][2], "145");
        EXPECT_EQ(texts(f)[0][3], "550");
        // The raw number is compared, since rounded text could agree while the values differ.
        EXPECT_EQ(std::get<Num>(f.rows[0][4]).raw, kb.V);
        // Guards the reference itself: if the core ignored the batter, both sides above would be
        // 145 and agree. By the printed formula, 145*cos(-10°) + 550*sin(-10°) is about 47.3.
        EXPECT_NE(kb.V, 145.0);
        EXPECT_EQ(std::get<Num>(f.rows[0][6]).raw, kb.axial);
    }
}

// The paragraph may say that the axial force is resolved along the batter
// only where the factored table shows it resolved; one rule generation
// resolves it and the other does not.
TEST(LoadsSection, BatterParagraphFollowsTheAxialRuleApplied) {
    const std::string resolved = "axial force = V·cos β.";
    const std::string unresolved = "axial force = V (not resolved along the batter).";
    // Keeps the ending of each round so that the two can be compared after the loop.
    std::vector<std::string> endings;
    for (bool generation_2026 : {true, false}) {
        SCOPED_TRACE(generation_2026 ? "2026 rules" : "2022 rules");
        // Must be alive while the section is built. It ends with each round, so the setting does
        // not leak into the next round or into other tests.
        core::settings::ScopedOverride rules(core::soil_physics::PY_2026, generation_2026);
        const std::vector<Block> blocks = section_blocks(battered(10.0, true), "loads");
        const Table f = table_titled(blocks, "LRFD Factored Combination Loads");
        ASSERT_EQ(f.rows.size(), 1u);
        // Columns 3 and 6 are the vertical and axial forces only in the seven-column table of a
        // battered pile; the table without batter has five columns.
        const double vertical = std::get<Num>(f.rows[0][3]).raw;
        const double axial = std::get<Num>(f.rows[0][6]).raw;
        const Lines got = outline(blocks);
        const std::string& paragraph = got[got.size() - 2];
        // The expected ending is taken from the numbers in the table and not from the setting, so
        // the test demands agreement between text and table. With V = 550, a resolved axial force
        // would be 550*cos 10°, about 541.6.
        const std::string& ending = axial == vertical ? unresolved : resolved;
        // The sizes are unsigned, so a paragraph shorter than the ending would wrap in the
        // subtraction below and make substr throw.
        ASSERT_GE(paragraph.size(), ending.size());
        EXPECT_EQ(paragraph.substr(paragraph.size() - ending.size()), ending) << paragraph;
        endings.push_back(ending);
    }
    // Without this, the test would pass even if both settings led to the same rule and one wording
    // was never reached.
    EXPECT_NE(endings[0], endings[1]);
}

TEST(LoadsSection, LoadTestData) {
    struct Case {
        const char* name;
        bool enabled;
        bool option;
        std::size_t levels;
        Lines expected;  // after the pile-head load-case table
    };
    // The block appears when the data are enabled or when any level is stored. The text says
    // "shown" only when both the data and the option are on, so stored levels with the data
    // disabled still read "not shown".
    const std::vector<Case> cases = {
        {"none", false, true, 0, {}},
        {"disabled with levels",
         false,
         true,
         2,
         {"p: Load-test data are stored but not shown in the result graphs; 2 load level(s).",
          "table: Lateral Load-Test Data"}},
        {"enabled with the option off",
         true,
         false,
         1,
         {"p: Load-test data are stored but not shown in the result graphs; 1 load level(s).",
          "table: Lateral Load-Test Data"}},
        {"enabled with the option on",
         true,
         true,
         1,
         {"p: Load-test data are shown in the result graphs; 1 load level(s).", "table: Lateral Load-Test Data"}},
        {"enabled without levels",
         true,
         true,
         0,
         {"p: Load-test data are shown in the result graphs; 0 load level(s).", "table: Lateral Load-Test Data"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p;
        p.load_test.enabled = c.enabled;
        p.options.use_load_test_data = c.option;
        for (std::size_t i = 0; i < c.levels; ++i) {
            LoadTestLevel level;
            level.x = 100.0 * static_cast<double>(i + 1);
            level.y = 0.01 * static_cast<double>(i + 1);
            level.moment.resize(1);  // flags off: no profile table
            p.load_test.points.push_back(level);
        }
        const std::vector<Block> blocks = section_blocks(p, "loads");
        const Lines got = outline(blocks);
        // Skips the head load-case table, which is there even though this project has no load
        // cases.
        EXPECT_EQ(Lines(got.begin() + 1, got.end()), c.expected);
        // Looking for the table would record a failure in the case that expects none.
        if (c.expected.empty()) continue;
        const Table t = table_titled(blocks, "Lateral Load-Test Data");
        EXPECT_EQ(t.headers, (Lines{"Level", "Pile-head deflection (m)", "Pile-head shear (kN)"}));
        ASSERT_EQ(t.rows.size(), c.levels);
        if (c.levels > 0) {
            // Unlike the number of a head load case, the level is stored as text.
            EXPECT_TRUE(std::holds_alternative<std::string>(t.rows[0][0]));
            // Deflection comes before shear although the level holds them as y and x: x = 100 is
            // the shear and y = 0.01 the deflection.
            EXPECT_EQ(texts(t)[0], (Lines{"1", "0.01", "100"}));
        }
    }
}

TEST(LoadsSection, LoadTestProfilesByLevelAndFlag) {
    Project p;
    p.options.units = "US";
    p.load_test.enabled = true;
    p.load_test.has_bending = true;
    p.load_test.has_deflection = true;
    LoadTestLevel both;
    both.moment = {CurvePoint{120.0, 5000.0}, CurvePoint{240.0, 2000.0}};
    both.deflection = {CurvePoint{120.0, 0.2}};
    // The flags apply to all levels, but a table also needs points. This level has no moment curve
    // and so gives only a deflection table, still numbered 2.
    LoadTestLevel no_moment;
    no_moment.deflection = {CurvePoint{0.0, 0.5}};
    p.load_test.points = {both, no_moment};
    std::vector<Block> blocks = section_blocks(p, "loads");
    Lines got = outline(blocks);
    // The three blocks skipped are the head load cases, the load-test paragraph and the table of
    // levels.
    EXPECT_EQ(Lines(got.begin() + 3, got.end()),
              (Lines{"table: Load test level 1 — Bending moment vs. depth",
                     "table: Load test level 1 — Lateral deflection vs. depth",
                     "table: Load test level 2 — Lateral deflection vs. depth"}));
    const Table bending = table_titled(blocks, "Load test level 1 — Bending moment vs. depth");
    EXPECT_EQ(bending.headers, (Lines{"Depth (ft)", "Bending moment (in·lbs)"}));
    // Depths of 120 and 240 in print as 10 and 20 ft; the moments stay in in·lbs as stored.
    EXPECT_EQ(texts(bending), (Rows{{"10", "5000"}, {"20", "2000"}}));
    EXPECT_EQ(table_titled(blocks, "Load test level 1 — Lateral deflection vs. depth").headers,
              (Lines{"Depth (ft)", "Deflection (in)"}));

    // The curves stay in the project, so only the flags can remove the profile tables. What
    // remains is the three leading blocks.
    p.load_test.has_bending = false;
    p.load_test.has_deflection = false;
    got = outline(section_blocks(p, "loads"));
    EXPECT_EQ(got.size(), 3u);
}

}  // namespace
}  // namespace kelvara::reports
