// The pushover stretch of the special section: the two configuration forms,
// the results table by branch, and the notes on an early stop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/session/session_types.h"
#include "core/base/errors.h"
#include "reports/content/section_special_parts.h"
#include "special_part_test_util.h"

namespace kelvara::reports {
namespace {

using namespace testing;
using core::List;
using core::Map;
using core::Project;
using core::Value;
using core::special::SpecialResult;
using core::special::SpecialResultRow;

// Sets one switch only. The tests that start here rely on the Project defaults for the rest, for
// example 20 increments, so a changed default shows up as a failed row below.
Project pushover_on() {
    Project p;
    p.special.pushover_enabled = true;
    return p;
}

// Cells go in the order the results table reads them: deflection, head shear, maximum moment,
// depth of that moment. Everything optional (vmax, z_vmax, faktor) travels by name in the extras,
// so a missing value can be told from a zero.
SpecialResultRow step(double y, double v, double m, double z, core::special::Extras extras) {
    return SpecialResultRow(List{Value(y), Value(v), Value(m), Value(z)}, std::move(extras));
}

TEST(PushoverPart, OnWithoutResultGivesTheConfigurationAlone) {
    const std::vector<Block> blocks = part_blocks(pushover_on(), {}, detail::pushover_blocks);
    EXPECT_EQ(outline(blocks), (Lines{"table: Pushover Analysis — Configuration"}));
    // The defaults: method 0, arithmetic, both heads.
    EXPECT_EQ(texts(table_titled(blocks, "Pushover Analysis — Configuration")),
              (Rows{{"Minimum deflection (m)", "0"},
                    {"Maximum deflection (m)", "0"},
                    {"Increments", "20"},
                    {"Distribution", "arithmetic"},
                    {"Fixity", "both"},
                    {"Axial thrust (kN)", "0"},
                    {"Direction", "positive"},
                    {"Stop at second plastic hinge", "no"}}));
}

// Each case changes a project that already has the switch on, then compares the whole form. Which
// rows appear depends on both method and distribution, so the rows that drop out matter as much as
// the ones listed.
TEST(PushoverPart, SwitchesAndConfigurationForms) {
    struct Case {
        const char* name;
        std::function<void(Project&)> setup;
        Rows rows;  // none: nothing is emitted
    };
    const std::vector<Case> cases = {
        {"both switches off", [](Project& p) { p.special.pushover_enabled = false; }, {}},
        {"options switch alone",
         [](Project& p) {
             // The loop hands over a project with this switch on, so it has to be cleared for the
             // options switch to be the only one left. Fixity 0 also gives a label other than the
             // default "both".
             p.special.pushover_enabled = false;
             p.options.compute_pushover = true;
             p.special.pushover_fixity = 0;
         },
         {{"Minimum deflection (m)", "0"},
          {"Maximum deflection (m)", "0"},
          {"Increments", "20"},
          {"Distribution", "arithmetic"},
          {"Fixity", "pin-head"},
          {"Axial thrust (kN)", "0"},
          {"Direction", "positive"},
          {"Stop at second plastic hinge", "no"}}},
        {"method 1, user factors",
         [](Project& p) {
             // Method 1 replaces the deflection form: deflection range, fixity, direction and the
             // second-hinge row all go, and the load factors take their place.
             p.special.pushover_method = 1;
             p.special.pushover_distribution = 2;
             // An integer sits among the doubles to show that it prints as "1" within the joined
             // list "0.5, 1, 1.5".
             p.special.pushover_factors = List{Value(0.5), Value(std::int64_t{1}), Value(1.5)};
             p.special.pushover_axial = 300.0;
         },
         {{"Method", "based on loading of Load Case 1"},
          {"User-specified load factors", "0.5, 1, 1.5"},
          {"Distribution", "user-specified"},
          {"Axial thrust (kN)", "300"}}},
        {"method 1, logarithmic, default factors",
         [](Project& p) {
             p.special.pushover_method = 1;
             // Any distribution other than 2 would need a range instead of a list; here no factors
             // are set, so the form shows the default range 0 to 1 and 10 steps.
             p.special.pushover_distribution = 0;
         },
         {{"Method", "based on loading of Load Case 1"},
          {"Load factors", "0 to 1"},
          {"Loading steps", "10"},
          {"Distribution", "logarithmic / enter number"},
          {"Axial thrust (kN)", "0"}}},
        {"method 0, user deflections, fixed head",
         [](Project& p) {
             p.special.pushover_distribution = 2;
             p.special.pushover_fixity = 1;
             // This is set on purpose although no Direction row is expected: a list of user
             // deflections drops that row along with minimum, maximum and increments.
             p.special.pushover_direction = 1;
             p.special.pushover_disps = List{Value(0.01), Value(0.02)};
         },
         {{"User-specified deflections (m)", "0.01, 0.02"},
          {"Distribution", "user-specified"},
          {"Fixity", "fixed-head"},
          {"Axial thrust (kN)", "0"},
          {"Stop at second plastic hinge", "no"}}},
        {"method 0, negative direction, stop at the second hinge",
         [](Project& p) {
             // The same code as in the previous case does show here, as "negative", because the
             // deflections come from a range. The bounds themselves still print without a sign.
             p.special.pushover_direction = 1;
             p.special.pushover_stop_2nd_hinge = true;
             p.special.pushover_min_defl = 0.02;
             p.special.pushover_max_defl = 0.8;
             p.special.pushover_increments = 40;
         },
         {{"Minimum deflection (m)", "0.02"},
          {"Maximum deflection (m)", "0.8"},
          {"Increments", "40"},
          {"Distribution", "arithmetic"},
          {"Fixity", "both"},
          {"Axial thrust (kN)", "0"},
          {"Direction", "negative"},
          {"Stop at second plastic hinge", "yes"}}},
        {"codes outside the label tables",
         [](Project& p) {
             // A code without a label prints as its number. It is not taken for the user-specified
             // distribution either: the range rows stay, as they do for the default.
             p.special.pushover_distribution = 5;
             p.special.pushover_fixity = 3;
         },
         {{"Minimum deflection (m)", "0"},
          {"Maximum deflection (m)", "0"},
          {"Increments", "20"},
          {"Distribution", "5"},
          {"Fixity", "3"},
          {"Axial thrust (kN)", "0"},
          {"Direction", "positive"},
          {"Stop at second plastic hinge", "no"}}},
    };
    for (const Case& c : cases) {
        Project p = pushover_on();
        c.setup(p);
        const std::vector<Block> blocks = part_blocks(p, {}, detail::pushover_blocks);
        // Empty rows mean that no block at all may come out, not an empty table, so the case ends
        // before blocks[0] is read.
        if (c.rows.empty()) {
            EXPECT_TRUE(blocks.empty()) << c.name;
            continue;
        }
        // Has to be an ASSERT, since the next line indexes blocks[0]. A failure here leaves the
        // whole test, so later cases do not run.
        ASSERT_EQ(blocks.size(), 1u) << c.name;
        EXPECT_EQ(texts(std::get<Table>(blocks[0])), c.rows) << c.name;
    }
}

TEST(PushoverPart, HeadBranchesWithoutLoadFactorColumn) {
    SpecialResult r;
    // The stored z_vmax of 0.0 must print as "0". Only an extra that is absent gives an empty
    // cell, so a zero must not be treated as missing.
    r.set("fixed",
          std::vector<SpecialResultRow>{step(0.01, 40, 90, 2.5, {{"vmax", Value(41.0)}, {"z_vmax", Value(0.0)}})});
    // Two rows here against one in the fixed branch show that step numbers start again at 1 in
    // each branch.
    r.set("pinned",
          std::vector<SpecialResultRow>{step(0.01, 20, 60, 3, {{"vmax", Value(21.0)}, {"z_vmax", Value(4.0)}}),
                                        step(0.02, 35, 95, 3.5, {})});
    // One entry per branch, holding the step at which it stopped. Both end up in a single
    // sentence, pinned first, parted by a semicolon.
    Map hinge;
    hinge.set("pinned", Value(std::int64_t{7}));
    hinge.set("fixed", Value(std::int64_t{9}));
    r.set("_stop_2nd_hinge", Value(hinge));
    Map stop;
    stop.set("branch", Value("fixed"));
    stop.set("attempted_step", Value(std::int64_t{12}));
    r.set("_stop_iteration_limit", Value(stop));
    r.set("_analysis_length", Value(18.5));
    const std::vector<Block> blocks = part_blocks(pushover_on(), {{"pushover", r}}, detail::pushover_blocks);
    // The order is part of the check: the length note stands between the two tables, and the stop
    // notes follow the results, second hinge before iteration limit.
    EXPECT_EQ(outline(blocks),
              (Lines{"table: Pushover Analysis — Configuration",
                     "p: Pushover pile length after the variable-length sweep: 18.5 (m).",
                     "table: Pushover Analysis — Results",
                     "p: The pushover analysis stopped when a second plastic hinge formed: pinned head after step "
                     "7; fixed head after step 9.",
                     "p: Pushover analysis stopped at the iteration limit (fixed head, step 12); not all loading "
                     "steps were completed."}));
    const Table t = table_titled(blocks, "Pushover Analysis — Results");
    // No lc1 branch and no faktor value is stored, so there are eight columns and no load factor.
    EXPECT_EQ(t.headers, (Lines{"Fixity", "Step", "Deflection (m)", "Head shear (kN)", "Max moment (kN·m)",
                                "Max shear (kN)", "Depth Mmax (m)", "Depth Vmax (m)"}));
    // Pinned rows come first whatever the stored order; a row without
    // extras leaves its shear and depth cells empty.
    EXPECT_EQ(texts(t), (Rows{{"Pin-head", "1", "0.01", "20", "60", "21", "3", "4"},
                              {"Pin-head", "2", "0.02", "35", "95", "", "3.5", ""},
                              {"Fixed-head", "1", "0.01", "40", "90", "41", "2.5", "0"}}));
}

TEST(PushoverPart, LoadCaseBranchAddsTheLoadFactorColumnInUsUnits) {
    SpecialResult r;
    // This branch carries no faktor, yet its row must still have the extra column, left empty,
    // once lc1 is present. Its depths of 120 and 24 inches become 10 and 2 feet.
    r.set("pinned", std::vector<SpecialResultRow>{step(0.5, 100, 2000, 120, {{"z_vmax", Value(24.0)}})});
    r.set("lc1", std::vector<SpecialResultRow>{step(
                     0.25, 50, 1000, 96, {{"vmax", Value(55.0)}, {"z_vmax", Value(0.0)}, {"faktor", Value(0.5)}})});
    r.set("_analysis_length", Value(240.0));
    Project p = pushover_on();
    // The unit system changes the headers and the depths only; shears and moments are printed with
    // the numbers stored.
    p.options.units = "US";
    const std::vector<Block> blocks = part_blocks(p, {{"pushover", r}}, detail::pushover_blocks);
    const Table t = table_titled(blocks, "Pushover Analysis — Results");
    EXPECT_EQ(t.headers, (Lines{"Fixity", "Step", "Load factor", "Deflection (in)", "Head shear (lbs)",
                                "Max moment (in·lbs)", "Max shear (lbs)", "Depth Mmax (ft)", "Depth Vmax (ft)"}));
    // Depths are shown in feet, the deflection as stored in inches.
    EXPECT_EQ(texts(t), (Rows{{"Pin-head", "1", "", "0.5", "100", "2000", "", "10", "2"},
                              {"Load Case 1", "1", "0.5", "0.25", "50", "1000", "55", "8", "0"}}));
    // The analysis length is converted like the depths: 240 / 12 = 20. Index 1 is the block right
    // after the configuration.
    EXPECT_EQ(outline(blocks)[1], "p: Pushover pile length after the variable-length sweep: 20 (ft).");
}

TEST(PushoverPart, StopRecordsAndErrorOutcomes) {
    struct Case {
        const char* name;
        // Takes a SpecialResult or a plain Map; the last case uses the Map to stand for an
        // analysis that ended in an error.
        api::SpecialOutcome outcome;
        Lines after_configuration;
    };
    SpecialResult text_stop;
    // The hinge record may be text instead of a map by branch. It then goes into the sentence
    // unchanged, followed by the full stop.
    text_stop.set("_stop_2nd_hinge", Value("pinned step 4"));
    SpecialResult empty_stops;
    // A record that is present but empty counts as no stop, so the key alone must not bring out a
    // sentence.
    empty_stops.set("_stop_2nd_hinge", Value(Map()));
    empty_stops.set("_stop_iteration_limit", Value(Map()));
    Map lc1_stop;
    // Pinned and fixed read naturally before "head"; this key has no wording of its own in the
    // note and appears as "lc1 head", unlike the "Load Case 1" of the table.
    lc1_stop.set("branch", Value("lc1"));
    lc1_stop.set("attempted_step", Value(std::int64_t{3}));
    SpecialResult lc1_limit;
    lc1_limit.set("_stop_iteration_limit", Value(lc1_stop));
    Map error;
    error.set("error", Value("no pile-head load case"));
    const std::vector<Case> cases = {
        {"a text stop is printed as it is",
         text_stop,
         {"p: The pushover analysis stopped when a second plastic hinge formed: pinned step 4."}},
        {"empty stop records print nothing", empty_stops, {}},
        {"the load-case branch is named by its key",
         lc1_limit,
         {"p: Pushover analysis stopped at the iteration limit (lc1 head, step 3); not all loading steps were "
          "completed."}},
        {"an error record has no tables", error, {}},
    };
    for (const Case& c : cases) {
        const std::vector<Block> blocks =
            part_blocks(pushover_on(), {{"pushover", c.outcome}}, detail::pushover_blocks);
        const Lines got = outline(blocks);
        // Guards the next line, where begin() + 1 on an empty list would be undefined behaviour.
        ASSERT_FALSE(got.empty()) << c.name;
        EXPECT_EQ(Lines(got.begin() + 1, got.end()), c.after_configuration) << c.name;
    }
}

TEST(PushoverPart, StepRowOfTheWrongLengthStopsTheBuild) {
    // One cell too few and one too many around the required four: the length must match exactly,
    // so a longer row is refused as well, not cut.
    for (std::size_t n : {3u, 5u}) {
        SpecialResult r;
        r.set("fixed", std::vector<SpecialResultRow>{SpecialResultRow(List(n, Value(1.0)))});
        EXPECT_THROW(part_blocks(pushover_on(), {{"pushover", r}}, detail::pushover_blocks), core::ValueError) << n;
    }
}

}  // namespace
}  // namespace kelvara::reports
