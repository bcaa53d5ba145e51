// The buckling thrust grid and the buckling sweep on a real project.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/project/project_file.h"
#include "core/special/buckling.h"

namespace kelvara::core::special {
namespace {

using V = std::vector<double>;

// Each call parses the file anew, so a test can change its project without touching the one
// another test reads.
Project read_input(const std::string& file_name) {
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/runs/" + file_name);
    std::stringstream ss;
    ss << in.rdbuf();
    return project::from_dict(from_json(ss.str()));
}

TEST(BucklingThrustGrid, PointsAndCounts) {
    Project p;
    p.special.buckling_min_thrust = 0.0;
    p.special.buckling_max_thrust = 100.0;
    // The count is of points, both ends included: five points over 0 to 100 leave four steps of
    // 25.
    p.special.buckling_increments = 5;
    EXPECT_EQ(buckling_thrust_grid(p), (V{0, 25, 50, 75, 100}));
    // A single point leaves no step to divide the range by, so the largest thrust alone is kept; a
    // negative count ends the same way.
    p.special.buckling_increments = 1;
    EXPECT_EQ(buckling_thrust_grid(p), V{100.0});
    p.special.buckling_increments = -3;
    EXPECT_EQ(buckling_thrust_grid(p), V{100.0});
    // Zero selects the default of 20 points, unlike the negative count above.
    p.special.buckling_increments = 0;
    EXPECT_EQ(buckling_thrust_grid(p).size(), 20u);
    // The range may run downwards: three points from 100 to 0 take steps of (0 - 100) / 2 = -50,
    // and the grid keeps that order.
    p.special.buckling_increments = 3;
    p.special.buckling_min_thrust = 100.0;
    p.special.buckling_max_thrust = 0.0;
    EXPECT_EQ(buckling_thrust_grid(p), (V{100, 50, 0}));
    // Outside LRFD mode the section capacity is not consulted (an elastic
    // pile has none anyway).
    p.options.mode = "lrfd";
    EXPECT_EQ(buckling_thrust_grid(p), (V{100, 50, 0}));
}

TEST(PileBuckling, SweepRecordsTheCurveAndTheEstimates) {
    Project p = read_input("soft_clay.json");
    p.special.buckling_max_thrust = 4000.0;
    p.special.buckling_increments = 5;
    p.special.buckling_shear = 50.0;
    const BucklingResult h = pile_buckling(p);
    ASSERT_FALSE(h.curve.empty());
    // A curve row holds the thrust in column 0 and the head deflection in column 1. The sweep
    // starts at the unloaded axial state, so later rows can be compared with it.
    EXPECT_EQ(h.curve[0][0], Value(0.0));
    ASSERT_TRUE(h.pcr);
    ASSERT_NE(h.curve[0].get_extra("vmax"), nullptr);
    // Magnitudes are compared, so the check does not depend on the direction in which the shear
    // pushes the head.
    for (std::size_t i = 1; i < h.curve.size(); ++i) {
        EXPECT_GE(std::fabs(h.curve[i][1].as_real()), std::fabs(h.curve[i - 1][1].as_real()));  // P-delta grows it
    }
    const Map m = buckling_map(h);
    EXPECT_EQ(m.keys()[0], "curve");
    EXPECT_EQ(m.keys()[1], "pcr");
    EXPECT_TRUE(m.contains("fit"));
    EXPECT_TRUE(m.contains("pcr_hyp"));
    // The fit takes the first row as its base and needs two further points, hence three rows at
    // least.
    if (h.curve.size() >= 3) {
        EXPECT_TRUE(h.fit);
    }
}

// With the head loads cleared and no buckling shear set here, the map still carries both basic
// keys. The pcr key is present with a none value, while the fit keys are left out altogether, so a
// reader of the map has to tell the two apart.
TEST(PileBuckling, NoHeadConditionGivesOnlyCurveAndPcr) {
    Project p = read_input("soft_clay.json");
    p.pile_head_loads.clear();
    p.special.buckling_max_thrust = 100.0;
    const Map m = buckling_map(pile_buckling(p));
    EXPECT_EQ(m.keys(), (std::vector<std::string>{"curve", "pcr"}));
    EXPECT_TRUE(m.at("pcr").is_none());
}

TEST(PileBuckling, CancellationPropagates) {
    Project p = read_input("soft_clay.json");
    p.special.buckling_max_thrust = 100.0;
    // The event is shared by the whole process. EXPECT_THROW does not leave the test when it
    // fails, so the clear below still runs; an event left set would cancel later sweeps too.
    CANCEL_EVENT.set();
    EXPECT_THROW(pile_buckling(p), Cancelled);
    CANCEL_EVENT.clear();
}

}  // namespace
}  // namespace kelvara::core::special

namespace kelvara::core::special {
namespace {

TEST(PileBuckling, SweepEndsAtTheFirstTrialThatDoesNotConverge) {
    Project p = read_input("soft_clay.json");
    p.special.buckling_max_thrust = 2.0e4;
    // Eleven points over 0 to 20000 give steps of 2000, so the fifth point is 8000 and the sixth
    // is the trial that fails.
    p.special.buckling_increments = 11;
    p.special.buckling_shear = 50.0;
    const BucklingResult h = pile_buckling(p);
    ASSERT_EQ(h.curve.size(), 5u);  // 0 .. 8000; the trial at 10000 finds no solution
    EXPECT_EQ(h.curve.back()[0], Value(8000.0));
    // The estimate is the last thrust that was solved, not the one that failed nor a value between
    // them.
    EXPECT_EQ(h.pcr, 8000.0);
    ASSERT_TRUE(h.fit);
    ASSERT_TRUE(h.fit->pcr_hyp);
    EXPECT_GT(*h.fit->pcr_hyp, 8000.0);  // the asymptote lies beyond the last solved thrust
    EXPECT_EQ(buckling_map(h).at("pcr_hyp"), Value(*h.fit->pcr_hyp));
}

// A sweep names the trial that ended it only when no trial before it had a
// solution: then the sweep has no point at all, and nothing else tells why.
TEST(PileBuckling, ASweepWithoutASolutionNamesTheTrialThatStoppedIt) {
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/special/hp14_weak_buckling_no_first_solution.json");
    std::stringstream text;
    text << in.rdbuf();
    const Project hp14 = project::from_dict(from_json(text.str()));
    struct Case {
        const char* what;
        Project project;
        std::optional<Map> stop;
    };
    Project beyond_squash = hp14;
    beyond_squash.special.buckling_shear = 100.0;
    beyond_squash.special.buckling_min_thrust = 2.0e6;  // above the section's squash load
    beyond_squash.special.buckling_max_thrust = 3.0e6;
    // This is the sweep of the test above, which solves five thrusts before one fails, so it must
    // report no stop.
    Project later = read_input("soft_clay.json");
    later.special.buckling_max_thrust = 2.0e4;
    later.special.buckling_increments = 11;
    later.special.buckling_shear = 50.0;
    // Steps count from one, so a sweep that fails at its very first thrust reports step 1 together
    // with that thrust, be it 0 or 2.0e6.
    const std::vector<Case> cases{
        {"the head passes the deflection limit at the first thrust", hp14,
         Map{{"thrust", Value(0.0)}, {"step", Value(1LL)}, {"reason", Value("excessive_deflection")}}},
        {"the first thrust lies beyond the axial capacity", beyond_squash,
         Map{{"thrust", Value(2.0e6)}, {"step", Value(1LL)}, {"reason", Value("axial_capacity")}}},
        {"a later thrust without a solution is the buckling load's own sign", later, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Project p = c.project;
        const BucklingResult h = pile_buckling(p);
        EXPECT_EQ(h.stop_no_solution, c.stop);
        const Map m = buckling_map(h);
        // The key is left out rather than set to none when there is no stop to report.
        EXPECT_EQ(m.contains("_stop_no_solution"), c.stop.has_value());
        // The checks below hold only for a sweep without a single point; the later case has a
        // curve and an estimate.
        if (!c.stop) continue;
        EXPECT_TRUE(h.curve.empty());
        EXPECT_FALSE(h.pcr);
        EXPECT_EQ(m.at("_stop_no_solution"), Value(*c.stop));
    }
}

}  // namespace
}  // namespace kelvara::core::special
