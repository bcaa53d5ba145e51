// The solve against closed forms and the balance of its results.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "core/base/settings.h"
#include "core/evaluators/ei_functions.h"
#include "core/evaluators/switches.h"
#include "core/solver/evaluation.h"
#include "helpers.h"

namespace kelvara::core::solver {
namespace {

using test::linier;
using test::tiang;

// A long elastic pile on a linear subgrade against the beam on an elastic
// foundation: y = exp(-bx) (c1 cos bx + c2 sin bx) with EI y'' = M0 and
// EI y''' = H at the head, b = (k / 4EI)^(1/4).
TEST(Physics, LongElasticPileMatchesTheBeamOnElasticFoundation) {
    const double EI = 1.0e5, k = 1.0e4, L = 40.0, H = 100.0;
    const double b = std::pow(k / (4.0 * EI), 0.25);
    for (double M0 : {0.0, 150.0}) {
        const double c2 = -M0 / (2.0 * b * b * EI);
        const double c1 = H / (2.0 * b * b * b * EI) - c2;
        double galat[2] = {0.0, 0.0};
        int i = 0;
        for (std::int64_t N : {200, 400}) {
            SolveArgs a = tiang(N, L, EI, linier(k), {BC_SHEAR_MOMENT, H, M0});
            const SolveResult r = solve_pile(a);
            ASSERT_TRUE(r.converged);
            for (std::int64_t m = 0; m <= N; ++m) {
                const double x = r.depth[m];
                const double y = std::exp(-b * x) * (c1 * std::cos(b * x) + c2 * std::sin(b * x));
                galat[i] = std::max(galat[i], std::fabs(r.y[m] - y));
            }
            const double bh = b * r.h;
            // Within the central-difference error, of order (b h)^2.
            EXPECT_LT(galat[i], bh * bh * std::fabs(c1)) << "M0 " << M0 << " N " << N;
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
        EXPECT_NEAR(galat[0] / galat[1], 4.0, 0.2) << "M0 " << M0;
    }
}

// A cantilever without soil, fixed at the head, with a tip shear: a sound
// system without any spring, which the zero-soil rule lets through.
TEST(Physics, CantileverWithoutSoil) {
    const double EI = 2.0e4, L = 6.0, F = 12.0;
    SolveArgs a = tiang(30, L, EI, linier(0.0), {BC_DEFL_SLOPE, 0.0, 0.0});
    a.V0 = -F;
    const SolveResult r = solve_pile(a);
    ASSERT_TRUE(r.converged) << r.abort_reason;
    for (std::size_t m = 0; m < r.y.size(); ++m) {
        const double z = r.depth[m];
        // The central head slope of z^3 is h^2, not 0: the line turns by
        // F h^2 / (6 EI) against the closed form.
        const double putar = F * r.h * r.h / (6.0 * EI);
        EXPECT_NEAR(r.y[m], F / (6.0 * EI) * (3.0 * L * z * z - z * z * z) + putar * z, 1e-10) << z;
        EXPECT_NEAR(r.moment[m], F * (L - z), 1e-8) << z;
    }
}

// A free pile without soil has no stable solution: the zero-soil rule stops
// it before the solve.
TEST(Physics, FreePileWithoutSoilIsSingular) {
    const SolveResult r = solve_pile(tiang(10, 5.0, 1000.0, linier(0.0), {1, 10.0, 0.0}));
    EXPECT_FALSE(r.converged);
    EXPECT_EQ(r.abort_reason, "singular");
    EXPECT_EQ(r.iterations, 1);
    EXPECT_EQ(r.info.at("singular_node"), Value(4));
    EXPECT_EQ(r.info.at("singular_pivot"), Value(0.0));
    EXPECT_EQ(r.y, std::vector<double>(11, 0.0));  // the starting vector
}

// Force and moment balance of a converged solution, with the head and tip
// values the solve reports: V(L) - V(0) = integral of (w + p) plus the
// concentrated forces, M(L) - M(0) = integral of (V - Px slope) dz.
void cek_keseimbangan(const SolveArgs& a, const SolveResult& r, const char* nama) {
    const std::size_t N = r.y.size() - 1;
    const double h = r.h;
    std::vector<double> q(N + 1);
    for (std::size_t m = 0; m <= N; ++m) q[m] = (a.w_dist ? (*a.w_dist)[m] : 0.0) + r.soil_p[m];
    double gaya = 0.0, momen = 0.0, skala_v = std::fabs(r.shear[0]), skala_m = std::fabs(r.moment[0]);
    for (std::size_t m = 1; m <= N; ++m) {
        gaya += 0.5 * (q[m - 1] + q[m]) * h;
        momen += 0.5 * ((r.shear[m - 1] - a.Px * r.slope[m - 1]) + (r.shear[m] - a.Px * r.slope[m])) * h;
        skala_v = std::max(skala_v, std::fabs(r.shear[m]));
        skala_m = std::max(skala_m, std::fabs(r.moment[m]));
    }
    for (double v : q) skala_v = std::max(skala_v, std::fabs(v) * h * static_cast<double>(N));
    // The trapezoidal sums differ from the stencil's own balance by the
    // discretisation error, well below 0.2 % of the largest term.
    skala_m = std::max(skala_m, skala_v * h * static_cast<double>(N));
    EXPECT_NEAR(r.shear[N] - r.shear[0], gaya, 2e-3 * skala_v) << nama;
    EXPECT_NEAR(r.moment[N] - r.moment[0], momen, 2e-3 * skala_m) << nama;
}

// The piles of the path table: soils, head kinds, thrust, loads and tips.
std::vector<std::pair<const char*, SolveArgs>> meja_tiang() {
    std::vector<std::pair<const char*, SolveArgs>> t;
    t.push_back({"soft clay, free head", test::tiang_lempung(100, 20.0, 2.0e5, {1, 150.0, 0.0})});
    t.push_back({"soft clay, fixed head", test::tiang_lempung(100, 20.0, 2.0e5, {2, 150.0, 0.0})});
    t.push_back({"soft clay, rotational restraint", test::tiang_lempung(60, 15.0, 1.5e5, {3, 120.0, 4.0e4})});
    t.push_back({"soft clay, head deflection", test::tiang_lempung(80, 16.0, 2.0e5, {4, 0.02, 50.0})});
    t.push_back({"soft clay, deflection and slope", test::tiang_lempung(80, 16.0, 2.0e5, {5, 0.015, 0.0})});
    SolveArgs thrust = test::tiang_lempung(100, 20.0, 2.0e5, {1, 120.0, 30.0});
    thrust.Px = 800.0;
    t.push_back({"soft clay with thrust", thrust});
    SolveArgs beban = test::tiang_lempung(60, 12.0, 1.0e5, {1, 40.0, 0.0});
    beban.w_dist = std::vector<double>(61, 0.0);
    for (int m = 0; m < 15; ++m) (*beban.w_dist)[m] = 6.0;
    beban.conc_loads = std::vector<ConcLoad>{{20, 25.0, 10.0, 20.3}};
    beban.soil_move = std::vector<double>(61, 0.0);
    for (int m = 0; m <= 60; ++m) (*beban.soil_move)[m] = 0.004 * (60 - m) / 60.0;
    t.push_back({"loads and soil movement", beban});
    SolveArgs ujung = test::tiang_lempung(40, 8.0, 8.0e4, {1, 60.0, 0.0});
    ujung.tip_shear_curve = KurvaUjung{{0.0, 0.0}, {0.01, 20.0}, {0.05, 40.0}};
    ujung.tip_moment_curve = KurvaUjung{{0.0, 0.0}, {0.05, 3.0}};
    t.push_back({"short pile on tip springs", ujung});
    t.push_back({"sand", test::tiang_tanah(100, 20.0, 2.0e5, {1, 150.0, 0.0}, test::pasir)});
    t.push_back({"stiff clay", test::tiang_tanah(100, 20.0, 2.0e5, {2, 300.0, 0.0}, test::lempung_kaku)});
    SolveArgs mcap = test::tiang_lempung(100, 20.0, 2.0e5, {1, 120.0, 0.0});  // largest moment about 200
    mcap.ei_of_M = std::vector<analysis::FungsiEIPtr>(101, std::make_shared<FungsiEIMcap>(2.0e5, 150.0));
    t.push_back({"moment capacity", mcap});
    SolveArgs serat = test::tiang_lempung(100, 20.0, 2.0e5, {1, 120.0, 0.0});
    serat.ei_of_M = std::vector<analysis::FungsiEIPtr>(
        101, std::make_shared<FungsiEITabel>(std::vector<double>{1e-4, 1e-3, 4e-3, 2e-2},
                                             std::vector<double>{10.0, 90.0, 210.0, 260.0}, 2.0e5));
    t.push_back({"moment-curvature table", serat});
    t.push_back({"softening springs", tiang(50, 10.0, 5.0e4, test::lunak(3000.0, 60.0), {1, 90.0, 0.0})});
    return t;
}

TEST(Physics, ForceAndMomentBalanceOfConvergedSolutions) {
    for (auto& [nama, a] : meja_tiang()) {
        if (a.conc_loads || a.tip_shear_curve || a.soil_move) continue;
        const SolveResult r = solve_pile(a);
        ASSERT_TRUE(r.converged) << nama << " " << r.abort_reason;
        cek_keseimbangan(a, r, nama);
    }
}

bool sama(const SolveResult& a, const SolveResult& b) {
    using test::sama_bit;
    return a.converged == b.converged && a.iterations == b.iterations && sama_bit(a.h, b.h) &&
           sama_bit(a.depth, b.depth) && sama_bit(a.y, b.y) && sama_bit(a.slope, b.slope) &&
           sama_bit(a.moment, b.moment) && sama_bit(a.shear, b.shear) && sama_bit(a.soil_p, b.soil_p) &&
           sama_bit(a.es, b.es) && sama_bit(a.max_dy, b.max_dy) && a.abort_reason == b.abort_reason &&
           sama_bit(*a.w_dist, *b.w_dist) && a.info.at("R") == b.info.at("R") &&
           a.info.at("iter_akhir") == b.info.at("iter_akhir");
}

// The soft-clay piles of the table take the kernel loop by default; the
// softening springs of a plain function need the scalar rule.
TEST(Physics, KernelLoopIsChosenWhenEveryNodeIsPacked) {
    const auto t = meja_tiang();
    for (std::size_t i = 0; i + 1 < t.size(); ++i) EXPECT_TRUE(detail::jalur_kernel_dipilih(t[i].second)) << t[i].first;
    EXPECT_FALSE(detail::jalur_kernel_dipilih(t.back().second));
    settings::ScopedOverride o(_SNB_MODUL, false);
    EXPECT_FALSE(detail::jalur_kernel_dipilih(t[0].second));
    settings::ScopedOverride s(_FORCE_SCALAR, true);
    settings::ScopedOverride k(_SNB_MODUL, true);
    EXPECT_FALSE(detail::jalur_kernel_dipilih(t[0].second));
}

// Every path of the solve gives the same bits: kernel loop, evaluators'
// own calls (with a per-pass callback), kernels off, scalar rule forced.
TEST(Physics, EveryPathGivesTheSameBits) {
    for (auto& [nama, a] : meja_tiang()) {
        const SolveResult dasar = solve_pile(a);
        EXPECT_TRUE(dasar.converged) << nama;
        SolveArgs cb = a;
        cb.iter_cb = [](auto&&...) {};
        EXPECT_FALSE(detail::jalur_kernel_dipilih(cb)) << nama;
        int n = 0;
        cb.iter_cb = [&](auto&&...) { ++n; };
        EXPECT_TRUE(sama(dasar, solve_pile(cb))) << nama << ": with a callback";
        EXPECT_EQ(n, dasar.iterations) << nama;
        {
            settings::ScopedOverride o(_SNB_MODUL, false);
            EXPECT_TRUE(sama(dasar, solve_pile(a))) << nama << ": kernels off";
        }
        {
            settings::ScopedOverride o(_FORCE_SCALAR, true);
            EXPECT_TRUE(sama(dasar, solve_pile(a))) << nama << ": scalar rule";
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
    const auto t = meja_tiang();
    std::vector<SolveResult> sendiri;
    for (const auto& [nama, a] : t) sendiri.push_back(solve_pile(a));
    std::vector<std::vector<SolveResult>> hasil(4);
    std::vector<std::thread> benang;
    for (int k = 0; k < 4; ++k)
        benang.emplace_back([&, k] {
            for (std::size_t i = 0; i < t.size(); ++i) hasil[k].push_back(solve_pile(t[(i + k) % t.size()].second));
        });
    for (auto& b : benang) b.join();
    for (int k = 0; k < 4; ++k)
        for (std::size_t i = 0; i < t.size(); ++i)
            EXPECT_TRUE(sama(sendiri[(i + k) % t.size()], hasil[k][i])) << t[(i + k) % t.size()].first;
}

}  // namespace
}  // namespace kelvara::core::solver

namespace kelvara::core::solver {
namespace {

// An EI that flips by 20 % at every call: the EI update never settles.
class EIGoyang final : public analysis::FungsiEI {
public:
    explicit EIGoyang(double ei) : ei_(ei) {}
    double operator()(double) const override { return (++n_ % 2) ? 1.2 * ei_ : ei_; }

private:
    double ei_;
    mutable long n_ = 0;
};

// With a moment-capped node, convergence also waits for the EI to settle
// (largest relative change below 0.002); without one any finite change
// passes; syarat_r off does not look at it.
TEST(Physics, SettleConditionOfTheEIUpdate) {
    SolveArgs a = tiang(20, 10.0, 4096.0, linier(1024.0), {1, 1e-6, 0.0});  // changes far below tol
    a.max_iter = 50;
    a.ei_of_M = std::vector<analysis::FungsiEIPtr>(21);
    (*a.ei_of_M)[10] = std::make_shared<EIGoyang>(4096.0);
    const SolveResult bebas = solve_pile(a);
    EXPECT_TRUE(bebas.converged);
    EXPECT_EQ(bebas.iterations, 6);
    (*a.ei_of_M)[20] = std::make_shared<FungsiEIMcap>(4096.0, 1e9);
    const SolveResult tertahan = solve_pile(a);
    EXPECT_FALSE(tertahan.converged);
    EXPECT_EQ(tertahan.iterations, 50);
    a.syarat_r = false;
    EXPECT_EQ(solve_pile(a).iterations, 6);
}

// A solve held off convergence by an EI that never settles ends by the
// stagnation rule: 200 passes after the best change, or 600 once the best
// change is within 100 times the tolerance.
TEST(Physics, StagnationWindows) {
    for (double H : {1e-6, 100.0}) {
        SolveArgs a = tiang(20, 10.0, 4096.0, linier(1024.0), {1, H, 0.0});
        a.max_iter = 5000;
        a.ei_of_M = std::vector<analysis::FungsiEIPtr>(21);
        (*a.ei_of_M)[3] = std::make_shared<EIGoyang>(4096.0);  // near the largest moment
        (*a.ei_of_M)[20] = std::make_shared<FungsiEIMcap>(4096.0, 1e9);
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
