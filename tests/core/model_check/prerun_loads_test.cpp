// Load-profile rules of the pre-run check.
#include <gtest/gtest.h>

#include "core/model_check/check_model.h"
#include "core/model_check/check_model_internal.h"
#include "core/model_check/prerun_test_util.h"

namespace kelvara::core::model_check {
namespace {

namespace testkit = prerun_test;
using testkit::codes;
using CodeList = std::vector<std::string>;

// The three load cases are equal copies of the healthy project's first one, so a test can change a
// single case and read from the number in the message which case the rule picked.
Project three_cases() {
    Project p = testkit::healthy_project();
    p.pile_head_loads.assign(3, p.pile_head_loads[0]);
    return p;
}

// The points keep their default values, because these tests vary only how many points a profile
// has.
std::vector<SoilMovementPoint> movement_list(std::size_t n) { return std::vector<SoilMovementPoint>(n); }

TEST(PrerunLoadProfiles, SeparateProfilesMissingForSomeLoadCases) {
    Project p = three_cases();
    p.options.use_soil_move_separate = true;
    // Index 1 is load case 2 in messages. Cases 1 and 3 are left without a profile, yet the whole
    // list holds a single finding, and it names the first gap, case 1.
    p.pile_head_loads[1].soil_move_points = movement_list(2);
    EXPECT_EQ(testkit::check_project(p), (std::vector<CheckFinding>{CheckFinding(
                               "error", "SEP-MOVE-INCOMPLETE",
                               "Separate soil movement profiles per load case are used, but load case 1 has no profile.",
                               "Fill in a profile for every load case, or use one shared profile (\u201CApplies to "
                               "\u2192 All load cases\u201D).")}));

    Project d = three_cases();
    d.options.use_dist_load_separate = true;
    // With the option on and no profile anywhere the rule stays silent: it speaks when some load
    // cases have a profile and others lack one.
    EXPECT_EQ(codes(d), CodeList{});  // none has a profile
    for (auto& lc : d.pile_head_loads) lc.dist_segments.push_back({});
    EXPECT_EQ(codes(d), CodeList{});  // every one has
    d.pile_head_loads[2].dist_segments.clear();
    EXPECT_EQ(testkit::only_finding(testkit::check_project(d), "SEP-DIST-INCOMPLETE").message(),
              "Separate distributed lateral load profiles per load case are used, but load case 3 has no profile.");

    Project c = three_cases();
    c.options.use_conc_load_separate = true;
    // Only case 1 has a load, so cases 2 and 3 are both gaps and the message names case 2.
    c.pile_head_loads[0].conc_loads.push_back({});
    EXPECT_EQ(testkit::only_finding(testkit::check_project(c), "SEP-CONC-INCOMPLETE").message(),
              "Separate concentrated load profiles per load case are used, but load case 2 has no profile.");

    Project vacant = testkit::healthy_project();
    vacant.pile_head_loads.clear();
    vacant.options.use_soil_move_separate = vacant.options.use_conc_load_separate = true;
    vacant.options.use_dist_load_separate = true;
    // No profile is missing; only the run's own refusal is named.
    EXPECT_EQ(codes(vacant), CodeList{"LC-NONE"});
}

TEST(PrerunLoadProfiles, OnlyTheFirstOnePointSoilMovementProfileIsReported) {
    Project p = three_cases();
    p.options.use_soil_move_single = true;
    p.options.use_soil_move_separate = true;
    p.soil_movements = movement_list(1);
    // Three points in each case keep SEP-MOVE-INCOMPLETE out of the result. The shared table and
    // case 2 then have one point each, and the shared table is the one reported, without a load
    // case in its message.
    for (auto& lc : p.pile_head_loads) lc.soil_move_points = movement_list(3);
    p.pile_head_loads[1].soil_move_points = movement_list(1);
    EXPECT_EQ(testkit::check_project(p), (std::vector<CheckFinding>{CheckFinding(
                               "error", "MOVE-ONE-POINT", "The soil movement profile has only one point.",
                               "Enter at least two points (depth and movement) to define the profile.")}));
    // With the shared option off its one-point table no longer counts. Cases 2 and 3 now both have
    // one point, and case 2 is named because it comes first.
    p.options.use_soil_move_single = false;
    p.pile_head_loads[2].soil_move_points = movement_list(1);
    EXPECT_EQ(testkit::only_finding(testkit::check_project(p), "MOVE-ONE-POINT").message(),
              "The soil movement profile (load case 2) has only one point.");
    // A shared table that no option uses is not looked at.
    Project q = testkit::healthy_project();
    q.soil_movements = movement_list(1);
    EXPECT_EQ(codes(q), CodeList{});
}

TEST(PrerunLoadProfiles, TablesHoldAtMostOneHundredLines) {
    Project p = three_cases();
    p.options.use_conc_load_separate = true;
    // The limit is inclusive: exactly 100 lines in every load case pass.
    for (auto& lc : p.pile_head_loads) lc.conc_loads.resize(100);
    EXPECT_EQ(codes(p), CodeList{});
    // Cases 2 and 3 are both over the limit, with 101 and 150 lines. One finding is expected, for
    // the first of them and with its own count, not the largest.
    p.pile_head_loads[1].conc_loads.resize(101);
    p.pile_head_loads[2].conc_loads.resize(150);
    EXPECT_EQ(testkit::check_project(p), (std::vector<CheckFinding>{CheckFinding(
                               "error", "CONC-LINES-MAX",
                               "The concentrated load table (load case 2) has 101 lines; at most 100 lines can be "
                               "analysed.",
                               "Reduce the concentrated load table to 100 lines or fewer.")}));

    Project q = testkit::healthy_project();
    q.soil_movements = movement_list(150);
    EXPECT_EQ(codes(q), CodeList{});  // both options off
    q.options.use_soil_move_single = true;
    q.options.use_conc_load_single = true;
    q.concentrated_loads.resize(120);
    const auto out = testkit::check_project(q);
    // Here both shared tables are over the limit. Each gets its own finding, unlike several load
    // cases of one table, and soil movement comes before concentrated loads.
    EXPECT_EQ(codes(out), (CodeList{"MOVE-LINES-MAX", "CONC-LINES-MAX"}));
    EXPECT_EQ(out[0].message(), "The soil movement table has 150 lines; at most 100 lines can be analysed.");
    EXPECT_EQ(out[0].advice(), "Reduce the soil movement table to 100 lines or fewer.");
}

// 21 layers, cyclic loading, shear deformation and an elastic pile that
// tapers: the warning of the gated rule, which the program leaves off.
TEST(PrerunLoadProfiles, DenseProfileWarningIsGatedOff) {
    Project p = testkit::healthy_project();
    p.options.loading_type = "Cyclic";
    p.options.include_shear_deformation = true;
    p.sections[0].params.set("diameter_bottom", 400.0);
    p.layers.assign(21, p.layers[0]);
    for (auto& l : p.layers) l.thickness = 1.0;
    // All conditions of the rule are met here, so the empty result comes from the gate and not
    // from the project. The direct calls below prove that the same project does trigger it.
    EXPECT_EQ(testkit::having(testkit::check_project(p), "ELASTIC-SHEAR-COMPLEX").size(), 0u);

    // Calls the rule directly with its last argument true, which opens the gate. Since check_model
    // is bypassed, the context is built by hand and its mode is copied from the options before the
    // call.
    const auto execute = [](const Project& q) {
        std::vector<CheckFinding> out;
        const testkit::FakeSpecialService specials;
        const testkit::Mphi engine;
        prerun::CheckContext k{q, q.options, q.special, specials, engine, out};
        k.mode = q.options.mode;
        prerun::load_profile_rule(k, true);
        return codes(out);
    };
    EXPECT_EQ(execute(p), CodeList{"ELASTIC-SHEAR-COMPLEX"});
    Project q = p;
    // One layer fewer, 20 instead of 21, is enough to silence the warning.
    q.layers.pop_back();
    EXPECT_EQ(execute(q), CodeList{});
    q = p;
    q.options.loading_type = "static";
    EXPECT_EQ(execute(q), CodeList{});
    // The loading is still static here. A concentrated load brings the warning back, so it can
    // stand in for cyclic loading.
    q.options.use_conc_load_single = true;
    q.pile_head_loads[0].conc_loads.push_back({});
    EXPECT_EQ(execute(q), CodeList{"ELASTIC-SHEAR-COMPLEX"});
    q = p;
    // Without a bottom diameter the pile no longer tapers, and the warning goes away although all
    // else is kept.
    q.sections[0].params.erase("diameter_bottom");
    EXPECT_EQ(execute(q), CodeList{});
    q = p;
    q.options.include_shear_deformation = false;
    EXPECT_EQ(execute(q), CodeList{});
}

}  // namespace
}  // namespace kelvara::core::model_check
