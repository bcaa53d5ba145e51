// The solve against closed forms and the balance of its results.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>

#include "core/base/settings.h"
#include "core/evaluators/ei_functions.h"
#include "core/evaluators/switches.h"
#include "core/solver/evaluation.h"
#include "helpers.h"

namespace kelvara::core::solver {

using evaluators::FORCE_SCALAR;
using evaluators::McapEIFunction;
using evaluators::SNB_MODULE;
using evaluators::TableEIFunction;

namespace {

using test::linear_curve;
using test::make_pile;

// A long elastic pile on a linear subgrade against the beam on an elastic
// foundation: y = exp(-bx) (c1 cos bx + c2 sin bx) with EI y'' = M0 and
// EI y''' = H at the head, b = (k / 4EI)^(1/4).
TEST(Physics, LongElasticPileMatchesTheBeamOnElasticFoundation) {
    const double EI = 1.0e5, k = 1.0e4, L = 40.0, H = 100.0;
    const double b = std::pow(k / (4.0 * EI), 0.25);
    for (double M0 : {0.0, 150.0}) {
        const double c2 = -M0 / (2.0 * b * b * EI);
        const double c1 = H / (2.0 * b * b * b * EI) - c2;
        double flag_error[2] = {0.0, 0.0};
        int i = 0;
        for (std::int64_t N : {200, 400}) {
            SolveArgs a = make_pile(N, L, EI, linear_curve(k), {BC_SHEAR_MOMENT, H, M0});
            const SolveResult r = solve_pile(a);
            ASSERT_TRUE(r.converged);
            for (std::int64_t m = 0; m <= N; ++m) {
                const double x = r.depth[m];
                const double y = std::exp(-b * x) * (c1 * std::cos(b * x) + c2 * std::sin(b * x));
                flag_error[i] = std::max(flag_error[i], std::fabs(r.y[m] - y));
            }
            const double bh = b * r.h;
            // Within the central-difference error, of order (b h)^2.
            EXPECT_LT(flag_error[i], bh * bh * std::fabs(c1)) << "M0 " << M0 << " N " << N;
            EXPECT_NEAR(r.moment[0], M0, 1e-6 * (std::fabs(M0) + 1.0));
            EXPECT_NEAR(r.shear[0], H, 1e-6 * H);
            if (M0 == 0.0 && N == 400) {
                // Largest moment of the free head: 0.3224 H / b at b x = pi / 4.
                double mmax = 0.0;
                for (double v : r.moment) mmax = std::max(mmax, std::fabs(v));
                EXPECT_NEAR(mmax, 0.3224 * H / b, 2e-3 * H / b);
            }
            ++i;
        }
        // Halving the element quarters the error.
        EXPECT_NEAR(flag_error[0] / flag_error[1], 4.0, 0.2) << "M0 " << M0;
    }
}

// A cantilever without soil, fixed at the head, with a tip shear: a sound
// system without any spring, which the zero-soil rule lets through.
TEST(Physics, CantileverWithoutSoil) {
    const double EI = 2.0e4, L = 6.0, F = 12.0;
    SolveArgs a = make_pile(30, L, EI, linear_curve(0.0), {BC_DEFL_SLOPE, 0.0, 0.0});
    a.V0 = -F;
    const SolveResult r = solve_pile(a);
    ASSERT_TRUE(r.converged) << r.abort_reason;
    for (std::size_t m = 0; m < r.y.size(); ++m) {
        const double z = r.depth[m];
        // The central head slope of z^3 is h^2, not 0: the line turns by
        // F h^2 / (6 EI) against the closed form.
        const double rotation = F * r.h * r.h / (6.0 * EI);
        EXPECT_NEAR(r.y[m], F / (6.0 * EI) * (3.0 * L * z * z - z * z * z) + rotation * z, 1e-10) << z;
        EXPECT_NEAR(r.moment[m], F * (L - z), 1e-8) << z;
    }
}

// A free pile without soil has no stable solution: the zero-soil rule stops
// it before the solve.
TEST(Physics, FreePileWithoutSoilIsSingular) {
    const SolveResult r = solve_pile(make_pile(10, 5.0, 1000.0, linear_curve(0.0), {1, 10.0, 0.0}));
    EXPECT_FALSE(r.converged);
    EXPECT_EQ(r.abort_reason, "singular");
    EXPECT_EQ(r.iterations, 1);
    EXPECT_EQ(r.info.at("singular_node"), Value(4));
    EXPECT_EQ(r.info.at("singular_pivot"), Value(0.0));
    EXPECT_EQ(r.y, std::vector<double>(11, 0.0));  // the starting vector
}

// The same cantilever as a beam-column: a thrust P (k^2 = P / EI) amplifies
// the deflection under the tip force F,
//     y(z) = F / (P k) (tan kL (1 - cos kz) + sin kz - kz),
//     M(z) = F (L - z) + P (y(L) - y(z)),
// here at half the Euler load pi^2 EI / (4 L^2) and at the finest mesh a
// project allows, 500 increments. Without any soil spring the zero-soil
// pivot test judges the system before every solve. Its rows run from
// EI / (2 h^3) (the tip shear row) down to 1 / (2 h) (the head slope row);
// judged against its largest entry the system looked singular, judged row by
// row it is sound. The test only decides whether to stop: the solve is the
// one made without it, bit for bit.
TEST(Physics, SoilFreeBeamColumnAt500IncrementsSolves) {
    const double EI = 2.0e4, L = 6.0, F = 12.0;
    const std::int64_t N = 500;
    const double P = 0.5 * (M_PI * M_PI * EI / (4.0 * L * L));
    const double k = std::sqrt(P / EI);
    SolveArgs a = make_pile(N, L, EI, linear_curve(0.0), {BC_DEFL_SLOPE, 0.0, 0.0});
    a.V0 = -F;
    a.Px = P;
    const SolveResult r = solve_pile(a);
    ASSERT_TRUE(r.converged) << r.abort_reason;
    EXPECT_EQ(r.abort_reason, "");
    EXPECT_EQ(r.iterations, 6);
    auto y_exact = [&](double z) {
        return F / (P * k) * (std::tan(k * L) * (1.0 - std::cos(k * z)) + std::sin(k * z) - k * z);
    };
    const double endpoint = y_exact(L);
    // Half the Euler load doubles the tip deflection F L^3 / (3 EI), nearly.
    EXPECT_NEAR(endpoint / (F * L * L * L / (3.0 * EI)), 1.986288, 1e-6);
    // Within the discretisation error, of order (k h)^2 = 5e-6, plus the
    // rounding of a system whose condition grows as N^4 (about 7e-6 here).
    const double moment_scale = F * L + P * endpoint;
    for (std::int64_t m = 0; m <= N; ++m) {
        const double z = r.depth[m];
        EXPECT_NEAR(r.y[m], y_exact(z), 2e-5 * endpoint) << z;
        if (m < N) {
            EXPECT_NEAR(r.moment[m], F * (L - z) + P * (endpoint - y_exact(z)), 2e-5 * moment_scale) << z;
        }
    }
    EXPECT_NEAR(r.y[N], endpoint, 2e-5 * endpoint);
    {
        settings::ScopedOverride o(R11_ZERO_SOIL, false);
        const SolveResult unchecked = solve_pile(a);
        EXPECT_TRUE(test::same_bits(r.y, unchecked.y));
        EXPECT_TRUE(test::same_bits(r.slope, unchecked.slope));
        EXPECT_TRUE(test::same_bits(r.moment, unchecked.moment));
        EXPECT_TRUE(test::same_bits(r.shear, unchecked.shear));
        EXPECT_EQ(r.iterations, unchecked.iterations);
    }
}

// Without soil and without support a pile has a rigid-body mode at every
// mesh and every thrust: a free or rotationally restrained head (kinds 1 to
// 3) can translate, a head held only in deflection (kind 4, no thrust) can
// turn about it. The zero-soil rule stops it before the first solve.
TEST(Physics, UnsupportedPileWithoutSoilIsSingularAtEveryMeshAndThrust) {
    const double EI = 2.0e4, L = 6.0;
    const double Pcr = M_PI * M_PI * EI / (4.0 * L * L);
    for (std::int64_t N : {10, 100, 500})
        for (int kind : {BC_SHEAR_MOMENT, BC_SHEAR_SLOPE, BC_SHEAR_ROTSTIFF, BC_DEFL_MOMENT})
            for (double P : {0.0, 0.5 * Pcr}) {
                if (kind == BC_DEFL_MOMENT && P != 0.0) continue;  // the thrust holds the turn: sound
                const double v1 = kind == BC_DEFL_MOMENT ? 0.01 : 10.0;
                const double v2 = kind == BC_SHEAR_ROTSTIFF ? EI / L : 0.0;
                SolveArgs a = make_pile(N, L, EI, linear_curve(0.0), {kind, v1, v2});
                a.Px = P;
                const SolveResult r = solve_pile(a);
                const std::string label =
                    "N " + std::to_string(N) + " kind " + std::to_string(kind) + " P " + std::to_string(P);
                EXPECT_FALSE(r.converged) << label;
                EXPECT_EQ(r.abort_reason, "singular") << label;
                EXPECT_EQ(r.iterations, 1) << label;
                EXPECT_EQ(r.info.at("singular_node"), Value(4)) << label;
                EXPECT_EQ(r.info.at("singular_pivot"), Value(0.0)) << label;
                EXPECT_EQ(r.y, std::vector<double>(N + 1, 0.0)) << label;
            }
}

// Force and moment balance of a converged solution, with the head and tip
// values the solve reports: V(L) - V(0) = integral of (w + p) plus the
// concentrated forces, M(L) - M(0) = integral of (V - Px slope) dz.
void check_equilibrium(const SolveArgs& a, const SolveResult& r, const char* label) {
    const std::size_t N = r.y.size() - 1;
    const double h = r.h;
    std::vector<double> q(N + 1);
    for (std::size_t m = 0; m <= N; ++m) q[m] = (a.w_dist ? (*a.w_dist)[m] : 0.0) + r.soil_p[m];
    double force_moment = 0.0, moment_value = 0.0, v_scale = std::fabs(r.shear[0]), m_scale = std::fabs(r.moment[0]);
    for (std::size_t m = 1; m <= N; ++m) {
        force_moment += 0.5 * (q[m - 1] + q[m]) * h;
        moment_value += 0.5 * ((r.shear[m - 1] - a.Px * r.slope[m - 1]) + (r.shear[m] - a.Px * r.slope[m])) * h;
        v_scale = std::max(v_scale, std::fabs(r.shear[m]));
        m_scale = std::max(m_scale, std::fabs(r.moment[m]));
    }
    for (double v : q) v_scale = std::max(v_scale, std::fabs(v) * h * static_cast<double>(N));
    // The trapezoidal sums differ from the stencil's own balance by the
    // discretisation error, well below 0.2 % of the largest term.
    m_scale = std::max(m_scale, v_scale * h * static_cast<double>(N));
    EXPECT_NEAR(r.shear[N] - r.shear[0], force_moment, 2e-3 * v_scale) << label;
    EXPECT_NEAR(r.moment[N] - r.moment[0], moment_value, 2e-3 * m_scale) << label;
}

// The piles of the path table: soils, head kinds, thrust, loads and tips.
std::vector<std::pair<const char*, SolveArgs>> pile_table() {
    std::vector<std::pair<const char*, SolveArgs>> t;
    t.push_back({"soft clay, free head", test::clay_pile(100, 20.0, 2.0e5, {1, 150.0, 0.0})});
    t.push_back({"soft clay, fixed head", test::clay_pile(100, 20.0, 2.0e5, {2, 150.0, 0.0})});
    t.push_back({"soft clay, rotational restraint", test::clay_pile(60, 15.0, 1.5e5, {3, 120.0, 4.0e4})});
    t.push_back({"soft clay, head deflection", test::clay_pile(80, 16.0, 2.0e5, {4, 0.02, 50.0})});
    t.push_back({"soft clay, deflection and slope", test::clay_pile(80, 16.0, 2.0e5, {5, 0.015, 0.0})});
    SolveArgs thrust = test::clay_pile(100, 20.0, 2.0e5, {1, 120.0, 30.0});
    thrust.Px = 800.0;
    t.push_back({"soft clay with thrust", thrust});
    SolveArgs applied_load = test::clay_pile(60, 12.0, 1.0e5, {1, 40.0, 0.0});
    applied_load.w_dist = std::vector<double>(61, 0.0);
    for (int m = 0; m < 15; ++m) (*applied_load.w_dist)[m] = 6.0;
    applied_load.conc_loads = std::vector<ConcLoad>{{20, 25.0, 10.0, 20.3}};
    applied_load.soil_move = std::vector<double>(61, 0.0);
    for (int m = 0; m <= 60; ++m) (*applied_load.soil_move)[m] = 0.004 * (60 - m) / 60.0;
    t.push_back({"loads and soil movement", applied_load});
    SolveArgs endpoint = test::clay_pile(40, 8.0, 8.0e4, {1, 60.0, 0.0});
    endpoint.tip_shear_curve = TipCurve{{0.0, 0.0}, {0.01, 20.0}, {0.05, 40.0}};
    endpoint.tip_moment_curve = TipCurve{{0.0, 0.0}, {0.05, 3.0}};
    t.push_back({"short pile on tip springs", endpoint});
    t.push_back({"sand", test::pile_in_soil(100, 20.0, 2.0e5, {1, 150.0, 0.0}, test::sand_layer)});
    t.push_back({"stiff clay", test::pile_in_soil(100, 20.0, 2.0e5, {2, 300.0, 0.0}, test::stiff_clay_curve)});
    SolveArgs mcap = test::clay_pile(100, 20.0, 2.0e5, {1, 120.0, 0.0});  // largest moment about 200
    mcap.ei_of_M = std::vector<soil_profile::EiFunctionPtr>(101, std::make_shared<McapEIFunction>(2.0e5, 150.0));
    t.push_back({"moment capacity", mcap});
    SolveArgs fiber_model = test::clay_pile(100, 20.0, 2.0e5, {1, 120.0, 0.0});
    fiber_model.ei_of_M = std::vector<soil_profile::EiFunctionPtr>(
        101, std::make_shared<TableEIFunction>(std::vector<double>{1e-4, 1e-3, 4e-3, 2e-2},
                                             std::vector<double>{10.0, 90.0, 210.0, 260.0}, 2.0e5));
    t.push_back({"moment-curvature table", fiber_model});
    t.push_back({"softening springs", make_pile(50, 10.0, 5.0e4, test::softening(3000.0, 60.0), {1, 90.0, 0.0})});
    return t;
}

TEST(Physics, ForceAndMomentBalanceOfConvergedSolutions) {
    for (auto& [label, a] : pile_table()) {
        if (a.conc_loads || a.tip_shear_curve || a.soil_move) continue;
        const SolveResult r = solve_pile(a);
        ASSERT_TRUE(r.converged) << label << " " << r.abort_reason;
        check_equilibrium(a, r, label);
    }
}

bool identical(const SolveResult& a, const SolveResult& b) {
    using test::same_bits;
    return a.converged == b.converged && a.iterations == b.iterations && same_bits(a.h, b.h) &&
           same_bits(a.depth, b.depth) && same_bits(a.y, b.y) && same_bits(a.slope, b.slope) &&
           same_bits(a.moment, b.moment) && same_bits(a.shear, b.shear) && same_bits(a.soil_p, b.soil_p) &&
           same_bits(a.es, b.es) && same_bits(a.max_dy, b.max_dy) && a.abort_reason == b.abort_reason &&
           same_bits(*a.w_dist, *b.w_dist) && a.info.at("R") == b.info.at("R") &&
           a.info.at("iter_akhir") == b.info.at("iter_akhir");
}

// The soft-clay piles of the table take the kernel loop by default; the
// softening springs of a plain function need the scalar rule.
TEST(Physics, KernelLoopIsChosenWhenEveryNodeIsPacked) {
    const auto t = pile_table();
    for (std::size_t i = 0; i + 1 < t.size(); ++i) EXPECT_TRUE(detail::kernel_path_chosen(t[i].second)) << t[i].first;
    EXPECT_FALSE(detail::kernel_path_chosen(t.back().second));
    settings::ScopedOverride o(SNB_MODULE, false);
    EXPECT_FALSE(detail::kernel_path_chosen(t[0].second));
    settings::ScopedOverride s(FORCE_SCALAR, true);
    settings::ScopedOverride k(SNB_MODULE, true);
    EXPECT_FALSE(detail::kernel_path_chosen(t[0].second));
}

// Every path of the solve gives the same bits: kernel loop, evaluators'
// own calls (with a per-pass callback), kernels off, scalar rule forced.
TEST(Physics, EveryPathGivesTheSameBits) {
    for (auto& [label, a] : pile_table()) {
        const SolveResult baseline = solve_pile(a);
        EXPECT_TRUE(baseline.converged) << label;
        SolveArgs cb = a;
        cb.iter_cb = [](auto&&...) {};
        EXPECT_FALSE(detail::kernel_path_chosen(cb)) << label;
        int n = 0;
        cb.iter_cb = [&](auto&&...) { ++n; };
        EXPECT_TRUE(identical(baseline, solve_pile(cb))) << label << ": with a callback";
        EXPECT_EQ(n, baseline.iterations) << label;
        {
            settings::ScopedOverride o(SNB_MODULE, false);
            EXPECT_TRUE(identical(baseline, solve_pile(a))) << label << ": kernels off";
        }
        {
            settings::ScopedOverride o(FORCE_SCALAR, true);
            EXPECT_TRUE(identical(baseline, solve_pile(a))) << label << ": scalar rule";
        }
    }
}

}  // namespace
}  // namespace kelvara::core::solver

namespace kelvara::core::solver {
namespace {

// Solves on several threads at once share only the evaluator store and the
// switches: every thread gets the bits of a solve made alone.
TEST(Physics, SolvesOnSeveralThreadsAgree) {
    const auto t = pile_table();
    std::vector<SolveResult> in_order;
    for (const auto& [label, a] : t) in_order.push_back(solve_pile(a));
    std::vector<std::vector<SolveResult>> rotated(4);
    std::vector<std::thread> workers;
    for (int k = 0; k < 4; ++k)
        workers.emplace_back([&, k] {
            for (std::size_t i = 0; i < t.size(); ++i) rotated[k].push_back(solve_pile(t[(i + k) % t.size()].second));
        });
    for (auto& b : workers) b.join();
    for (int k = 0; k < 4; ++k)
        for (std::size_t i = 0; i < t.size(); ++i)
            EXPECT_TRUE(identical(in_order[(i + k) % t.size()], rotated[k][i])) << t[(i + k) % t.size()].first;
}

}  // namespace
}  // namespace kelvara::core::solver

namespace kelvara::core::solver {

using evaluators::McapEIFunction;

namespace {

// An EI that flips by 20 % at every call: the EI update never settles.
class FlippingEI final : public soil_profile::EiFunction {
public:
    explicit FlippingEI(double ei) : ei_(ei) {}
    double operator()(double) const override { return (++n_ % 2) ? 1.2 * ei_ : ei_; }

private:
    double ei_;
    mutable long n_ = 0;
};

// With a moment-capped node, convergence also waits for the EI to settle
// (largest relative change below 0.002); without one any finite change
// passes; require_r_settle off does not look at it.
TEST(Physics, SettleConditionOfTheEIUpdate) {
    SolveArgs a = make_pile(20, 10.0, 4096.0, linear_curve(1024.0), {1, 1e-6, 0.0});  // changes far below tol
    a.max_iter = 50;
    a.ei_of_M = std::vector<soil_profile::EiFunctionPtr>(21);
    (*a.ei_of_M)[10] = std::make_shared<FlippingEI>(4096.0);
    const SolveResult free_head = solve_pile(a);
    EXPECT_TRUE(free_head.converged);
    EXPECT_EQ(free_head.iterations, 6);
    (*a.ei_of_M)[20] = std::make_shared<McapEIFunction>(4096.0, 1e9);
    const SolveResult restrained = solve_pile(a);
    EXPECT_FALSE(restrained.converged);
    EXPECT_EQ(restrained.iterations, 50);
    a.require_r_settle = false;
    EXPECT_EQ(solve_pile(a).iterations, 6);
}

// A solve held off convergence by an EI that never settles ends by the
// stagnation rule: 200 passes after the best change, or 600 once the best
// change is within 100 times the tolerance.
TEST(Physics, StagnationWindows) {
    for (double H : {1e-6, 100.0}) {
        SolveArgs a = make_pile(20, 10.0, 4096.0, linear_curve(1024.0), {1, H, 0.0});
        a.max_iter = 5000;
        a.ei_of_M = std::vector<soil_profile::EiFunctionPtr>(21);
        (*a.ei_of_M)[3] = std::make_shared<FlippingEI>(4096.0);  // near the largest moment
        (*a.ei_of_M)[20] = std::make_shared<McapEIFunction>(4096.0, 1e9);
        std::vector<double> dy;
        a.iter_cb = [&](std::int64_t, double, double max_dy, std::int64_t, const std::vector<double>&) {
            dy.push_back(max_dy);
        };
        const SolveResult r = solve_pile(a);
        EXPECT_FALSE(r.converged);
        EXPECT_EQ(r.abort_reason, "");
        // The pass of the best change, by the 2 % rule.
        double best = INFINITY;
        std::int64_t best_it = 0;
        for (std::size_t i = 0; i < dy.size(); ++i)
            if (dy[i] < best * 0.98) best = dy[i], best_it = static_cast<std::int64_t>(i) + 1;
        const std::int64_t window = best < a.tol * 100.0 ? 600 : 200;
        EXPECT_EQ(window, H < 1.0 ? 600 : 200) << H;
        EXPECT_EQ(r.iterations, best_it + window) << H;
    }
}

}  // namespace
}  // namespace kelvara::core::solver
