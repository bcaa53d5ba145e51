// The demand interaction diagram's data on the examples' real runs and on
// hand-made projects: the thrust series and its capacity range, the rows
// kept, the demand points of load cases and LRFD combinations, display
// units, and the load cases that did not run.
#include <algorithm>
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "core/section_services/capacity.h"
#include "results_dialogs_support.h"
#include "ui/dialogs/interaction_demand/demand_data.h"

namespace kelvara::ui::dialogs::interaction_demand {
namespace {

using test::example;
using test::example_run;
using test::hand_case;
using test::not_run_case;

// A section between two depths whose type has no interaction diagram. It serves the tests where
// only the depths matter, or where no diagram is expected.
core::Section elastic(double top, double bottom, std::string name = "") {
    core::Section s;
    s.name = std::move(name);
    s.type_key = "elastic";
    s.top = top;
    s.bottom = bottom;
    return s;
}

TEST(DemandData, LoadCaseDiagramOfTheReinforcedConcreteExample) {
    const auto& run = example_run("rc_pile_nonlinear");
    const DemandDiagram d = load_case_demand(run.project, *run.results);
    ASSERT_EQ(d.size(), 1u);
    const SectionDemand& s = d[0];
    EXPECT_FALSE(s.name.empty());
    ASSERT_FALSE(s.nominal.empty());
    // Ascending thrusts, no two equal, the zero thrust among them, and
    // every kept row with a moment capacity except that one.
    for (std::size_t i = 1; i < s.nominal.size(); ++i) EXPECT_LT(s.nominal[i - 1].P, s.nominal[i].P);
    EXPECT_TRUE(std::any_of(s.nominal.begin(), s.nominal.end(), [](const MomentThrust& p) { return p.P == 0.0; }));
    for (const MomentThrust& p : s.nominal)
        if (p.P != 0.0) {
            EXPECT_GT(p.M, 0.0);
        }
    // No thrust list of its own: the curve spans tension and compression.
    EXPECT_LT(s.nominal.front().P, 0.0);
    EXPECT_GT(s.nominal.back().P, 0.0);
    // Point i belongs to result i, so the loop can compare them by index; a dropped or reordered
    // case would show here or in the labels.
    ASSERT_EQ(s.demand.size(), run.results->size());
    for (std::size_t i = 0; i < s.demand.size(); ++i) {
        const auto& r = (*run.results)[i];
        EXPECT_EQ(s.demand[i].label, "LC " + std::to_string(r.index));
        // The section is passed as the project's own element, because max_moment_in_section gives
        // 0 for a copy.
        EXPECT_DOUBLE_EQ(s.demand[i].M, max_moment_in_section(run.project, r, run.project.sections[0]));
        EXPECT_EQ(s.demand[i].P, r.axial);
        EXPECT_FALSE(s.demand[i].phi_Mn.has_value());
    }
}

TEST(DemandData, CapacityFractionsBecomeThrustsOfTheSectionsCapacity) {
    const core::Project p = example("rc_pile_nonlinear");
    const core::Section& s = p.sections[0];
    const std::string& units = p.options.units;
    // The fractions 1 and -1 resolve to the full capacities in compression and tension, which the
    // expected values are then built from. Compression is positive.
    const double compression = core::section_services::resolve_axial_thrusts(s, units, std::vector<double>{1.0}, 0)[0];
    const double tension = core::section_services::resolve_axial_thrusts(s, units, std::vector<double>{-1.0}, 0)[0];
    ASSERT_GT(compression, 0.0);
    ASSERT_LT(tension, 0.0);

    std::vector<double> expected;
    // The default series has 20 values: four in tension, 0.225 of the capacity apart, then zero,
    // then fifteen in compression from 0.06 to 0.9 in steps of 0.06. The minus sign is in the
    // fraction, so the tension capacity enters by its size.
    for (double f : {-0.9, -0.675, -0.45, -0.225}) expected.push_back(f * std::fabs(tension));
    expected.push_back(0.0);
    for (int k = 1; k <= 15; ++k) expected.push_back(0.9 * k / 15 * compression);
    const std::vector<double> got = capacity_range_thrusts(p, s, units);
    ASSERT_EQ(got.size(), expected.size());
    // The tolerance scales with the capacity, since the thrusts are large numbers and a fixed one
    // would depend on the units.
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-9 * compression) << i;

    struct Case {
        std::int64_t n;
        bool zero;
        std::size_t count;
        const char* why;
    };
    // The count is tried on both sides of its limit and at values that make no series. 1001 falls
    // back to the 4 + 1 + 15 = 20 default values and is not cut to 1000.
    for (const Case& c : {Case{1000, true, 1000, "the largest count is used as it is"},
                          Case{1001, true, 20, "too many values: the default series"},
                          Case{0, true, 1, "no count: the zero alone"},
                          Case{-5, false, 1, "one value without zero: the maximum alone"}}) {
        // A fresh copy for each case, so one case's count and zero setting do not reach the next.
        core::Project q = p;
        q.nonlinear_ei.gen_n = c.n;
        q.nonlinear_ei.gen_zero = c.zero;
        const std::vector<double> t = capacity_range_thrusts(q, s, units);
        EXPECT_EQ(t.size(), c.count) << c.why;
        if (c.n == -5) {
            EXPECT_NEAR(t.at(0), 0.9 * compression, 1e-9 * compression);
        }
        if (c.n == 0) {
            EXPECT_EQ(t.at(0), 0.0);
        }
    }
    // A fraction beyond the capacity is no thrust; exactly 1 is the capacity.
    core::Project over = p;
    // Two values from 1.0 to 1.5 are the fractions 1.0 and 1.5. The second is dropped and not
    // clamped to the capacity, which would have left two values.
    over.nonlinear_ei.gen_n = 2;
    over.nonlinear_ei.gen_zero = false;
    over.nonlinear_ei.gen_min = 1.0;
    over.nonlinear_ei.gen_max = 1.5;
    const std::vector<double> t = capacity_range_thrusts(over, s, units);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_DOUBLE_EQ(t[0], compression);
}

// The list gives 0 and 500 and the load case adds its own axial load of 250, merged in ascending
// order. No tension value appears, unlike the example without a list.
TEST(DemandData, AnOwnThrustListAddsNoCapacityRange) {
    core::Project p = example("rc_pile_nonlinear");
    p.nonlinear_ei.axial_thrusts = {{0.0, 0.0}, {500.0, 0.0}};
    const DemandDiagram d = load_case_demand(p, {hand_case(1, 5, 1.0, 250.0)});
    ASSERT_EQ(d.size(), 1u);
    std::vector<double> ps;
    for (const MomentThrust& m : d[0].nominal) ps.push_back(m.P);
    EXPECT_EQ(ps, (std::vector<double>{0.0, 250.0, 500.0}));
}

TEST(DemandData, LoadCasesThatDidNotRunAddNoThrustAndNoDemandPoint) {
    // A hundred cases: every tenth not run (NaN everywhere, with an axial
    // load no other case has), one whose axial load is not a number.
    core::Project p = example("rc_pile_nonlinear");
    // With zero alone in the list, any other thrust on the curve must have come from a load case.
    p.nonlinear_ei.axial_thrusts = {{0.0, 0.0}};
    std::vector<core::runs::LoadCaseResult> results;
    for (int i = 1; i <= 100; ++i) {
        // Cases 10, 20, ... 100 did not run and carry axial loads of 787 to 877, so a leak onto
        // the curve would be seen at once.
        if (i % 10 == 0)
            results.push_back(not_run_case(i, 20, 777.0 + i));
        else
            results.push_back(hand_case(i, 20, 1.0 + i, i == 55 ? std::nan("") : 0.0));
    }
    const DemandDiagram d = load_case_demand(p, results);
    ASSERT_EQ(d.size(), 1u);
    // 100 cases less the 10 not run and less case 55 leaves 89.
    EXPECT_EQ(d[0].demand.size(), 89u);
    for (const DemandPoint& pt : d[0].demand) {
        EXPECT_TRUE(std::isfinite(pt.M) && std::isfinite(pt.P)) << pt.label;
        EXPECT_NE(pt.label, "LC 10");
    }
    // A NaN equals nothing, itself included, so this fails for case 55's axial load as well as for
    // a thrust from a case that did not run.
    for (const MomentThrust& m : d[0].nominal) EXPECT_EQ(m.P, 0.0);
}

TEST(DemandData, TheMomentOfASectionComesFromTheNodesItCovers) {
    core::Project p;
    // The depths are set against nodes one unit apart: the first section ends on a node, the
    // second lies between two, the third has a node only at its bottom, and the last ends above
    // the deepest nodes.
    p.sections = {elastic(0, 2), elastic(2, 2.5), elastic(2.5, 3), elastic(3, 5)};
    const core::runs::LoadCaseResult lc = hand_case(1, 8, -2.0);  // moments 0, -2, ..., -14 at depths 0..7
    struct Case {
        std::size_t section;
        double expected;
        const char* why;
    };
    // With a moment of -2 times the depth, the sections cover nodes 0 to 2, none, 3, and 4 to 7.
    // The largest sizes are therefore 4, 0, 6 and 14, returned without the sign.
    for (const Case& c : {Case{0, 4.0, "the node on the boundary at 2 belongs to the upper section"},
                          Case{1, 0.0, "a section between two nodes covers none"},
                          Case{2, 6.0, "3 is its bottom"},
                          Case{3, 14.0, "the nodes below the last bottom belong to the last section"}})
        EXPECT_EQ(max_moment_in_section(p, lc, p.sections[c.section]), c.expected) << c.why;
    // The section is recognised by its identity and not by its values, so callers must pass a
    // reference into the project's own list.
    const core::Section copy = p.sections[3];
    EXPECT_EQ(max_moment_in_section(p, lc, copy), 0.0) << "a copy is not the project's own section";
    // NaN comes through instead of 0, so a case that did not run cannot pass for one with no
    // moment.
    EXPECT_TRUE(std::isnan(max_moment_in_section(p, not_run_case(2, 8), p.sections[0])));
}

// Neither elastic type counts as an interaction section, not even the one with a moment capacity
// given. The diagram is then empty for load cases and LRFD records alike, and for a project with
// no sections.
TEST(DemandData, ProjectsWithoutInteractionSectionsGiveNoEntries) {
    core::Project p;
    p.sections = {elastic(0, 5)};
    core::Section mcap = elastic(5, 10);
    mcap.type_key = "elastic_mcap";
    mcap.params.set("plas_mom_cap", 500.0);
    p.sections.push_back(mcap);
    EXPECT_FALSE(has_interaction_section(p));
    EXPECT_TRUE(load_case_demand(p, {hand_case(1, 5)}).empty());
    EXPECT_TRUE(lrfd_demand(p, test::lrfd_example_records()).empty());
    EXPECT_TRUE(load_case_demand(core::Project{}, {}).empty());
}

TEST(DemandData, LrfdDiagramOfTheLrfdExample) {
    const core::Project p = example("lrfd_pipe");
    const core::List& records = test::lrfd_example_records();
    const DemandDiagram d = lrfd_demand(p, records);
    ASSERT_EQ(d.size(), 1u);
    ASSERT_EQ(d[0].demand.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const core::Map& r = records[i].as_map();
        const DemandPoint& pt = d[0].demand[i];
        EXPECT_EQ(pt.label, r.at("name").as_text());
        // The example gives one diagram, so the first row of each record is the one its point is
        // read from.
        const core::Map& row = r.at("per_section").as_list().at(0).as_map();
        EXPECT_DOUBLE_EQ(pt.M, std::fabs(row.at("dev_moment").to_double()));
        EXPECT_DOUBLE_EQ(pt.P, r.at("axial").to_double());
        EXPECT_EQ(pt.phi_Mn.has_value(), !row.at("phiMn").is_none());
    }
    std::set<double> thrusts;
    for (const MomentThrust& m : d[0].nominal) thrusts.insert(m.P);
    // A set drops duplicates, so equal sizes mean that no thrust occurs twice on the curve.
    EXPECT_EQ(thrusts.size(), d[0].nominal.size());
    EXPECT_TRUE(thrusts.contains(0.0));
}

TEST(DemandData, LrfdDemandPointsReadTheRecordsWithTheirDefaults) {
    const core::Project p = example("lrfd_pipe");
    using core::Map;
    using core::Value;
    // Record A has both moments, and the section row's wins: -40 gives 40, not the overall 9. B
    // has no row, so its overall -70 gives 70.
    Map with_row{{"name", "A"}, {"axial", 100.0}, {"dev_moment", 9.0},
                 {"per_section", core::List{Value(Map{{"section", 1}, {"dev_moment", -40.0}, {"phiMn", 300.0}})}}};
    Map without_row{{"name", "B"}, {"axial", -50.0}, {"dev_moment", -70.0}, {"per_section", core::List{}}};
    // The third record has no name, and its axial load is none: they become an empty label and 0.
    // Its row exists but holds no moment, which counts as 0 and not as the overall 5.
    Map row_none{{"axial", Value()},
                 {"dev_moment", 5.0},
                 {"per_section", core::List{Value(Map{{"section", 1}, {"dev_moment", Value()}, {"phiMn", Value()}})}}};
    const DemandDiagram d = lrfd_demand(p, core::List{Value(with_row), Value(without_row), Value(row_none)});
    ASSERT_EQ(d.size(), 1u);
    const auto& pts = d[0].demand;
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_EQ(pts[0], (DemandPoint{"A", 40.0, 100.0, 300.0}));
    EXPECT_EQ(pts[1], (DemandPoint{"B", 70.0, -50.0, std::nullopt})) << "no section row: the overall moment";
    EXPECT_EQ(pts[2], (DemandPoint{"", 0.0, 0.0, std::nullopt})) << "a row's none moment does not fall back";
}

TEST(DemandData, UsProjectsAreInKipsAndInchKips) {
    core::Project si = example("rc_pile_nonlinear");
    si.nonlinear_ei.axial_thrusts = {{0.0, 0.0}};
    core::Project us = si;
    us.options.units = "US";
    // Six nodes with a moment growing by 1000 at each reach 5000 at the last one, which the
    // diagram must show as 5 after the factor of 0.001.
    const std::vector<core::runs::LoadCaseResult> cases{hand_case(1, 6, 1000.0, 0.0)};
    const DemandDiagram a = load_case_demand(us, cases);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(a[0].demand.size(), 1u);
    EXPECT_DOUBLE_EQ(a[0].demand[0].M, 5000.0 * 0.001);
}

}  // namespace
}  // namespace kelvara::ui::dialogs::interaction_demand
