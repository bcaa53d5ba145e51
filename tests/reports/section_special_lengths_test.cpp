// The opening blocks of the special section: head deflection against pile
// length per load case, the variable pile-length analysis and the shear
// demand along the pile, from settings alone, from hand-made results and
// from a real run of the example project.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "core/base/errors.h"
#include "report_test_util.h"
#include "reports/content/section_special_parts.h"

namespace kelvara::reports {
namespace {

using namespace testing;
using core::List;
using core::Project;
using core::Value;
using core::special::SpecialResultRow;
using core::special::TableEntry;
using Lines = std::vector<std::string>;
using Rows = std::vector<std::vector<std::string>>;

// Keeps the blocks of the two builders apart, so a test can count or index the shear blocks
// without regard to the sweep's.
struct Built {
    std::vector<Block> opening;
    std::vector<Block> shear;
};

// Calls the two block builders directly, without building a whole report. The context holds a
// pointer to special; the default argument is a temporary that lives until the caller's full
// expression ends, so the pointer stays valid throughout the call. The units follow the project,
// with a fixed decimal point.
Built lengths_built(const Project& p, const SpecialResults& special = {}) {
    BuildContext ctx{p, nullptr, nullptr, 1, false, &special, nullptr, {"special"}, ReportUnits(p.options.units, ".")};
    Built out;
    detail::topy_varlen_blocks(ctx, out.opening);
    detail::shear_demand_blocks(ctx, out.shear);
    return out;
}

// Makes one sweep row of five values: length, head deflection, moment, shear and the converged
// flag. Moment and shear follow from the length, so a row can be recognised in the output: a
// length of 12 gives 120 and 24.
SpecialResultRow sweep(double length, double y, bool converged, core::special::Extras extras = {}) {
    return SpecialResultRow(List{length, y, 10.0 * length, 2.0 * length, converged}, std::move(extras));
}

Project varlen_on(const char* units = "SI") {
    Project p;
    p.options.units = units;
    p.special.var_len_enabled = true;
    return p;
}

TEST(TopDeflectionTables, OrderedByLoadCaseConvergedRowsOnly) {
    std::map<std::int64_t, std::vector<TableEntry>> per_case;
    // The cases are entered as 3, 1, 2, but std::map keeps its keys sorted, so the tables come out
    // as 1 and 3. Case 2 has no converged row and gets no table at all; case 3 loses just its row
    // of length 14.
    per_case[3] = {sweep(12, 0.01, true), sweep(14, 0.02, false)};
    per_case[1] = {sweep(10, 0.03, true)};
    per_case[2] = {sweep(8, 0.5, false)};
    const Built b = lengths_built(Project{}, {{"topy_lc", per_case}});
    EXPECT_EQ(outline(b.opening), (Lines{"table: Top deflection vs. pile length — load case 1",
                                         "table: Top deflection vs. pile length — load case 3"}));
    const Table t = table_titled(b.opening, "Top deflection vs. pile length — load case 3");
    EXPECT_EQ(t.headers, (Lines{"Pile length (m)", "Pile-head deflection (m)", "Max moment (kN·m)", "Max shear (kN)"}));
    EXPECT_EQ(texts(t), (Rows{{"12", "0.01", "120", "24"}}));
}

TEST(TopDeflectionTables, NoneWithoutResultsOrWithAFailure) {
    EXPECT_TRUE(lengths_built(Project{}).opening.empty());
    // A failed analysis arrives as a map with an error text in place of the per-case tables, and
    // it must give no blocks here.
    EXPECT_TRUE(lengths_built(Project{}, {{"topy_lc", core::Map{{"error", Value("stopped")}}}}).opening.empty());
}

TEST(VariableLength, SwitchedOnByEitherFlag) {
    struct Case {
        bool enabled, consider;
        bool blocks;
    };
    // The row carries no stored solution, so it adds no profile: with either flag on, the two
    // blocks are the configuration and the results. With both off, the results are not shown
    // although they exist.
    const SpecialResults special = {{"varlen", std::vector<TableEntry>{sweep(10, 0.01, true)}}};
    for (const Case& c : {Case{true, false, true}, Case{false, true, true}, Case{false, false, false}}) {
        Project p;
        p.special.var_len_enabled = c.enabled;
        p.options.consider_var_length = c.consider;
        EXPECT_EQ(lengths_built(p, special).opening.size(), c.blocks ? 2u : 0u) << c.enabled << c.consider;
    }
    // Without results the configuration stands alone.
    EXPECT_EQ(outline(lengths_built(varlen_on()).opening), (Lines{"table: Variable Pile-Length Analysis — Configuration"}));
}

TEST(VariableLength, ConfigurationByDistributionAndHeadCondition) {
    struct Case {
        const char* name;
        std::int64_t distribution, fixity;
        List lengths;
        Rows rows;
    };
    // For distribution 2 the lengths are sorted from longest to shortest, the text "17.5" is read
    // as a number, and the range, increment and count rows disappear. Distributions 0 and 1 print
    // the same rows and differ in the label. Head condition 7 is not a known one: its number is
    // printed, followed by the shear and moment controls.
    const std::vector<Case> cases = {
        {"user lengths, longest first",
         2,
         2,
         {10, 25, "17.5"},
         {{"Length settings", "user-defined pile lengths"},
          {"Pile lengths (m)", "25, 17.5, 10"},
          {"Head condition", "shear + rotational stiffness"},
          {"Control shear (kN)", "5"},
          {"Control rotational stiffness (kN·m/rad)", "7"},
          {"Control axial thrust (kN)", "9"}}},
        {"no user lengths", 2, 1, {}, {{"Length settings", "user-defined pile lengths"}, {"Pile lengths (m)", ""},
                                       {"Head condition", "shear + slope"}, {"Control shear (kN)", "5"},
                                       {"Control slope (rad)", "3"}, {"Control axial thrust (kN)", "9"}}},
        {"by increment, unknown head condition",
         1,
         7,
         {},
         {{"Maximum length (m)", "20"},
          {"Minimum length (m)", "8"},
          {"Length settings", "enter pile length increment"},
          {"Length increment (m)", "2"},
          {"Number of lengths", "4"},
          {"Head condition", "7"},
          {"Control shear (kN)", "5"},
          {"Control moment (kN·m)", "6"},
          {"Control axial thrust (kN)", "9"}}},
        {"by count, displacement",
         0,
         4,
         {},
         {{"Maximum length (m)", "20"},
          {"Minimum length (m)", "8"},
          {"Length settings", "enter number of pile lengths"},
          {"Length increment (m)", "2"},
          {"Number of lengths", "4"},
          {"Head condition", "displacement + slope"},
          {"Control deflection (m)", "4"},
          {"Control slope (rad)", "3"},
          {"Control axial thrust (kN)", "9"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = varlen_on();
        auto& sp = p.special;
        sp.var_len_distribution = c.distribution;
        sp.var_len_fixity = c.fixity;
        sp.var_len_lengths = c.lengths;
        // The control values differ from one another, so a value printed in the wrong row shows
        // up: slope 3, deflection 4, shear 5, moment 6, rotational stiffness 7 and axial thrust 9.
        sp.var_len_top = 20.0, sp.var_len_bottom = 8.0, sp.var_len_increment = 2.0, sp.var_len_count = 4;
        sp.var_len_slope = 3.0, sp.var_len_deflection = 4.0, sp.var_len_shear = 5.0, sp.var_len_moment = 6.0;
        sp.var_len_rot_stiffness = 7.0, sp.var_len_axial = 9.0;
        const Table t = table_titled(lengths_built(p).opening, "Variable Pile-Length Analysis — Configuration");
        EXPECT_EQ(t.headers, (Lines{"Item", "Value"}));
        EXPECT_EQ(texts(t), c.rows);
    }
    Project p = varlen_on();
    p.special.var_len_distribution = 2;
    // Text that reads as a number is accepted in the list, as above, but "ten" is not and stops
    // the build.
    p.special.var_len_lengths = {10, "ten"};
    EXPECT_THROW(lengths_built(p), core::ValueError);
}

// A solution of three nodes down a pile of 240 (inches in US).
core::runs::LoadCaseResult profiled(bool converged, std::string abort_reason = "") {
    core::runs::LoadCaseResult lc;
    auto& sv = lc.solve;
    sv.h = 120.0;
    sv.depth = {0.0, 120.0, 240.0};
    // The six arrays get the same three values, one per node in depth; their lengths have to
    // agree, as the profile table prints one row per node.
    for (auto* a : {&sv.y, &sv.slope, &sv.moment, &sv.shear, &sv.soil_p, &sv.es}) *a = {0.5, 0.1, 0.0};
    sv.converged = converged;
    sv.abort_reason = std::move(abort_reason);
    sv.iterations = converged ? 7 : 100;
    // Set on its own and not equal to the first y of 0.5, so a message that prints 3.2700E+00 must
    // have read this field and not the profile.
    lc.top_deflection = 3.27;
    return lc;
}

TEST(VariableLength, ResultsAndProfiles) {
    auto outcome = std::make_shared<core::runs::LoadCaseResult>(profiled(true));
    // The lengths are in inches: 240 / 12 = 20 ft, with moment 10 x 240 = 2400, shear 2 x 240 =
    // 480 and the depth 36 / 12 = 3 ft. A stored depth of 0 prints as 0, while an absent extra
    // leaves its cell blank. The "hasil" entry carries the solution that the profile is drawn
    // from.
    const std::vector<TableEntry> rows = {
        sweep(240, 0.5, false, {{"slope", Value(-0.01)}, {"z_mmax", Value(36.0)}, {"z_vmax", Value(0.0)},
                                {"hasil", std::shared_ptr<const core::runs::LoadCaseResult>(outcome)}}),
        sweep(180, 0.25, true),  // no extras: empty cells, no profile
    };
    const Built b = lengths_built(varlen_on("US"), {{"varlen", rows}});
    const Table t = table_titled(b.opening, "Variable Pile-Length Analysis — Results");
    EXPECT_EQ(t.headers, (Lines{"Pile length (ft)", "Top y (in)", "Top rotation (rad)", "Max moment (in·lbs)",
                                "Max shear (lbs)", "Depth Mmax (ft)", "Depth Vmax (ft)", "Converged"}));
    EXPECT_EQ(texts(t), (Rows{{"20", "0.5", "-0.01", "2400", "480", "3", "0", "NO"},
                              {"15", "0.25", "", "1800", "360", "", "", "yes"}}));
    const Lines got = outline(b.opening);
    // Configuration, results, one message and one profile; the second length has no stored
    // solution and adds nothing. The 40 in the next check counts bytes, and the dash takes three
    // of them in UTF-8, so the comparison ends at the blank behind the dash, just before the
    // reason.
    ASSERT_EQ(got.size(), 4u);
    // The length marked NO says so above its profile.
    EXPECT_EQ(got[2].substr(0, 40), "p: Pile length 20 (ft): no solution — ");
    EXPECT_EQ(got[3], "table: Pile length 20 (ft) — response profile");
    EXPECT_EQ(table_titled(b.opening, "Pile length 20 (ft) — response profile").rows.size(), 3u);
}

// A length that counts as without a solution says so, and why, above its
// profile; a length that has one has none, and one never solved has no
// profile.
TEST(VariableLength, AProfileWithoutASolutionSaysSoAboveItsTable) {
    // The part that two of the cases share. The 3.2700E+00 is the top deflection set by profiled;
    // the sentence then goes on differently for an aborted run and for a solved one.
    const std::string limit_exceeded =
        "p: Pile length 16 (m): no solution — deflection limit exceeded; the pile-head deflection 3.2700E+00 (m) ";
    struct Case {
        const char* name;
        core::runs::LoadCaseResult lc;
        // The flag of the sweep row, kept apart from the solver's own: a length can be solved and
        // still count as having no solution.
        bool counted_converged;
        Lines outline;
    };
    core::runs::LoadCaseResult beyond = profiled(false, "excessive_deflection");
    // The limit of 2.54 lies below the top deflection of 3.27, so the message has a real excess to
    // report.
    beyond.solve.info.set("deflection_limit", Value(2.54));
    core::runs::LoadCaseResult singular = profiled(false, "singular");
    singular.solve.info.set("singular_node", Value(17));
    // The second case converged in the solver but is counted as not converged, so its text says
    // "exceeds" and calls the profile a solution beyond the limit; the first was aborted and shows
    // a last trial. In the last case the reason "not_run" suppresses both the message and the
    // profile, although a result object is attached.
    const std::vector<Case> cases = {
        {"aborted at the deflection limit", beyond, false,
         {limit_exceeded + "exceeded the deflection limit 2.5400E+00 (m). Its profile below is the solver's last "
                           "trial, not a solution.",
          "table: Pile length 16 (m) — response profile"}},
        {"solved beyond the limit of a fraction sweep", [] {
             core::runs::LoadCaseResult lc = profiled(true);
             lc.solve.info.set("deflection_limit", Value(2.54));
             return lc;
         }(), false,
         {limit_exceeded + "exceeds the deflection limit 2.5400E+00 (m). Its profile below is the solution at this "
                           "length, beyond the limit.",
          "table: Pile length 16 (m) — response profile"}},
        {"a near-zero pivot", singular, false,
         {"p: Pile length 16 (m): no solution — near-zero pivot; the system of equations has a near-zero pivot at "
          "node 17. Its profile below is the solver's last trial, not a solution.",
          "table: Pile length 16 (m) — response profile"}},
        {"solved", profiled(true), true, {"table: Pile length 16 (m) — response profile"}},
        {"never solved", profiled(false, "not_run"), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The result is copied into a shared pointer to const, the type the other tests also store
        // under "hasil". The length of 16 is in metres here and prints unchanged.
        const std::vector<TableEntry> rows = {
            sweep(16, c.lc.top_deflection, c.counted_converged,
                  {{"hasil", std::shared_ptr<const core::runs::LoadCaseResult>(
                                 std::make_shared<core::runs::LoadCaseResult>(c.lc))}})};
        Lines got = outline(lengths_built(varlen_on(), {{"varlen", rows}}).opening);
        // Both blocks are there in each case, because the settings flag is on and one row is
        // given. Without them this range would run past the end.
        got.erase(got.begin(), got.begin() + 2);  // the configuration and the results
        EXPECT_EQ(got, c.outline);
    }
}

TEST(VariableLength, SweepRowsOfAnotherLengthStopTheBuild) {
    // Four values where a sweep row has five, the converged flag being left out. The build must
    // stop with a message that names the expected count, not read the row with a gap.
    const std::vector<TableEntry> rows = {List{10.0, 0.1, 1.0, 2.0}};
    try {
        lengths_built(varlen_on(), {{"varlen", rows}});
        FAIL() << "no error";
    } catch (const core::ValueError& e) {
        EXPECT_NE(std::string(e.what()).find("expected 5"), std::string::npos) << e.what();
    }
}

Project shear_on(const char* units = "SI") {
    Project p;
    p.options.units = units;
    p.special.shear_demand_enabled = true;
    return p;
}

TEST(ShearDemand, SwitchedOnByEitherFlag) {
    Project p;
    // Neither flag is on in a new project, so nothing is printed. Without results, either flag
    // gives the configuration table alone.
    EXPECT_TRUE(lengths_built(p).shear.empty());
    p.options.compute_shear_demand = true;
    EXPECT_EQ(outline(lengths_built(p).shear), (Lines{"table: Shear Demand Along Pile — Configuration"}));
}

TEST(ShearDemand, HeadConditionRows) {
    struct Case {
        std::int64_t load_type;
        Rows rows;
    };
    // The same two values are printed under labels and units chosen by the load type: for type 5
    // the 1 is a deflection in metres, for type 0 a shear force. Type 7 is not a known one and
    // prints its number with the labels of shear and moment.
    const std::vector<Case> cases = {
        {3, {{"Pile-head condition", "shear and rotational stiffness"}, {"Shear force (kN)", "1"},
             {"Rotational stiffness (kN·m/rad)", "2"}, {"Axial load (kN)", "3"}}},
        {0, {{"Pile-head condition", "shear and moment"}, {"Shear force (kN)", "1"}, {"Bending moment (kN·m)", "2"},
             {"Axial load (kN)", "3"}}},
        {5, {{"Pile-head condition", "deflection and slope"}, {"Pile-head deflection (m)", "1"},
             {"Pile-head slope (rad)", "2"}, {"Axial load (kN)", "3"}}},
        {7, {{"Pile-head condition", "7"}, {"Shear force (kN)", "1"}, {"Bending moment (kN·m)", "2"},
             {"Axial load (kN)", "3"}}},
    };
    for (const Case& c : cases) {
        Project p = shear_on();
        p.special.sd_load_type = c.load_type;
        p.special.sd_v1 = 1.0, p.special.sd_v2 = 2.0, p.special.sd_axial = 3.0;
        const Rows got = texts(table_titled(lengths_built(p).shear, "Shear Demand Along Pile — Configuration"));
        // Compares the four head rows; the rows behind them are covered by the next test.
        EXPECT_EQ(Rows(got.begin(), got.begin() + 4), c.rows) << c.load_type;
    }
}

TEST(ShearDemand, MovementAndLengthRows) {
    struct Case {
        const char* name;
        std::int64_t move_mode, method, n_lengths;
        double min_len, max_len;
        Rows tail;  // the rows after the axial load
    };
    // A maximum of 0 falls back to the pile length of 20, and when going by count a minimum of 0
    // becomes maximum / count: 20 / 20 = 1. Counts of 0 and -5 are raised to 1, which makes the
    // minimum 20 / 1 = 20. Going by increment, the minimum of 0 is kept and the maximum of 12 is
    // used as given.
    const std::vector<Case> cases = {
        {"linear, by count", 0, 0, 20, 0, 0,
         {{"Soil movement input", "linear (ground surface to pile tip)"}, {"Soil movement at ground (mm)", "0.5"},
          {"Soil movement at pile tip (mm)", "0"}, {"Length output", "number of pile lengths"},
          {"Number of lengths", "20"}, {"Minimum length (m)", "1"}, {"Maximum length (m)", "20"}}},
        {"manual, count of zero", 1, 0, 0, 0, 0,
         {{"Soil movement input", "manual (soil movement vs. depth)"}, {"Soil movement points", "3"},
          {"Length output", "number of pile lengths"}, {"Number of lengths", "1"}, {"Minimum length (m)", "20"},
          {"Maximum length (m)", "20"}}},
        {"negative count", 1, 0, -5, 0, 0,
         {{"Soil movement input", "manual (soil movement vs. depth)"}, {"Soil movement points", "3"},
          {"Length output", "number of pile lengths"}, {"Number of lengths", "1"}, {"Minimum length (m)", "20"},
          {"Maximum length (m)", "20"}}},
        {"by increment", 0, 1, 20, 0, 12,
         {{"Soil movement input", "linear (ground surface to pile tip)"}, {"Soil movement at ground (mm)", "0.5"},
          {"Soil movement at pile tip (mm)", "0"}, {"Length output", "pile length increment"},
          {"Length increment (m)", "2"}, {"Minimum length (m)", "0"}, {"Maximum length (m)", "12"}}},
        {"manual lengths", 0, 2, 20, 0, 0,
         {{"Soil movement input", "linear (ground surface to pile tip)"}, {"Soil movement at ground (mm)", "0.5"},
          {"Soil movement at pile tip (mm)", "0"}, {"Length output", "manual pile lengths"},
          {"Pile lengths (m)", "3, 5"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = shear_on();
        p.pile_total_length = 20.0;
        auto& sp = p.special;
        sp.sd_move_mode = c.move_mode, sp.sd_length_method = c.method, sp.sd_n_lengths = c.n_lengths;
        sp.sd_min_len = c.min_len, sp.sd_max_len = c.max_len, sp.sd_increment = 2.0, sp.sd_move_ground = 0.5;
        // Shown in order of depth, so the entry at 3 moves to the end. An entry with just a depth
        // gets a movement of 0, and the third value of the last entry is ignored.
        sp.sd_movements = {List{3, 10}, List{1}, List{1, 5, 99}};
        // Zero and negative lengths are dropped and the rest sorted upwards, which prints "3, 5".
        // The variable-length analysis lists its lengths the other way round.
        sp.sd_lengths = {5, 0, -2, 3};
        const Built b = lengths_built(p);
        const Rows got = texts(table_titled(b.shear, "Shear Demand Along Pile — Configuration"));
        // Skips the four head rows checked in the test before and compares the rest to the end, so
        // an extra row would fail too.
        EXPECT_EQ(Rows(got.begin() + 4, got.end()), c.tail);
        if (c.move_mode == 1) {
            const Table m = table_titled(b.shear, "Shear Demand Along Pile — Soil Movement vs. Depth");
            EXPECT_EQ(m.headers, (Lines{"Depth (m)", "Soil movement (mm)"}));
            EXPECT_EQ(texts(m), (Rows{{"1", "0"}, {"1", "5"}, {"3", "10"}}));
        } else {
            EXPECT_EQ(b.shear.size(), 1u);  // stored points of a linear profile are not shown
        }
    }
    Project p = shear_on();
    p.special.sd_move_mode = 1;
    // Row 5 follows the four head rows and the row naming the movement input. With no points the
    // count reads 0 and the movement table is left out, so one block remains.
    EXPECT_EQ(texts(table_titled(lengths_built(p).shear, "Shear Demand Along Pile — Configuration"))[5],
              (Lines{"Soil movement points", "0"}));
    EXPECT_EQ(lengths_built(p).shear.size(), 1u);
}

TEST(ShearDemand, UnreadableSettingsStopTheBuild) {
    struct Case {
        const char* name;
        List movements, lengths;
        std::int64_t method;
    };
    // The three bad inputs are a bare number where a movement entry must be a list, a text as the
    // movement value, and a text among the manual lengths, which needs method 2 to be the length
    // setting in use.
    const std::vector<Case> cases = {
        {"movement entry that is no list", {Value(3.0)}, {}, 0},
        {"movement that is no number", {List{1, "far"}}, {}, 0},
        {"manual length that is no number", {}, {5, "five"}, 2},
    };
    for (const Case& c : cases) {
        Project p = shear_on();
        p.special.sd_movements = c.movements;
        p.special.sd_lengths = c.lengths;
        p.special.sd_length_method = c.method;
        // Written as try and catch because the message is checked as well: it must name the shear
        // demand, so a user can tell which settings to correct. ADD_FAILURE lets the remaining
        // cases run.
        try {
            lengths_built(p);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const core::ValueError& e) {
            EXPECT_NE(std::string(e.what()).find("Shear demand"), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

TEST(ShearDemand, ResultRows) {
    core::special::ShearDemandResult r;
    // The eight values fill the columns behind the point number, which counts from 1. The first
    // row has no "converged" entry and counts as converged; the second says false and prints NO.
    // Section lengths are converted from inches, 240 to 20 ft and 120 to 10 ft.
    r.rows = {SpecialResultRow(List{240.0, 0.5, 0.01, 100.0, 200.0, 50.0, 20.0, 300.0}),
              SpecialResultRow(List{120.0, 0.4, 0.02, 100.0, 200.0, 40.0, 10.0, 250.0},
                               {{"converged", Value(false)}})};
    const Table t = table_titled(lengths_built(shear_on("US"), {{"sheardemand", r}}).shear, "Shear Demand Along Pile — Results");
    EXPECT_EQ(t.headers, (Lines{"Point", "Section length (ft)", "Pile-head deflection (in)", "Pile-head slope (rad)",
                                "Pile-head shear (lbs)", "Pile-head moment (in·lbs)", "Moment at section (in·lbs)",
                                "Shear at section (lbs)", "Max moment (in·lbs)", "Converged"}));
    EXPECT_EQ(texts(t), (Rows{{"1", "20", "0.5", "0.01", "100", "200", "50", "20", "300", "yes"},
                              {"2", "10", "0.4", "0.02", "100", "200", "40", "10", "250", "NO"}}));
}

// The example project run for real: every sweep row gets its table row and
// its response profile.
TEST(SpecialLengths, ExampleProjectRun) {
    Project p = example_project("special_analyses.kelv");
    // The flags are set before the session is made from the project, and the same project is used
    // again to build the blocks, so the run and the report agree on the settings.
    p.special.var_len_enabled = true;
    p.special.shear_demand_enabled = true;
    api::Session s(p);
    s.run(true);
    const SpecialResults& special = s.results().special;
    const Built b = lengths_built(p, special);
    const Table results = table_titled(b.opening, "Variable Pile-Length Analysis — Results");
    // Keeps the count below from passing as 0 equal to 0 when the sweep returned nothing.
    ASSERT_FALSE(results.rows.empty());
    std::size_t profiles = 0;
    // Adds each comparison as 0 or 1. The text with its leading dash occurs in profile titles and
    // not in the messages above them, which speak of "Its profile below".
    for (const std::string& line : outline(b.opening))
        profiles += line.find("— response profile") != std::string::npos;
    EXPECT_EQ(profiles, results.rows.size());
    EXPECT_EQ(outline(b.shear).front(), "table: Shear Demand Along Pile — Configuration");
}

}  // namespace
}  // namespace kelvara::reports
