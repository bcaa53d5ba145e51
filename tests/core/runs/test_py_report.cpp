/*
 * Checks at which depths the p-y curves for the report come out, and when load-case results may
 * lengthen them. Each test takes a project from sand_layer, may replace its output depths, builds
 * the model from it and passes both to py_curves_for_report. The answer is an ordered list of
 * depth and sampled-curve pairs, so most checks compare the depths alone through depths_of.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/model/build_model.h"
#include "core/runs/py_report.h"
#include "core/runs/helpers.h"

namespace kelvara::core::runs {
namespace {

Project sand_layer(double free = 0.0) {
    Project p = test::read_input("sand.json");
    p.pile_head_above_ground = free;
    p.options.n_increments = 30;
    return p;
}

// Order and repeats are kept as given, so any sorting or dropping seen in the result is the work
// of py_curves_for_report.
void set_depths(Project& p, std::vector<double> zs) {
    p.output_depths.clear();
    for (double z : zs) {
        CurvePoint c;
        c.x = z;
        p.output_depths.push_back(c);
    }
}

std::vector<double> depths_of(const PrintedCurves& k) {
    std::vector<double> out;
    for (const auto& [z, t] : k) out.push_back(z);
    return out;
}

TEST(PyCurvesForReport, WithoutOutputDepthsOneEntryPerNodeWithACurve) {
    const Project p = sand_layer(2.0);
    auto m = model::build_model(p);
    const auto k = py_curves_for_report(p, m);
    std::vector<double> expected_value;
    for (std::size_t i = 0; i < m.curves.size(); ++i)
        if (m.curves[i]) expected_value.push_back(m.depth_below_head[i]);
    // Without this the comparison below could pass with no node skipped, because a model with a
    // curve at every node gives the same list.
    EXPECT_LT(expected_value.size(), m.curves.size()) << "nodes above the ground have no curve";
    EXPECT_EQ(depths_of(k), expected_value);
    EXPECT_TRUE(m.massive_rock.initial_ei.empty() && m.massive_rock.ei_thrust.empty()) << "no massive rock";
    EXPECT_EQ(py_curves_for_report(p, m), k) << "a second call on the same model";
}

TEST(PyCurvesForReport, RequestedDepthsSortedDistinctAndWithinThePile) {
    Project p = sand_layer();
    // Five requests leave three: the second 3.0 goes, and 30.0 + 1e-6 gets no entry of its own.
    set_depths(p, {3.0, 1.5, 3.0, 30.0, 30.0 + 1e-6});
    auto m = model::build_model(p);
    const auto k = py_curves_for_report(p, m);
    EXPECT_EQ(depths_of(k), (std::vector<double>{1.5, 3.0, 30.0}));
    for (const auto& [z, t] : k) EXPECT_FALSE(t.empty());
}

TEST(PyCurvesForReport, HeadAboveGround) {
    Project p = sand_layer(1.0);
    // With the ground 1.0 below the head, 0.99 is dropped as above it, while a depth only 5e-10
    // short is kept under its own value and takes the surface curve.
    set_depths(p, {0.99, 0.9999999995, 1.0});
    auto m = model::build_model(p);
    const auto k = py_curves_for_report(p, m);
    ASSERT_EQ(depths_of(k), (std::vector<double>{0.9999999995, 1.0}));
    EXPECT_EQ(k[0].second, k[1].second) << "both sampled at the ground surface";
}

TEST(PyCurvesForReport, ResponseOnlyWithTheExtendOption) {
    Project p = sand_layer();
    set_depths(p, {1.5});
    auto m = model::build_model(p);
    std::vector<runs::LoadCaseResult> case_results(2);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    case_results[0].solve.y.assign(m.depth_below_head.size(), nan);  // a case not run
    case_results[1].solve.y.assign(m.depth_below_head.size(), 0.05);
    const auto without_results = py_curves_for_report(p, m);
    EXPECT_EQ(py_curves_for_report(p, m, &case_results), without_results);
    // The option is read from the project at the call, so the model built before it was set still
    // serves.
    p.options.extend_py_to_max_disp = true;
    const auto with_results = py_curves_for_report(p, m, &case_results);
    ASSERT_EQ(with_results.size(), 1u);
    const auto& t = with_results[0].second;
    const double b = std::fabs(m.b[0]);
    // Twice the 0.05 deflection asks for 0.1, never less than the range without results and never
    // more than a quarter of the width. The NaN case must not enter the maximum.
    EXPECT_DOUBLE_EQ(t.back().first, std::min(std::max(0.1, without_results[0].second.back().first), 0.25 * b));
    EXPECT_NE(with_results, without_results);
}

}  // namespace
}  // namespace kelvara::core::runs
