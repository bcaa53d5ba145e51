#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/base/errors.h"
#include "core/base/settings.h"
#include "core/solver/iteration.h"
#include "helpers.h"

namespace kelvara::core::solver {
namespace {

using test::linear_curve;
using test::make_pile;

// A spring of power-of-two stiffness: its secant is the stiffness exactly,
// so from the second pass on the deflection change is exactly zero.
SolveArgs linear_pile(double H = 100.0) { return make_pile(20, 10.0, 4096.0, linear_curve(1024.0), {1, H, 0.0}); }

TEST(Iteration, NoPassAtAll) {
    SolveArgs a = linear_pile();
    a.max_iter = 0;
    a.y_init = std::vector<double>(21, 0.001);
    const SolveResult r = solve_pile(a);
    EXPECT_FALSE(r.converged);
    EXPECT_EQ(r.iterations, 0);
    EXPECT_EQ(r.max_dy, 0.0);
    EXPECT_EQ(r.abort_reason, "");
    EXPECT_EQ(r.y, std::vector<double>(21, 0.001));  // the starting vector
    EXPECT_TRUE(r.info.at("iter_akhir").as_list().empty());
    EXPECT_EQ(r.info.at("max_dy_min"), Value(0.0));
    EXPECT_TRUE(r.info.at("max_dy_previous").is_none());
    EXPECT_TRUE(r.info.at("accel_last_it").is_none());
}

TEST(Iteration, ConvergenceIsDeclaredInPassSixAtTheEarliest) {
    SolveArgs a = linear_pile();
    const SolveResult r = solve_pile(a);
    EXPECT_TRUE(r.converged);
    EXPECT_EQ(r.iterations, 6);
    EXPECT_EQ(r.max_dy, 0.0);
    a.max_iter = 5;
    const SolveResult r5 = solve_pile(a);
    EXPECT_FALSE(r5.converged);
    EXPECT_EQ(r5.iterations, 5);
    EXPECT_EQ(r5.abort_reason, "");
}

TEST(Iteration, HistoryKeepsTheLastFivePasses) {
    SolveArgs a = linear_pile();
    a.tol = 0.0;  // never converges
    a.max_iter = 7;
    const List h = solve_pile(a).info.at("iter_akhir").as_list();
    ASSERT_EQ(h.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(h[i][0], Value(static_cast<std::int64_t>(i + 3)));
    a.max_iter = 1;
    const List h1 = solve_pile(a).info.at("iter_akhir").as_list();
    ASSERT_EQ(h1.size(), 1u);
    EXPECT_EQ(h1[0][4], h1[0][2]);  // the first entry: change of the change is the change
    EXPECT_EQ(h1[0][3], Value(std::int64_t{2}));  // the head moves most
    {
        settings::ScopedOverride o(FULL_HISTORY, true);
        a.max_iter = 7;
        EXPECT_EQ(solve_pile(a).info.at("iter_akhir").as_list().size(), 7u);
    }
}

TEST(Iteration, StagnationStopsAfterTheWindow) {
    SolveArgs a = linear_pile();
    a.tol = 0.0;
    a.max_iter = 1000;
    // Pass 2 is the best (change 0); 200 passes later the solve stops.
    const SolveResult r = solve_pile(a);
    EXPECT_FALSE(r.converged);
    EXPECT_EQ(r.abort_reason, "");
    EXPECT_EQ(r.iterations, 202);
    a.stagnation_brake = false;
    a.max_iter = 300;
    EXPECT_EQ(solve_pile(a).iterations, 300);
}

TEST(Iteration, ExcessiveDeflectionByTheHeadRule) {
    SolveArgs a = linear_pile();
    a.tol = 0.0;
    const double y0 = solve_pile(linear_pile()).y[0];
    a.max_deflection = 0.5 * y0;
    const SolveResult r = solve_pile(a);
    EXPECT_EQ(r.abort_reason, "excessive_deflection");
    EXPECT_EQ(r.iterations, 11);
    EXPECT_EQ(r.max_dy, 0.0);
    // A limit of zero is no limit.
    a.max_deflection = 0.0;
    a.tol = 2.54e-07;
    EXPECT_TRUE(solve_pile(a).converged);
}

TEST(Iteration, ConvergedAboveTheLimit) {
    SolveArgs a = linear_pile();
    const double y0 = solve_pile(a).y[0];
    a.max_deflection = 0.5 * y0;
    // Accepted: the system is sound.
    const SolveResult r = solve_pile(a);
    EXPECT_TRUE(r.converged);
    EXPECT_EQ(r.abort_reason, "");
    {
        settings::ScopedOverride o(R9_ACCEPT_CONVERGED, false);
        const SolveResult t = solve_pile(a);
        EXPECT_FALSE(t.converged);
        EXPECT_EQ(t.abort_reason, "excessive_deflection");
        EXPECT_EQ(t.iterations, 6);
    }
    {
        settings::ScopedOverride o(R9_RULE, ShortText("grace20_maks3"));
        const SolveResult g = solve_pile(a);
        EXPECT_EQ(g.abort_reason, "excessive_deflection");
        EXPECT_EQ(g.iterations, 6);
        a.tol = 0.0;
        const SolveResult g2 = solve_pile(a);  // above the limit from pass 1: stops in pass 21
        EXPECT_EQ(g2.abort_reason, "excessive_deflection");
        EXPECT_EQ(g2.iterations, 21);
    }
}

// A pile on soil with its head held (deflection and slope) and a tip force,
// at 500 increments: the head never moves, the tip exceeds the limit, so the
// converged state is judged by the zero-pivot test of its system. The head
// slope row (entries 1 / (2 h)) and the tip shear row (EI / (2 h^3)) lie far
// apart; the system is sound and the converged state is accepted, with the
// bits of the solve without a limit.
TEST(Iteration, ConvergedAboveTheLimitAt500IncrementsIsAccepted) {
    const std::int64_t N = 500;
    SolveArgs a = make_pile(N, 6.0, 2.0e4, linear_curve(100.0), {BC_DEFL_SLOPE, 0.0, 0.0});
    a.V0 = -12.0;
    const SolveResult free_head = solve_pile(a);
    ASSERT_TRUE(free_head.converged) << free_head.abort_reason;
    EXPECT_LT(std::fabs(free_head.y[0]), 1e-9 * free_head.y[N]);  // zero, up to the rounding of the solve
    a.max_deflection = 0.5 * free_head.y[N];
    const SolveResult r = solve_pile(a);
    EXPECT_TRUE(r.converged) << r.abort_reason;
    EXPECT_EQ(r.abort_reason, "");
    EXPECT_EQ(r.iterations, free_head.iterations);
    EXPECT_TRUE(test::same_bits(r.y, free_head.y));
    EXPECT_TRUE(test::same_bits(r.moment, free_head.moment));
}

TEST(Iteration, HeadRuleIgnoresALargeDeflectionBelowTheHead) {
    // Head held at zero deflection, a force in the middle.
    SolveArgs a = make_pile(20, 10.0, 4096.0, linear_curve(1024.0), {BC_DEFL_MOMENT, 0.0, 0.0});
    a.conc_loads = std::vector<ConcLoad>{{10, 500.0, 0.0, std::nullopt}};
    a.tol = 0.0;
    a.max_iter = 30;
    const double ymax = std::fabs(solve_pile(a).y[10]);
    a.max_deflection = 0.1 * ymax;
    const SolveResult r = solve_pile(a);
    EXPECT_EQ(r.abort_reason, "");
    EXPECT_EQ(r.iterations, 30);
    {
        settings::ScopedOverride o(R9_RULE, ShortText("maks"));
        EXPECT_EQ(solve_pile(a).abort_reason, "excessive_deflection");
        EXPECT_EQ(solve_pile(a).iterations, 11);
    }
}

TEST(Iteration, CallbackSeesEveryMeasuredPass) {
    SolveArgs a = linear_pile();
    std::vector<std::int64_t> seen;
    std::vector<double> dys;
    a.iter_cb = [&](std::int64_t it, double y0, double max_dy, std::int64_t row, const std::vector<double>& dy) {
        seen.push_back(it);
        dys.push_back(max_dy);
        EXPECT_EQ(dy.size(), 21u);
        EXPECT_GE(row, 2);
        EXPECT_TRUE(std::isfinite(y0));
    };
    const SolveResult r = solve_pile(a);
    EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(dys[0], std::fabs(r.y[0]));
}

TEST(Iteration, UnderRelaxationMeasuresTheUnrelaxedStep) {
    SolveArgs a = linear_pile();
    a.relax = 0.5;
    std::vector<double> dys;
    a.iter_cb = [&](std::int64_t, double, double max_dy, std::int64_t, const std::vector<double>&) {
        dys.push_back(max_dy);
    };
    a.max_iter = 3;
    solve_pile(a);
    ASSERT_EQ(dys.size(), 3u);
    EXPECT_EQ(dys[1], 0.5 * dys[0]);
    EXPECT_NEAR(dys[2], 0.5 * dys[1], 1e-15);  // 0.75 of the step may round
}

TEST(Iteration, NonFiniteSolutionIsASingularStop) {
    SolveArgs a = make_pile(10, 10.0, 1e-9, linear_curve(0.0));
    a.head_bc = {BC_DEFL_SLOPE, 0.0, 0.0};
    a.w_dist = std::vector<double>(11, 1e300);
    bool called = false;
    a.iter_cb = [&](auto&&...) { called = true; };
    const SolveResult r = solve_pile(a);
    EXPECT_EQ(r.abort_reason, "singular");
    EXPECT_EQ(r.iterations, 1);
    EXPECT_TRUE(std::isnan(r.info.at("singular_pivot").as_real()));
    EXPECT_GE(r.info.at("singular_node").as_int(), 2);
    EXPECT_FALSE(called);
    EXPECT_TRUE(r.info.at("iter_akhir").as_list().empty());
}

// An EI that halves once the curvature passes a threshold.
class CrackingEI final : public soil_profile::EiFunction {
public:
    CrackingEI(double ei, double phi_c) : ei_(ei), phi_c_(phi_c) {}
    double operator()(double phi) const override { return std::fabs(phi) < phi_c_ ? ei_ : 0.5 * ei_; }

private:
    double ei_, phi_c_;
};

TEST(Iteration, NonlinearEIIsUpdatedAndSettles) {
    SolveArgs a = make_pile(40, 20.0, 50000.0, test::softening(5000.0, 80.0), {1, 150.0, 0.0});
    const SolveResult lin = solve_pile(a);
    ASSERT_TRUE(lin.converged);
    a.ei_of_M = std::vector<soil_profile::EiFunctionPtr>(41, std::make_shared<CrackingEI>(50000.0, 1e-3));
    const SolveResult r = solve_pile(a);
    ASSERT_TRUE(r.converged);
    EXPECT_GT(std::fabs(r.y[0]), std::fabs(lin.y[0]));
    const List& R = r.info.at("R").as_list();
    int is_cracked = 0;
    for (const Value& v : R) is_cracked += v == Value(25000.0);
    EXPECT_GT(is_cracked, 0);  // cracked where the moment is largest
    EXPECT_EQ(R[1], R[0]);  // head twin
    EXPECT_EQ(R[40], Value(50000.0));
    EXPECT_EQ(r.info.at("R"), r.info.at("R_matriks"));
}

}  // namespace
}  // namespace kelvara::core::solver

namespace kelvara::core::solver {
namespace {

// Under-relaxation of a linear pile makes every step the previous one times
// (1 - relax), all in one direction: the geometric extrapolation sees r_geo
// = 1 - relax and a cosine of 1. It needs an EI updater, here one without
// nonlinear nodes.
SolveArgs geometric_pile(double relax) {
    SolveArgs a = make_pile(20, 10.0, 4096.0, test::linear_curve(1024.0), {1, 100.0, 0.0});
    a.relax = relax;
    a.ei_of_M = std::vector<soil_profile::EiFunctionPtr>(21);
    return a;
}

TEST(Extrapolation, FirstJumpInPassFourThenBlocked) {
    SolveArgs a = geometric_pile(0.05);
    const SolveResult unaccelerated = solve_pile(a);
    EXPECT_EQ(unaccelerated.info.at("accel_n"), Value(0));
    settings::ScopedOverride o(ACCEL_ACTIVE, true);
    const SolveResult r = solve_pile(a);
    EXPECT_EQ(r.info.at("accel_n"), Value(1));
    EXPECT_EQ(r.info.at("accel_last_it"), Value(4));
    // f = 0.95 / 0.05 lands on the fixed point: converged in pass 6.
    EXPECT_TRUE(r.converged);
    EXPECT_EQ(r.iterations, 6);
    EXPECT_LT(r.iterations, unaccelerated.iterations);
    for (std::size_t m = 0; m < r.y.size(); ++m) EXPECT_NEAR(r.y[m], unaccelerated.y[m], 1e-9);
}

TEST(Extrapolation, FactorIsCappedAndTheAdaptiveFlagBlocksIt) {
    settings::ScopedOverride o(ACCEL_ACTIVE, true);
    SolveArgs a = geometric_pile(0.01);  // r_geo 0.99: f = 99 capped at 30
    a.max_iter = 4;
    const SolveResult r = solve_pile(a);
    EXPECT_EQ(r.info.at("accel_last_it"), Value(4));
    // y after pass 4: y*(1 - 0.99^4) relaxed, then 30 more steps of 0.01 * 0.99^3.
    const SolveResult endpoint = solve_pile(make_pile(20, 10.0, 4096.0, test::linear_curve(1024.0), {1, 100.0, 0.0}));
    const double expected_value = (1.0 - std::pow(0.99, 4) + 30.0 * 0.01 * std::pow(0.99, 3)) * endpoint.y[0];
    EXPECT_NEAR(r.y[0], expected_value, 1e-12);
    a.mphi_adaptive = true;
    EXPECT_EQ(solve_pile(a).info.at("accel_n"), Value(0));
}

TEST(Iteration, OneElementPile) {
    SolveArgs a = make_pile(1, 2.0, 4096.0, test::linear_curve(1024.0), {1, 10.0, 0.0});
    a.tip_moment_curve = TipCurve{{0.0, 0.0}, {0.1, 50.0}};
    a.conc_loads = std::vector<ConcLoad>{{0, 5.0, 0.0, std::nullopt}};
    const SolveResult r = solve_pile(a);
    ASSERT_TRUE(r.converged) << r.abort_reason;
    EXPECT_EQ(r.y.size(), 2u);
    // No shear from the moments with one element.
    EXPECT_EQ(r.shear[1], r.shear[0] + ((0.5 * (r.soil_p[0] + r.soil_p[1])) * r.h));
    const double th = (r.y[1] - r.y[0]) / r.h;
    EXPECT_EQ(r.moment[1], (-tip_secant(*a.tip_moment_curve, th)) * th);
}

}  // namespace
}  // namespace kelvara::core::solver

namespace kelvara::core::solver {
namespace {

TEST(Iteration, CallbackErrorsPropagate) {
    SolveArgs a = make_pile(10, 5.0, 4096.0, test::linear_curve(1024.0), {1, 10.0, 0.0});
    a.iter_cb = [](std::int64_t it, auto&&...) {
        if (it == 3) throw ValueError("stop here");
    };
    try {
        solve_pile(a);
        ADD_FAILURE();
    } catch (const ValueError& e) {
        EXPECT_STREQ(e.what(), "stop here");
    }
}

// The end nodes carry the full spring of an interior node; a tributary
// factor of one half at the head softens the head.
TEST(Iteration, TributaryFactorsOfTheEndNodes) {
    const SolveArgs a = make_pile(10, 5.0, 4096.0, test::linear_curve(1024.0), {1, 10.0, 0.0});
    const SolveResult full_run = solve_pile(a);
    settings::ScopedOverride o(HEAD_TRIB, 0.5);
    const SolveResult halved = solve_pile(a);
    EXPECT_GT(halved.y[0], full_run.y[0]);
    EXPECT_EQ(halved.es, full_run.es);  // the factor acts on the spring, not on the modulus
}

// The largest change of a pass and its row: the first occurrence of the
// largest entry, a NaN at its first occurrence, whatever the parity of the
// positions involved.
TEST(Iteration, LargestEntryIsTheFirstOfTheLargest) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::vector<double> a;
        std::size_t index;
    };
    const Case cases[] = {
        {{3.0}, 0},
        {{1.0, 2.0}, 1},
        {{2.0, 2.0}, 0},
        {{1.0, 5.0, 5.0}, 1},           // tie: odd position first
        {{1.0, 4.0, 5.0, 5.0}, 2},      // tie: even position first
        {{1.0, 2.0, 3.0, 4.0, 9.0}, 4},  // last of an odd count
        {{9.0, 2.0, 3.0, 4.0, 9.0}, 0},
        {{0.0, 0.0, 0.0, 0.0}, 0},
        {{1.0, inf, 2.0, inf}, 1},
        {{1.0, 2.0, nan, 7.0, nan}, 2},
        {{nan, 2.0}, 0},
        {{1.0, 8.0, 3.0, nan}, 3},
        {{1.0, 8.0, nan}, 2},
    };
    for (const Case& c : cases) {
        const auto [v, k] = detail::largest_entry(c.a.data(), c.a.size());
        EXPECT_EQ(k, c.index) << ::testing::PrintToString(c.a);
        if (std::isnan(c.a[c.index]))
            EXPECT_TRUE(std::isnan(v));
        else
            EXPECT_EQ(v, c.a[c.index]);
    }
}

// The sweep that takes a pass's solution, at every count of nodes around
// its groups of four and with the largest magnitude or a value that is not
// finite at every node: each node's copy and change, and the largest
// magnitude, are those of a plain loop over the nodes.
TEST(Iteration, SolutionSweepAtEveryNode) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    for (std::size_t n = 1; n <= 11; ++n) {
        for (std::size_t at = 0; at < n; ++at) {
            for (const double peak : {-7.5, 7.5, nan, inf, -inf}) {
                std::vector<double> u(n), y_real(n), y_new(n, -1.0), dy_abs(n, -1.0);
                for (std::size_t m = 0; m < n; ++m) {
                    u[m] = (m % 2 == 0 ? 1.0 : -1.0) * (0.25 + 0.125 * static_cast<double>(m % 3));
                    y_real[m] = 0.1 * static_cast<double>(m);
                }
                u[at] = peak;
                const detail::SolutionSweep w = detail::sweep_solution(u.data(), y_real.data(), y_new.data(),
                                                                       dy_abs.data(), n);
                double top = 0.0;
                bool finite = true;
                for (std::size_t m = 0; m < n; ++m) {
                    finite = finite && std::isfinite(u[m]);
                    if (top < std::fabs(u[m])) top = std::fabs(u[m]);
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(y_new[m]), std::bit_cast<std::uint64_t>(u[m]))
                        << n << " nodes, node " << m;
                    const double d = std::fabs(u[m] - y_real[m]);
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(dy_abs[m]), std::bit_cast<std::uint64_t>(d))
                        << n << " nodes, node " << m;
                }
                EXPECT_EQ(w.finite, finite) << n << " nodes, " << peak << " at node " << at;
                EXPECT_EQ(w.top, top) << n << " nodes, " << peak << " at node " << at;
            }
        }
    }
}

}  // namespace
}  // namespace kelvara::core::solver
