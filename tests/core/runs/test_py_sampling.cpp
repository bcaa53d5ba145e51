/*
 * Checks how far and how finely a p-y curve is sampled, on synthetic ramps whose end points can be
 * worked out by hand. The tests climb three levels: detail::sample_curve picks a range from the
 * curve, the width and the response; sample_printed_curve prefers a grid stored in the curve's
 * info; sample_py_curve takes width and response from a model node and its load cases. The curves
 * share ramp_curve, whose recorded pu is set apart from the plateau it really reaches, so that a
 * test can steer the range without changing the curve.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/base/errors.h"
#include "core/pycurves/curve_fn.h"
#include "core/runs/py_sampling.h"

namespace kelvara::core::runs {
namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

// p = pu·min(y / yc, 1): reaches pu at yc.
pycurves::PyCurve ramp_curve(double pu, double yc, double recorded_pu) {
    pycurves::PyCurve c;
    c.p_of_y = std::make_shared<pycurves::LambdaFn>([pu, yc](double y) { return pu * std::min(y / yc, 1.0); });
    c.pu = recorded_pu;
    return c;
}

// Needs a sample with at least one point, since back() on an empty vector is undefined.
double endpoint(const PyPoints& t) { return t.back().first; }

TEST(SampleCurve, RangeFollowsTheCurveTheResponseAndTheCap) {
    const double w = 2.0;
    // Reaches 99 % of pu at y = 0.0099·2 = 0.0198: the range ends 1.1 times
    // the first probe (probes grow by 1.35) at which p is no longer below.
    const auto a = detail::sample_curve(ramp_curve(100.0, 0.02, 100.0), w, 0.0, 80);
    ASSERT_EQ(a.size(), 81u);
    EXPECT_EQ(a[0], (std::pair{0.0, 0.0}));
    const double probe = endpoint(a) / 1.1;
    EXPECT_GE(probe, 0.0198);
    EXPECT_LT(probe / 1.35, 0.0198);
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].first, (endpoint(a) * static_cast<double>(i)) / 80.0);

    // A NaN softening means that the info entry is not set at all. With w = 2 the fallback range
    // is 0.06 and the cap 0.5: a softening value of 0.2 is shown to 1.25 times itself, 0.25, while
    // 0.6 would need 0.75 and is capped.
    struct Scenario {
        double recorded_pu, response, softening, ranges;
    } cases[] = {
        {1e9, 0.0, NaN, 0.25 * w},          // never reaches 99 % of pu below the cap
        {0.0, 0.0, NaN, 0.03 * w},          // no usable pu
        {NaN, 0.0, NaN, 0.03 * w},
        {0.0, 0.02 * w, NaN, 0.04 * w},     // twice the response
        {0.0, 0.2 * w, NaN, 0.25 * w},      // response beyond an eighth of the width: capped
        {0.0, 0.0, 0.1 * w, 0.125 * w},     // softening branch shown
        {0.0, 0.0, 0.3 * w, 0.25 * w},
        {0.0, 0.0, -1.0, 0.03 * w},         // a softening value that is not positive is ignored
    };
    for (const auto& k : cases) {
        auto c = ramp_curve(100.0, 0.02, k.recorded_pu);
        if (!std::isnan(k.softening)) c.info.set("y_akhir_lunak", k.softening);
        EXPECT_DOUBLE_EQ(endpoint(detail::sample_curve(c, w, k.response, 10)), k.ranges)
            << k.recorded_pu << " " << k.response << " " << k.softening;
    }
}

TEST(SampleCurve, IntervalCounts) {
    const auto c = ramp_curve(100.0, 0.02, 0.0);
    const auto two_points = detail::sample_curve(c, 1.0, 0.0, 1);
    ASSERT_EQ(two_points.size(), 2u);
    EXPECT_EQ(two_points[1].first, 0.03);
    // Zero intervals throws, whereas a negative count quietly returns no points.
    EXPECT_THROW(detail::sample_curve(c, 1.0, 0.0, 0), ZeroDivisionError);
    EXPECT_TRUE(detail::sample_curve(c, 1.0, 0.0, -1).empty());
}

pycurves::PyCurve with_grid(bool sss) {
    auto c = ramp_curve(100.0, 0.02, 100.0);
    List g;
    // Seventeen points from 0 to 0.016, a count that a dense sample of 3 intervals, with its 4
    // points, cannot be mistaken for.
    for (int k = 0; k < 17; ++k) g.emplace_back(0.001 * k);
    c.info.set("grid_cetak", Value(std::move(g)));
    if (sss) c.info.set("sss_alpha", 0.5);
    return c;
}

TEST(SamplePrintedCurve, PrintedGridStretchedOrDense) {
    const auto c = with_grid(false);
    // The last response exceeds the grid's end by a relative 5e-10 only, which still counts as
    // within it, so the grid is printed unstretched.
    for (double R : {0.0, 0.016, 0.016 * (1.0 + 5e-10)}) {
        const auto t = sample_printed_curve(c, 1.0, R, 3);
        ASSERT_EQ(t.size(), 17u) << R;
        EXPECT_EQ(t[16].first, 0.016);
        EXPECT_EQ(t[16].second, c.p(0.016));
    }
    EXPECT_EQ(sample_printed_curve(c, 1.0, 0.032, 3).size(), 4u) << "beyond the grid: dense";
    const auto s = with_grid(true);
    // With sss_alpha set the grid is stretched instead of dropped: 0.032 / 0.016 = 2 moves point k
    // from 0.001 k to 0.002 k, and the last point must equal the response exactly.
    const auto t = sample_printed_curve(s, 1.0, 0.032, 3);
    ASSERT_EQ(t.size(), 17u);
    for (int k = 0; k < 16; ++k) EXPECT_NEAR(t[k].first, 0.002 * k, 1e-15);
    EXPECT_EQ(t[16].first, 0.032);
    EXPECT_EQ(sample_printed_curve(ramp_curve(100.0, 0.02, 0.0), 1.0, 0.0, 5).size(), 6u) << "no grid: dense";
}

TEST(SamplePyCurve, NodeWidthAndResponseOfTheCasesThatRan) {
    model::PileModel m;
    m.n_nodes = 2;
    m.curves = {std::nullopt, ramp_curve(100.0, 1.0, 0.0)};
    // The negative width at node 1 checks that its magnitude is used.
    m.b = {1.0, -2.0};
    EXPECT_TRUE(sample_py_curve(m, 0).empty());
    std::vector<runs::LoadCaseResult> case_results(3);
    case_results[0].solve.y = {NaN, NaN};  // not run
    case_results[1].solve.y = {0.0, -0.05};
    case_results[2].solve.y = {0.0, 0.03};
    // The largest magnitude counts, whatever its sign: 0.05 from the second case, doubled to 0.1,
    // which beats the fallback of 0.03 times 2.
    EXPECT_DOUBLE_EQ(endpoint(sample_py_curve(m, 1, &case_results, 4)), 0.1);
    case_results.erase(case_results.begin() + 1, case_results.end());
    EXPECT_DOUBLE_EQ(endpoint(sample_py_curve(m, 1, &case_results, 4)), 0.06) << "only cases not run: response 0";
}

}  // namespace
}  // namespace kelvara::core::runs
