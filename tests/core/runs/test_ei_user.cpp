/*
 * Checks how bending stiffness is derived from user input: a gross EI with a moment capacity, or
 * moment-curvature curves given by axial thrust. A curve yields a moment at |curvature|, moments
 * are interpolated between neighbouring thrusts, and EI is that moment over the curvature, with a
 * separate initial value at zero curvature. The curves arrive as nested untyped lists, which the
 * helpers build and the malformed cases break.
 */
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <cmath>
#include <limits>

#include "core/base/errors.h"
#include "core/base/log.h"
#include "core/runs/ei_user.h"

namespace kelvara::core::runs {
namespace {

List mphi_points(std::initializer_list<std::pair<double, double>> pts) {
    List l;
    for (auto [f, m] : pts) l.push_back(Value(List{Value(f), Value(m)}));
    return l;
}

List entry_list(double thrust, List pts) { return List{Value(thrust), Value(std::move(pts))}; }

TEST(McapEi, BilinearAroundTheCapacity) {
    // The two branches meet at a curvature of 100 / 50000 = 0.002. Up to there EI is the gross
    // value; beyond it EI is the capacity over |curvature|, as in 100 / 0.004 = 25000.
    const auto f = detail::mcap_ei_of_curv(50000.0, 100.0);
    EXPECT_EQ(f->mcap_ei_gross(), 50000.0);
    EXPECT_EQ(f->mcap_moment(), 100.0);
    const std::pair<double, double> cases[] = {{0.0, 50000.0},    {1e-13, 50000.0},  {0.002, 50000.0},
                                               {0.004, 25000.0},  {-0.004, 25000.0}, {0.01, 10000.0}};
    for (auto [phi, ei] : cases) EXPECT_DOUBLE_EQ((*f)(phi), ei) << phi;
}

TEST(UserEi, OneCurveIgnoresThrust) {
    const List t{Value(entry_list(100.0, mphi_points({{0.001, 50.0}, {0.002, 80.0}})))};
    for (double Px : {0.0, 100.0, 500.0}) {
        const auto f = detail::usermphi_ei_of_curv(t, Px);
        ASSERT_TRUE(f);
        EXPECT_DOUBLE_EQ((*f)(0.0), 50000.0);
        // Below the first point EI stays at 50 / 0.001. Holding the moment at 50 instead would
        // give 50 / 0.0005 = 100000.
        EXPECT_DOUBLE_EQ((*f)(0.0005), 50000.0);
        // The moment is interpolated, not EI: 65 / 0.0015, where the mean of 50000 and 40000 would
        // be 45000.
        EXPECT_NEAR((*f)(0.0015), 43333.333333333336, 1e-9);
        EXPECT_DOUBLE_EQ((*f)(0.002), 40000.0);
        // Past the last point the moment holds at 80, so EI falls to 80 / 0.004.
        EXPECT_DOUBLE_EQ((*f)(0.004), 20000.0);
        EXPECT_DOUBLE_EQ((*f)(-0.004), 20000.0);
    }
}

List two_curves(bool reversed) {
    Value a(entry_list(0.0, mphi_points({{0.001, 40.0}, {0.003, 90.0}})));
    Value b(entry_list(200.0, mphi_points({{0.001, 60.0}, {0.003, 120.0}})));
    return reversed ? List{b, a} : List{a, b};
}

TEST(UserEi, InterpolatesBetweenThrustsAndHoldsTheEnds) {
    struct Scenario {
        // At a thrust of 100, halfway between the curves, the moments at 0.002 are 65 and 90, so
        // EI = 77.5 / 0.002 = 38750; at 0.005 both curves hold their last moment, giving 105 /
        // 0.005 = 21000. Thrusts of -50 and 300 use the nearer end curve unchanged.
        double Px, e0, e2, e5;
    } cases[] = {{100.0, 50000.0, 38750.0, 21000.0}, {0.0, 40000.0, 32500.0, 18000.0},
                 {-50.0, 40000.0, 32500.0, 18000.0}, {200.0, 60000.0, 45000.0, 24000.0},
                 {300.0, 60000.0, 45000.0, 24000.0}};
    for (const auto& k : cases) {
        const auto f = detail::usermphi_ei_of_curv(two_curves(false), k.Px);
        EXPECT_DOUBLE_EQ((*f)(0.0), k.e0) << k.Px;
        EXPECT_DOUBLE_EQ((*f)(0.002), k.e2) << k.Px;
        EXPECT_DOUBLE_EQ((*f)(0.005), k.e5) << k.Px;
    }
}

TEST(UserEi, DescendingThrustsAreSortedWithoutTouchingTheCallersList) {
    auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(10);
    sink->set_pattern("%l|%v");
    // The sink must be in place before the first call, or its warning is lost.
    log::configure_root({sink}, spdlog::level::info);
    const List t = two_curves(true);
    const List duplicate = t;
    const auto f = detail::usermphi_ei_of_curv(t, 100.0);
    detail::usermphi_ei_of_curv(two_curves(false), 100.0);  // ascending: no warning
    const auto lines = sink->last_formatted();
    // The sink is taken off before the first assertion that can end the test, so a failure there
    // does not leave it on the root logger for later tests.
    log::configure_root({}, spdlog::level::info);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "warning|mphi_thrusts axial tak urut-naik ([200.0, 0.0]) \u2192 diurutkan otomatis\n");
    EXPECT_EQ(t, duplicate);
    // The function holds the sorted thrusts, while the warning above lists them in the caller's
    // order.
    EXPECT_EQ(f->axials(), (std::vector<double>{0.0, 200.0}));
    EXPECT_DOUBLE_EQ((*f)(0.0), 50000.0);
    EXPECT_DOUBLE_EQ((*f)(0.002), 38750.0);
}

TEST(UserEi, ZeroCurvatureEiAndTheZeroThreshold) {
    // A point at zero curvature cannot give an initial EI, so the next point does: 60 / 0.002 =
    // 30000.
    const auto a = detail::usermphi_ei_of_curv(List{Value(entry_list(0.0, mphi_points({{0.0, 0.0}, {0.002, 60.0}})))}, 0.0);
    EXPECT_DOUBLE_EQ(a->EI0_P(), 30000.0);
    EXPECT_DOUBLE_EQ((*a)(0.001), 30000.0);
    // With no point away from zero curvature the initial EI falls back to 1.0, but elsewhere the
    // moment of 5 is held, as in 5 / 0.001.
    const auto b = detail::usermphi_ei_of_curv(List{Value(entry_list(0.0, mphi_points({{0.0, 5.0}})))}, 0.0);
    EXPECT_DOUBLE_EQ((*b)(0.0), 1.0);
    EXPECT_DOUBLE_EQ((*b)(0.001), 5000.0);
    // 1e-12 itself is not zero curvature: the held moment over 1e-12.
    EXPECT_DOUBLE_EQ((*b)(1e-12), 5.0 / 1e-12);
}

TEST(UserEi, RepeatedThrustPicksTheCurveByPosition) {
    // The order of the two curves at 100 matters: the first bounds the range below 100, the second
    // applies at 100 itself and bounds the range above. No interpolation runs between the two,
    // whose thrusts differ by zero.
    const List t{Value(entry_list(0.0, mphi_points({{0.001, 10.0}}))), Value(entry_list(100.0, mphi_points({{0.001, 20.0}}))),
                 Value(entry_list(100.0, mphi_points({{0.001, 40.0}}))), Value(entry_list(200.0, mphi_points({{0.001, 80.0}})))};
    EXPECT_DOUBLE_EQ((*detail::usermphi_ei_of_curv(t, 50.0))(0.001), 15000.0);   // between 10 and the first 20
    EXPECT_DOUBLE_EQ((*detail::usermphi_ei_of_curv(t, 100.0))(0.001), 40000.0);  // the second curve at 100
    EXPECT_DOUBLE_EQ((*detail::usermphi_ei_of_curv(t, 150.0))(0.001), 60000.0);  // between 40 and 80
}

TEST(UserEi, EmptyAndMalformedInput) {
    // No curves is not an error but a null function, so a caller has to test the pointer before
    // using it.
    EXPECT_EQ(detail::usermphi_ei_of_curv(List{}, 0.0), nullptr);
    // An entry with a thrust but no point list is refused, and so is a curvature that is not a
    // number.
    EXPECT_THROW(detail::usermphi_ei_of_curv(List{Value(List{Value(1.0)})}, 0.0), ValueError);
    EXPECT_THROW(detail::usermphi_ei_of_curv(List{Value(entry_list(0.0, List{Value(List{Value("x"), Value(1.0)})}))}, 0.0),
                 ValueError);
}

TEST(Lin, ClampsAndBisects) {
    const std::vector<double> xs{0.0, 1.0, 3.0}, ys{0.0, 10.0, 30.0};
    // Outside the table the end values hold, with no extrapolation; inside, 2.0 lies halfway from
    // 1 to 3 and gives 20.
    EXPECT_EQ(lin_values(-1.0, xs, ys), 0.0);
    EXPECT_EQ(lin_values(5.0, xs, ys), 30.0);
    EXPECT_EQ(lin_values(1.0, xs, ys), 10.0);
    EXPECT_EQ(lin_values(2.0, xs, ys), 20.0);
}

Section user(List thrusts) {
    Section s;
    s.type_key = "user_nonlinear";
    s.params.set("mphi_thrusts", Value(std::move(thrusts)));
    return s;
}

TEST(ThrustGlobal, LastUserSectionWithASeries) {
    Project p;
    EXPECT_TRUE(detail::global_usermphi_thrusts(p).empty());
    // The thrust given as the text "250" is read as a number, and the empty point lists do no harm
    // because only the thrusts are collected.
    p.sections = {Section{}, user(List{Value(entry_list(10.0, {})), Value(entry_list(20.0, {}))}),
                  user(List{Value(List{Value("250"), Value(List{})})}), user(List{})};
    // The last section has no thrusts and is passed over, so the one before it decides; the series
    // of different sections are not merged.
    EXPECT_EQ(detail::global_usermphi_thrusts(p), std::vector<double>{250.0});
    p.sections.pop_back();
    p.sections.pop_back();
    EXPECT_EQ(detail::global_usermphi_thrusts(p), (std::vector<double>{10.0, 20.0}));
}

}  // namespace
}  // namespace kelvara::core::runs
