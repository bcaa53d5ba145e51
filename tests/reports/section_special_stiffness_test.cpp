// The buckling and pile-head stiffness stretches of the special section:
// their switches, configurations by code, result tables and notes.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "api/session/session_types.h"
#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/project/project_file.h"
#include "core/special/buckling.h"
#include "reports/content/section_special_parts.h"
#include "special_part_test_util.h"

namespace kelvara::reports {
namespace {

using namespace reports::testing;
using core::List;
using core::Map;
using core::Project;
using core::Value;
using core::special::BucklingResult;
using core::special::HyperbolicFitResult;
using core::special::SpecialResult;
using core::special::SpecialResultRow;

// Cells are thrust, top deflection, maximum moment and the converged flag. Without a vmax no extra
// is added at all, which the table shows as an empty cell, not as 0.
SpecialResultRow section_special_stiffness_sweep(double p, double y, double m, bool converged, std::optional<double> vmax) {
    core::special::Extras extras;
    if (vmax) extras.emplace_back("vmax", Value(*vmax));
    return SpecialResultRow(List{Value(p), Value(y), Value(m), Value(converged)}, std::move(extras));
}

// The shared sample pairs a converged point that has a shear with an unconverged one that has
// none, so both forms of the last two columns appear in every table built from it.
BucklingResult two_point_curve() {
    BucklingResult b;
    b.curve = {section_special_stiffness_sweep(0, 0.01, 50, true, 20.0), section_special_stiffness_sweep(500, 0.03, 120, false, std::nullopt)};
    // Zero is a set value and must print as "0". The capacity test resets this field to show that
    // only an unset one prints empty.
    b.pcr = 0.0;
    HyperbolicFitResult fit;
    fit.n = 2;
    fit.r2 = 0.75;
    // An unbounded estimate is a legal result of the fit and prints as "∞"; the US case flips its
    // sign to get "−∞".
    fit.pcr_hyp = std::numeric_limits<double>::infinity();
    b.fit = fit;
    return b;
}

// The switches decide whether the part appears at all, and the curve decides whether the two
// result tables follow the configuration. A result on its own brings out nothing while both
// switches are off.
TEST(BucklingPart, SwitchesAndResultTables) {
    struct Case {
        const char* name;
        bool enabled;
        bool compute;
        // No value means that the results hold no "buckling" entry, which is a different input
        // from an entry with an empty curve or an error record, though all three leave only the
        // configuration.
        std::optional<api::SpecialOutcome> outcome;
        Lines outline;
    };
    BucklingResult empty_curve;
    // A critical load is set although the curve is empty, to show that the estimates table depends
    // on the curve and does not appear for this value alone.
    empty_curve.pcr = 100.0;
    // The cases below pick from this list, and all[0] is the configuration table alone.
    const Lines all = {"table: Pile Buckling Analysis — Configuration", "table: Pile Buckling Analysis — Results",
                       "table: Pile Buckling Capacity Estimates"};
    const std::vector<Case> cases = {
        {"on, no result", true, false, std::nullopt, {all[0]}},
        {"on, empty curve", true, false, empty_curve, {all[0]}},
        {"options switch alone", false, true, std::nullopt, {all[0]}},
        {"both off with a result", false, false, two_point_curve(), {}},
        {"on with a curve", true, false, two_point_curve(), all},
        {"on with an error record", true, false, Map(), {all[0]}},
    };
    for (const Case& c : cases) {
        Project p;
        p.special.buckling_enabled = c.enabled;
        p.options.compute_buckling = c.compute;
        SpecialResults special;
        if (c.outcome) special.emplace_back("buckling", *c.outcome);
        EXPECT_EQ(outline(part_blocks(p, special, detail::buckling_blocks)), c.outline) << c.name;
    }
}

// The head condition code chooses two things: the label in the fourth row, and which control
// quantity fills the last row. The other rows stay the same apart from their unit.
TEST(BucklingPart, ConfigurationByHeadCondition) {
    struct Case {
        const char* units;
        std::int64_t fixity;
        std::string head_condition;
        Lines last_row;
    };
    // Code 5 separates the two choices: it has no label and prints as "5", while its last row
    // falls back to the rotational stiffness, as for code 2.
    const std::vector<Case> cases = {
        {"SI", 0, "shear + moment / pin-head", {"Control moment (kN·m)", "15"}},
        {"SI", 1, "shear + slope / fixed-head", {"Control slope (rad)", "0.002"}},
        {"SI", 2, "shear + rotational stiffness / both as configured", {"Rotational stiffness (kN·m/rad)", "9000"}},
        {"SI", 5, "5", {"Rotational stiffness (kN·m/rad)", "9000"}},
        {"US", 2, "shear + rotational stiffness / both as configured", {"Rotational stiffness (in·lbs/rad)", "9000"}},
    };
    for (const Case& c : cases) {
        Project p;
        p.options.units = c.units;
        p.special.buckling_enabled = true;
        p.special.buckling_min_thrust = 100;
        p.special.buckling_max_thrust = 2000;
        p.special.buckling_increments = 5;
        p.special.buckling_fixity = c.fixity;
        p.special.buckling_shear = 20;
        // Moment, slope and rotational stiffness are all filled in every case, so only the code
        // can decide which one is shown. Their distinct values, 15, 0.002 and 9000, reveal a
        // mix-up.
        p.special.buckling_moment = 15;
        p.special.buckling_slope = 0.002;
        p.special.buckling_rot_stiffness = 9000;
        const std::vector<Block> blocks = part_blocks(p, {}, detail::buckling_blocks);
        const Rows rows = texts(table_titled(blocks, "Pile Buckling Analysis — Configuration"));
        const std::string f = std::string(c.units) == "SI" ? " (kN)" : " (lbs)";
        EXPECT_EQ(rows, (Rows{{"Minimum axial thrust" + f, "100"},
                              {"Maximum axial thrust" + f, "2000"},
                              {"Increments", "5"},
                              {"Head condition", c.head_condition},
                              {"Control shear" + f, "20"},
                              c.last_row}))
            << c.units << " " << c.fixity;
    }
}

TEST(BucklingPart, SweepRowsAndEstimates) {
    struct Case {
        const char* name;
        const char* units;
        // Applied to a fresh two_point_curve() before the part is built, so each case states only
        // how it departs from that sample.
        std::function<void(BucklingResult&)> change;
        Lines headers;
        Rows estimates;
    };
    const Lines si = {"Axial thrust (kN)", "Top y (m)", "Max moment (kN·m)", "Max shear (kN)", "Converged"};
    const std::vector<Case> cases = {
        {"a fit",
         "SI",
         [](BucklingResult&) {},
         si,
         {{"Last converged thrust (kN)", "0"},
          {"Hyperbolic estimate (kN)", "∞"},
          {"Hyperbolic fit R²", "0.75"},
          {"Points used in fit", "2"}}},
        {"no fit and no converged thrust",
         "SI",
         [](BucklingResult& b) {
             // With neither fit nor converged thrust the four rows must stay, with empty cells;
             // the table does not shrink or disappear.
             b.fit.reset();
             b.pcr.reset();
         },
         si,
         {{"Last converged thrust (kN)", ""},
          {"Hyperbolic estimate (kN)", ""},
          {"Hyperbolic fit R²", ""},
          {"Points used in fit", ""}}},
        {"US headers",
         "US",
         [](BucklingResult& b) { b.fit->pcr_hyp = -std::numeric_limits<double>::infinity(); },
         {"Axial thrust (lbs)", "Top y (in)", "Max moment (in·lbs)", "Max shear (lbs)", "Converged"},
         {{"Last converged thrust (lbs)", "0"},
          {"Hyperbolic estimate (lbs)", "−∞"},
          {"Hyperbolic fit R²", "0.75"},
          {"Points used in fit", "2"}}},
    };
    for (const Case& c : cases) {
        // Built anew on each pass. The first change clears the fit, and the US case dereferences
        // it, so sharing one object between cases would break that access.
        BucklingResult b = two_point_curve();
        c.change(b);
        Project p;
        p.options.units = c.units;
        p.special.buckling_enabled = true;
        const std::vector<Block> blocks = part_blocks(p, {{"buckling", b}}, detail::buckling_blocks);
        const Table results = table_titled(blocks, "Pile Buckling Analysis — Results");
        EXPECT_EQ(results.headers, c.headers) << c.name;
        // The same rows are expected for both unit systems, since the numbers are printed as
        // stored and only the headers differ. An unconverged point reads "NO" in capitals, against
        // a lower-case "yes".
        EXPECT_EQ(texts(results), (Rows{{"0", "0.01", "50", "20", "yes"}, {"500", "0.03", "120", "", "NO"}}))
            << c.name;
        EXPECT_EQ(texts(table_titled(blocks, "Pile Buckling Capacity Estimates")), c.estimates) << c.name;
    }
}

// A steel pipe on a soft subgrade whose fitted load lies above the squash
// load of its section with a fixed head, and below it with a free one.
Project pipe_on_subgrade(std::int64_t fixity) {
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/special/steel_pipe_subgrade_buckling.json");
    std::stringstream text;
    text << in.rdbuf();
    Project p = core::project::from_dict(core::from_json(text.str()));
    // Overrides the head condition from the file, so a single project serves both situations: 1
    // for the fixed head, 0 for the free one.
    p.special.buckling_fixity = fixity;
    return p;
}

// Here the result comes from a real pile_buckling run, so the test also depends on the solver: a
// change that moves the fitted load across the squash load changes which cases carry the note.
TEST(BucklingPart, TheEstimatesSayWhenYieldGovernsBeforeBuckling) {
    // The whole row is compared, including the printed load, so a different squash load for this
    // section fails the test even if the note still appears.
    const std::vector<std::string> note = {
        "Note", "Pcr,hyp lies above the squash load of the section (1217367 lbs): yield governs before buckling."};
    const struct {
        const char* name;
        std::int64_t fixity;
        // When false, the squash load is removed from the result after the run, leaving the fit as
        // it was.
        bool with_squash_load;
        bool said;
    } cases[] = {
        {"fixed head: the fit above", 1, true, true},
        {"free head: the fit below", 0, true, false},
        {"the fit above, no squash load", 1, false, false},
    };
    for (const auto& c : cases) {
        const Project p = pipe_on_subgrade(c.fixity);
        // The solver gets its own copy, so whatever it does to its project cannot reach p, from
        // which the configuration table is built.
        Project swept = p;
        BucklingResult b = core::special::pile_buckling(swept);
        // The fit is still above the load that was just removed. With nothing to compare against,
        // the note must be left out.
        if (!c.with_squash_load) b.squash_load.reset();
        const std::vector<Block> blocks = part_blocks(p, {{"buckling", b}}, detail::buckling_blocks);
        const Rows estimates = texts(table_titled(blocks, "Pile Buckling Capacity Estimates"));
        // Four rows are the usual estimates and the fifth is the note. The size is asserted first
        // because the lines below index rows 3 and 4.
        ASSERT_EQ(estimates.size(), c.said ? 5u : 4u) << c.name;
        // Holds the position as well: the note comes after the four estimates and does not push
        // any of them down.
        EXPECT_EQ(estimates[3][0], "Points used in fit") << c.name;
        if (c.said) {
            EXPECT_EQ(estimates[4], note) << c.name;
        }
        // Nothing else of the part changes.
        EXPECT_EQ(outline(blocks), (Lines{"table: Pile Buckling Analysis — Configuration",
                                          "table: Pile Buckling Analysis — Results",
                                          "table: Pile Buckling Capacity Estimates"}))
            << c.name;
    }
}

TEST(BucklingPart, SweepRowOfTheWrongLengthStopsTheBuild) {
    BucklingResult b;
    // Three cells where the sweep needs four: the converged flag is missing, and the build must
    // throw instead of printing a row with a guess or a gap.
    b.curve = {SpecialResultRow(List{Value(1.0), Value(2.0), Value(3.0)})};
    Project p;
    p.special.buckling_enabled = true;
    EXPECT_THROW(part_blocks(p, {{"buckling", b}}, detail::buckling_blocks), core::ValueError);
}

// One stiffness step: the imposed deflection or rotation, then the shear term and the moment term.
// In k22 these are K22 and K32, in k23 they are K23 and K33.
SpecialResultRow triple(double a, double b, double c) { return SpecialResultRow(List{Value(a), Value(b), Value(c)}); }

Project stiffness_on() {
    Project p;
    p.special.stiffness_enabled = true;
    return p;
}

TEST(StiffnessPart, ConfigurationBySourceAndDistribution) {
    struct Case {
        bool enabled;
        bool compute;
        std::int64_t option;
        std::int64_t distribution;
        Rows rows;  // empty: nothing emitted
    };
    // Only source and distribution vary between cases. The other three rows repeat the values the
    // loop sets on each project: 3 points, 0.01 and 0.001.
    const auto rows = [](std::string source, std::string distribution) {
        return Rows{{"Source", source},
                    {"Number of points", "3"},
                    {"Distribution", distribution},
                    {"Maximum deflection (m)", "0.01"},
                    {"Maximum rotation (rad)", "0.001"}};
    };
    // Codes outside the tables are treated in two ways. Source 7 takes the wording of source 2,
    // whereas distribution 4 is printed as its number.
    const std::vector<Case> cases = {
        {true, false, 0, 0, rows("load case 1", "logarithmic / enter number")},
        {false, true, 1, 1, rows("maximum displacements computed for load case 1", "arithmetic")},
        {true, true, 2, 2, rows("maximum deflection / rotation", "user-specified")},
        {true, false, 7, 4, rows("maximum deflection / rotation", "4")},
        {false, false, 0, 0, {}},
    };
    for (const Case& c : cases) {
        Project p;
        p.special.stiffness_enabled = c.enabled;
        p.options.compute_stiffness_matrix = c.compute;
        p.special.stiffness_option = c.option;
        p.special.stiffness_distribution = c.distribution;
        p.special.stiffness_points = 3;
        p.special.stiffness_max_defl = 0.01;
        p.special.stiffness_max_rot = 0.001;
        const std::vector<Block> blocks = part_blocks(p, {}, detail::stiffness_blocks);
        // With both switches off the part must give no block, and the case has to end before
        // blocks[0] is read.
        if (c.rows.empty()) {
            EXPECT_TRUE(blocks.empty()) << c.option;
            continue;
        }
        ASSERT_EQ(blocks.size(), 1u) << c.option;
        EXPECT_EQ(texts(std::get<Table>(blocks[0])), c.rows) << c.option;
    }
}

// The two series share one table, row by row, by step number. When one has fewer steps, its half
// of the remaining rows is left empty and the longer one sets the row count.
TEST(StiffnessPart, StepsPaddedToTheLongerSeries) {
    SpecialResult r;
    std::vector<SpecialResultRow> k22;
    // Negative deflections here and a negative moment term in k23 check the signs: reactions lose
    // them, while the step and the stiffness terms keep them.
    for (int i = 1; i <= 11; ++i) k22.push_back(triple(-0.01 * i, 5000, 200));
    std::vector<SpecialResultRow> k23;
    for (int i = 1; i <= 9; ++i) k23.push_back(triple(0.001 * i, 300, -40000));
    r.set("k22", k22);
    r.set("k23", k23);
    const std::vector<Block> blocks = part_blocks(stiffness_on(), {{"stiffness", r}}, detail::stiffness_blocks);
    const Table t = table_titled(blocks, "Pile-Head Stiffness — Results");
    EXPECT_EQ(t.headers, (Lines{"Step", "Deflection (m)", "Shear reac. y (kN)", "Moment reac. y (kN·m)",
                                "K22 (kN/m)", "K32 (kN·m/m)", "Rotation (rad)", "Shear reac. θ (kN)",
                                "Moment reac. θ (kN·m)", "K23 (kN/rad)", "K33 (kN·m/rad)"}));
    const Rows rows = texts(t);
    ASSERT_EQ(rows.size(), 11u);
    // Reactions are magnitudes, whatever the signs of term and step.
    EXPECT_EQ(rows[0], (Lines{"1", "-0.01", "50", "2", "5000", "200", "0.001", "0.3", "40", "300", "-40000"}));
    // The last step is -0.11, so the reactions are 0.11 × 5000 = 550 and 0.11 × 200 = 22. All five
    // rotation cells are empty, since k23 ended at step 9.
    EXPECT_EQ(rows[10], (Lines{"11", "-0.11", "550", "22", "5000", "200", "", "", "", "", ""}));
    // Step 10 is the first one past the end of k23, which catches a padding that starts one row
    // late.
    EXPECT_EQ(rows[9][0], "10");
    EXPECT_EQ(rows[9][6], "");
}

// Notes do not depend on the results table: they are printed with or without it, the length note
// right after the configuration, and the convergence warning ahead of the iteration limit.
TEST(StiffnessPart, LengthNoteWarningsAndUnits) {
    struct Case {
        const char* name;
        const char* units;
        std::function<void(SpecialResult&)> fill;
        Lines outline;
    };
    // Declared outside the table because the lambdas below capture it by reference; it has to
    // outlive the loop that calls them.
    Map stop;
    stop.set("series", Value("K22"));
    stop.set("loading_step", Value(std::int64_t{7}));
    const std::string config = "table: Pile-Head Stiffness — Configuration";
    const std::string limit =
        "p: Pile-head stiffness computation stopped at the iteration limit (loading step 7, K22 series). Increase "
        "the maximum number of iterations and run again.";
    const std::vector<Case> cases = {
        {"variable-length load",
         "SI",
         [](SpecialResult& r) {
             r.set("_analysis_length", Value(18.5));
             // Selects the wording for the load source. When the key is absent, as in the next
             // case, the note names the first pile-head load case, and the length of 240 inches
             // reads 20 feet.
             r.set("_load_source", Value("variable_length"));
         },
         {config,
          "p: Stiffness pile length after the variable-length sweep: 18.5 (m); load source: variable-length control "
          "load."}},
        {"no load source, US feet",
         "US",
         [](SpecialResult& r) { r.set("_analysis_length", Value(240.0)); },
         {config,
          "p: Stiffness pile length after the variable-length sweep: 20 (ft); load source: first pile-head load "
          "case."}},
        {"empty series keep the notes",
         "SI",
         [&](SpecialResult& r) {
             // Series that are present but hold no steps give no results table, yet the warning
             // and the stop note must not be lost with it.
             r.set("k22", std::vector<SpecialResultRow>{});
             r.set("k23", std::vector<SpecialResultRow>{});
             r.set("catatan_pita", Value("K22 band exceeded at step 2"));
             r.set("_stop_iteration_limit", Value(stop));
         },
         {config, "p: Stiffness convergence warning: K22 band exceeded at step 2", limit}},
        {"notes after the table",
         "SI",
         [&](SpecialResult& r) {
             // One filled series is enough for the table; k23 is not even set here.
             r.set("k22", std::vector<SpecialResultRow>{triple(0.001, 10, 1)});
             r.set("catatan_pita", Value("note"));
             r.set("_stop_iteration_limit", Value(stop));
         },
         {config, "table: Pile-Head Stiffness — Results", "p: Stiffness convergence warning: note", limit}},
        {"empty note and stop record",
         "SI",
         [](SpecialResult& r) {
             // An empty text and an empty record both count as absent, so neither may leave a
             // sentence with nothing in it.
             r.set("catatan_pita", Value(""));
             r.set("_stop_iteration_limit", Value(Map()));
         },
         {config}},
    };
    for (const Case& c : cases) {
        SpecialResult r;
        c.fill(r);
        Project p = stiffness_on();
        p.options.units = c.units;
        EXPECT_EQ(outline(part_blocks(p, {{"stiffness", r}}, detail::stiffness_blocks)), c.outline) << c.name;
    }
}

TEST(StiffnessPart, UsHeadersAndMalformedSteps) {
    SpecialResult r;
    // The mirror of the padding test: with k22 missing altogether, the step number still appears
    // and the five deflection cells are empty. The reactions are 0.001 × 300 = 0.3 and 0.001 ×
    // 40000 = 40.
    r.set("k23", std::vector<SpecialResultRow>{triple(0.001, 300, 40000)});
    Project p = stiffness_on();
    p.options.units = "US";
    const Table t = table_titled(part_blocks(p, {{"stiffness", r}}, detail::stiffness_blocks),
                                 "Pile-Head Stiffness — Results");
    EXPECT_EQ(t.headers, (Lines{"Step", "Deflection (in)", "Shear reac. y (lbs)", "Moment reac. y (in·lbs)",
                                "K22 (lbs/in)", "K32 (in·lbs/in)", "Rotation (rad)", "Shear reac. θ (lbs)",
                                "Moment reac. θ (in·lbs)", "K23 (lbs/rad)", "K33 (in·lbs/rad)"}));
    EXPECT_EQ(texts(t), (Rows{{"1", "", "", "", "", "", "0.001", "0.3", "40", "300", "40000"}}));

    // Each series is given a bad step on its own, so the length check has to cover both halves of
    // the table. Two cells lack the moment term, and the build must throw instead of leaving it
    // blank.
    for (const char* series : {"k22", "k23"}) {
        SpecialResult bad;
        bad.set(series, std::vector<SpecialResultRow>{SpecialResultRow(List{Value(1.0), Value(2.0)})});
        EXPECT_THROW(part_blocks(stiffness_on(), {{"stiffness", bad}}, detail::stiffness_blocks), core::ValueError)
            << series;
    }
}

}  // namespace
}  // namespace kelvara::reports
