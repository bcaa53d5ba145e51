/*
 * Checks the rules that examine special-analysis settings before a run, together with the LRFD
 * capacity verdicts. Each rule test starts from a small project or map, changes one setting at a
 * time and compares the findings, so later steps in a test rely on values left by earlier ones.
 * The last tests go through the service objects and confirm that these reach the same rules, the
 * runs' curvature rebuild and the LRFD combinations of the analysis.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/base/json.h"
#include "core/lrfd/lrfd_combinations.h"
#include "core/model_check/result_findings.h"
#include "core/model_check/special_services.h"
#include "core/project/project_file.h"
#include "core/runs/runs.h"
#include "core/model_check/special_findings.h"

namespace kelvara::core::model_check {
namespace {

// Keeps the order of the findings, so comparing with a V list fails on a missing, extra or
// reordered code.
std::vector<std::string> special_settings_findings_codes(const std::vector<CheckFinding>& ts) {
    std::vector<std::string> out;
    for (const CheckFinding& t : ts) out.push_back(t.code());
    return out;
}

using V = std::vector<std::string>;

// Makes an LRFD result map with both verdicts and, by default, both capacities. The capacities
// matter because a failed moment verdict without phiMn is not reported.
Map combination(Value name, bool moment_pass, bool shear_pass, bool with_phi = true) {
    Map m{{"name", std::move(name)}, {"moment_pass", moment_pass}, {"shear_pass", shear_pass}};
    if (with_phi) {
        m.set("phiMn", 100.0);
        m.set("phiVn", 50.0);
    }
    return m;
}

TEST(CheckLrfd, VerdictsAndNames) {
    EXPECT_TRUE(check_lrfd({}).empty());
    // An empty map has no verdicts, and a missing verdict is not a failure.
    EXPECT_TRUE(check_lrfd({combination("A", true, true), Map{}}).empty());

    // Fails both checks but is marked as not converged, so its verdicts must be ignored.
    Map unconverged = combination("X", false, false);
    unconverged.set("converged", false);
    Map without_phimn{{"name", "M"}, {"moment_pass", false}};
    Map shear_failed{{"name", "S"}, {"shear_pass", false}, {"phiVn", 10.0}};
    // Four maps go in and two are named. X is skipped as unconverged and M for lack of phiMn. The
    // blank name becomes "Combination 3" from its place in the full list, counting the skipped
    // ones. S is reported with only the shear verdict and phiVn present.
    const auto out = check_lrfd({unconverged, without_phimn, combination("", false, true), shear_failed});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], CheckFinding::warning("LRFD-CAPACITY",
                                      "One or more LRFD combinations fail: the moment or shear exceeds the factored "
                                      "section capacity.",
                                      "Review Combination 3, S."));
}

// Nine failures print eight names and "and 1 more". With exactly eight the list is complete and
// the suffix must vanish, not read "and 0 more".
TEST(CheckLrfd, HintListsAtMostEightNames) {
    std::vector<Map> rs;
    for (int i = 1; i <= 9; ++i) rs.push_back(combination("C" + std::to_string(i), false, true));
    EXPECT_EQ(check_lrfd(rs)[0].advice(), "Review C1, C2, C3, C4, C5, C6, C7, C8 and 1 more.");
    rs.pop_back();
    EXPECT_EQ(check_lrfd(rs)[0].advice(), "Review C1, C2, C3, C4, C5, C6, C7, C8.");
}

// A single default pile-head load is enough to stand for an existing Load Case 1; without it the
// check reports PUSH-LC1-NOLC.
Project pushover_project(bool with_loads) {
    Project p;
    if (with_loads) p.pile_head_loads.emplace_back();
    return p;
}

// Returns n factors, of which the first positive_reaction are 1.0, 2.0, 3.0 and so on and the rest
// zero. load_factors(102, 1) is therefore 1.0 followed by 101 zeros. The i < n bound keeps the
// writes inside the list when more positives than entries are requested.
List load_factors(std::size_t n, std::size_t positive_reaction) {
    List l(n, Value(0.0));
    for (std::size_t i = 0; i < positive_reaction && i < n; ++i) l[i] = Value(1.0 + static_cast<double>(i));
    return l;
}

// Distribution 1 takes its factors from the maximum load factor, distribution 2 from the entered
// list. The test goes through both and then the limits of the list.
TEST(PushoverLc1, FindingsByDistribution) {
    Project p = pushover_project(false);
    p.special.pushover_distribution = 1;
    p.special.pushover_max_factor = 0.0;
    auto out = model_check::detail::check_pushover_lc1(p);
    // Both faults are reported together, missing load case first; one does not stop the search for
    // the other.
    EXPECT_EQ(special_settings_findings_codes(out), (V{"PUSH-LC1-NOLC", "PUSH-LC1-FACTORS"}));
    EXPECT_EQ(out[1].message(),
              "Pushover analysis based on Load Case 1: the maximum load factor must be greater than zero.");

    p = pushover_project(true);
    p.special.pushover_distribution = 2;
    p.special.pushover_max_factor = 0.0;  // not examined for entered factors
    // 101 entries is the largest list accepted, so this pins the upper bound as inclusive.
    p.special.pushover_factors = load_factors(101, 101);
    EXPECT_TRUE(model_check::detail::check_pushover_lc1(p).empty());

    // The count covers the whole list, zeros included: one positive factor among 102 entries is
    // still too many.
    p.special.pushover_factors = load_factors(102, 1);
    out = model_check::detail::check_pushover_lc1(p);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], CheckFinding::error("PUSH-LC1-STEPS",
                                    "Pushover analysis: the number of load factors (102) must be between 1 and 101.",
                                    "Enter 1 to 101 load factors in the pushover dialog."));

    // With 150 zeros the list is both too long and without a positive factor, but only
    // PUSH-LC1-FACTORS appears. The count is not reported until there is a positive factor.
    p.special.pushover_factors = load_factors(150, 0);
    out = model_check::detail::check_pushover_lc1(p);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], CheckFinding::error("PUSH-LC1-FACTORS",
                                    "Pushover analysis based on Load Case 1: no positive load factor has been entered.",
                                    "Enter the load factors in the pushover dialog."));

    // One unreadable entry discards the whole list.
    p.special.pushover_factors = List{Value(1.0), Value("abc"), Value(2.0)};
    EXPECT_EQ(special_settings_findings_codes(model_check::detail::check_pushover_lc1(p)), (V{"PUSH-LC1-FACTORS"}));
}

// A project whose pile head is level with the ground. The nonzero ground movement keeps
// SD-MOVE-ZERO out of the length tests, which expect exact lists of findings.
Project shear_project() {
    Project p;
    p.pile_total_length = 10.0;
    p.pile_head_above_ground = 0.0;
    p.special.sd_move_ground = 0.05;
    return p;
}

// Steps through the three length methods: 0 uses a number of lengths, 2 an entered list and 1 an
// increment up to a maximum.
TEST(ShearDemand, LengthFindings) {
    Project p = shear_project();
    p.special.sd_length_method = 0;
    p.special.sd_n_lengths = 500;
    auto out = check_shear_demand(p);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], CheckFinding::error("SD-COUNT-MAX",
                                    "Shear demand: 500 section lengths would be analysed; at most 101 are allowed.",
                                    "Use a larger length increment, or fewer lengths."));
    // 101 is the limit itself and must pass.
    p.special.sd_n_lengths = 101;
    EXPECT_TRUE(check_shear_demand(p).empty());

    // Every length at or above the ground surface.
    p.special.sd_length_method = 2;
    // Lengths are measured from the pile head, which is set 2.0 above ground below. Length 1.0
    // ends above the surface and 2.0 just at it, so neither counts.
    p.special.sd_lengths = List{Value(1.0), Value(2.0)};
    p.pile_head_above_ground = 2.0;
    out = check_shear_demand(p);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], CheckFinding::error("SD-LENGTHS",
                                    "Shear demand: no section length below the ground surface would be analysed (no "
                                    "positive length has been entered).",
                                    "Enter the section lengths (depths of the sliding surface below the pile head) "
                                    "in the shear demand dialog."));
    // 2.5 reaches 0.5 below the surface. One such length is enough, even with 1.0 still in the
    // list.
    p.special.sd_lengths = List{Value(1.0), Value(2.5)};
    EXPECT_TRUE(check_shear_demand(p).empty());
    // An unreadable entered length counts as no lengths.
    p.special.sd_lengths = List{Value("x")};
    EXPECT_EQ(special_settings_findings_codes(check_shear_demand(p)), (V{"SD-LENGTHS"}));

    p.special.sd_length_method = 1;
    p.special.sd_increment = 0.0;
    p.special.sd_max_len = 1.0;
    out = check_shear_demand(p);
    // The head is still 2.0 above ground, so the single length of 1.0 left by a zero increment is
    // not below the surface either. Hence the error and the warning appear together, in this
    // order.
    EXPECT_EQ(special_settings_findings_codes(out), (V{"SD-LENGTHS", "SD-INC"}));
    // The remark about entered lengths is absent here, as it belongs to the entered-list method.
    EXPECT_EQ(out[0].message(), "Shear demand: no section length below the ground surface would be analysed.");
    EXPECT_EQ(out[1], CheckFinding::warning("SD-INC",
                                      "Shear demand: the length increment is zero, so only the maximum length is "
                                      "analysed.",
                                      "Enter a positive length increment in the shear demand dialog."));
}

TEST(ShearDemand, MovementFindings) {
    Project p = shear_project();
    p.special.sd_move_ground = 0.0;
    // A negative movement is still a movement, so the tip value alone prevents the zero warning.
    p.special.sd_move_tip = -0.1;
    EXPECT_TRUE(check_shear_demand(p).empty());
    p.special.sd_move_tip = 0.0;
    EXPECT_EQ(check_shear_demand(p),
              (std::vector<CheckFinding>{CheckFinding::warning("SD-MOVE-ZERO",
                                                   "Shear demand: the soil movement at the ground surface and at the "
                                                   "pile tip are both zero, so the results show the pile-head loading "
                                                   "only.",
                                                   "Enter the soil movements in the shear demand dialog.")}));

    // Mode 1 reads the movement table. Ground and tip are still both zero here, yet only the empty
    // table is reported, so those two values no longer count.
    p.special.sd_move_mode = 1;
    p.special.sd_movements = List{};
    EXPECT_EQ(check_shear_demand(p),
              (std::vector<CheckFinding>{CheckFinding::error("SD-MOVE-EMPTY", "Shear demand: the soil movement table is empty.",
                                                 "Enter the soil movement profile (depth, movement) in the shear "
                                                 "demand dialog.")}));
    // Rows with a depth but no movement are read as zero movement. The table is not empty, so the
    // result is the warning and not the error.
    p.special.sd_movements = List{Value(List{Value(1.0)}), Value(List{Value(2.0)})};
    auto out = check_shear_demand(p);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], CheckFinding::warning("SD-MOVE-ZERO",
                                      "Shear demand: every soil movement in the table is zero, so the results show "
                                      "the pile-head loading only.",
                                      "Enter the soil movement profile in the shear demand dialog."));
    // One unreadable movement discards the whole table, including the valid 0.02, and it is then
    // reported as empty.
    p.special.sd_movements = List{Value(List{Value(1.0), Value(0.02)}), Value(List{Value(2.0), Value("bad")})};
    EXPECT_EQ(special_settings_findings_codes(check_shear_demand(p)), (V{"SD-MOVE-EMPTY"}));
    p.special.sd_movements = List{Value(List{Value(1.0), Value(-0.02)})};
    EXPECT_TRUE(check_shear_demand(p).empty());
}

// The pre-run check's own services are these rule sets.
TEST(PrerunServices, ThePreRunCheckSeesTheRuleSets) {
    Project p = pushover_project(false);
    p.special.pushover_distribution = 1;
    p.special.pushover_max_factor = 0.0;
    const auto& service = model_check::special_service();
    EXPECT_EQ(special_settings_findings_codes(service.check_pushover_lc1(p)), (V{"PUSH-LC1-NOLC", "PUSH-LC1-FACTORS"}));
    const Project g = shear_project();
    // Compares the service with the direct call instead of a fixed list of codes, so it stays
    // valid when the shear demand rules change.
    EXPECT_EQ(special_settings_findings_codes(service.check_shear_demand(g)), special_settings_findings_codes(check_shear_demand(g)));
}

// The result findings' own service rebuilds a case's curvature detail
// through the runs: an elastic pile has none, and the rebuild does not fail.
TEST(PrerunServices, TheCurvatureDetailIsRebuiltByTheRuns) {
    // Opening a missing file does not throw here; a wrong data path would only show up when the
    // empty text is parsed.
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/runs/soft_clay.json");
    std::stringstream ss;
    ss << in.rdbuf();
    Project p = project::from_dict(from_json(ss.str()));
    const auto r = runs::run_all(p);
    // Guards the access to results[0] below, which would be undefined on an empty list.
    ASSERT_FALSE(r.results.empty());
    const auto& lc = r.results[0];
    EXPECT_FALSE(model_check::curvature_service().curvature_detail(p, &r.model, lc.solve, lc.axial).has_value());
    // Passing no model must give the same empty answer as passing the one from the run.
    EXPECT_FALSE(model_check::curvature_service().curvature_detail(p, nullptr, lc.solve, lc.axial).has_value());
}

// The LRFD combinations as the pre-run check reads them: the analysis' own,
// one map per case.
TEST(PrerunServices, TheModelCheckReadsTheLrfdCombinations) {
    Project p;
    LRFDLoad l;
    l.axial = 100.0;
    p.lrfd_loads = {l};
    LRFDCase c;
    // One factor for the one load: 100.0 times 1.25 gives the axial value of 125.0 checked below.
    // The case is entered twice to show that equal cases are not merged.
    c.factors = {1.25};
    p.lrfd_cases = {c, c};
    const auto maps = special_service().lrfd_combinations(p);
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(maps[1].at("axial"), Value(125.0));
    // Ties the service to the map made from the analysis' own combination, so the check and the
    // analysis cannot read different figures.
    EXPECT_EQ(maps[0], lrfd::combination_map(lrfd::lrfd_combinations(p)[0]));
}

}  // namespace
}  // namespace kelvara::core::model_check
