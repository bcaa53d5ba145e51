// The shear-deformation mode: the Timoshenko element solve and the outer
// layer around the finite-difference solve.
#include <gtest/gtest.h>

#include <cmath>

#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "core/solver/timoshenko.h"
#include "helpers.h"

namespace kelvara::core::solver {
namespace {

using test::linear_curve;
using test::same_bits;
using test::make_pile;

// A 0.6 m concrete shaft: EI, and beta = EI / (kappa G A) with G = 0.4 E,
// kappa = 0.9.
constexpr double E_CONCRETE = 2.5e7;
const double D = 0.6, I_ = M_PI * D * D * D * D / 64.0, A_ = M_PI * D * D / 4.0;
const double EI_ = E_CONCRETE * I_;
const double KGA = 0.9 * 0.4 * E_CONCRETE * A_;
const double BETA = EI_ / KGA;

// A cantilever fixed at the head with a lateral force P at the free tip and
// no soil. A tip force enters the element solve with half its value, so the
// load list carries 2P.
SolveArgs cantilever(std::int64_t N, double L, double P, bool shear_deflection) {
    SolveArgs a = make_pile(N, L, EI_, linear_curve(0.0), {BC_DEFL_SLOPE, 0.0, 0.0});
    if (shear_deflection) {
        a.shear_flex = std::vector<double>(N + 1, BETA);
        a.conc_loads = std::vector<ConcLoad>{{N, 2.0 * P, 0.0, std::nullopt}};
    } else {
        a.V0 = -P;  // the finite-difference solve's tip shear
    }
    return a;
}

TEST(TimoshenkoSolve, CantileverDeflectsByBendingPlusShear) {
    const double L = 3.0, P = 100.0;
    const double bending = P * L * L * L / (3.0 * EI_), shear_deflection = P * L / KGA;
    for (std::int64_t N : {6, 30}) {
        const SolveResult r = solve_pile(cantilever(N, L, P, true));
        ASSERT_TRUE(r.converged) << r.abort_reason;
        EXPECT_EQ(r.info.at("geser_jalur"), Value("fem_timoshenko"));
        EXPECT_EQ(r.iterations, 6);  // no change after the first pass, convergence from the sixth
        // The Timoshenko element is exact for end loads on a uniform beam.
        EXPECT_NEAR(r.y[N], bending + shear_deflection, 1e-9 * (bending + shear_deflection)) << N;
        for (std::int64_t m = 0; m <= N; ++m) {
            const double z = r.depth[m];
            const double y = P / (6.0 * EI_) * (3.0 * L * z * z - z * z * z) + P * z / KGA;
            EXPECT_NEAR(r.y[m], y, 1e-9 * (bending + shear_deflection)) << N << " " << z;
            if (m < N - 1) {
                EXPECT_NEAR(std::fabs(r.moment[m]), P * (L - z), 1e-7 * P * L) << m;
                EXPECT_NEAR(std::fabs(r.shear[m]), P, 1e-7 * P) << m;
            }
        }
        EXPECT_EQ(r.moment[N - 1], 0.0);
        EXPECT_EQ(r.shear[N], 0.0);
    }
    // Against the same pile without shear deformation: more deflection by
    // P L / (kappa G A), within the discretisation error of the
    // finite-difference solve (its head rotation F h^2 / (6 EI) over L).
    const std::int64_t N = 30;
    const SolveResult without_shear = solve_pile(cantilever(N, L, P, false));
    const SolveResult with_shear = solve_pile(cantilever(N, L, P, true));
    ASSERT_TRUE(without_shear.converged);
    const double h = L / N;
    const double discrete_error = P * h * h / (6.0 * EI_) * L;
    EXPECT_NEAR(with_shear.y[N] - without_shear.y[N], shear_deflection, discrete_error + 1e-12);
    EXPECT_GT(with_shear.y[N] - without_shear.y[N], 0.5 * shear_deflection);
}

TEST(TimoshenkoSolve, ShearFlexibleStockyPileInSoilDeflectsMore) {
    SolveArgs a = make_pile(60, 6.0, EI_, test::softening(3.0e4, 300.0), {BC_SHEAR_MOMENT, 150.0, 0.0});
    const SolveResult ordinary = solve_pile(a);
    // A nearly shear-rigid section reproduces the finite-difference solve.
    a.shear_flex = std::vector<double>(61, 1e-9);
    const SolveResult stiff = solve_pile(a);
    ASSERT_TRUE(stiff.converged) << stiff.abort_reason;
    EXPECT_EQ(stiff.info.at("geser_jalur"), Value("fem_timoshenko"));
    // Same quantities, same signs, within the difference of the two
    // discretisations (the printed values of the two nodes at the tip follow
    // each solve's own rules).
    for (std::size_t m = 0; m + 2 <= 60; ++m) {
        EXPECT_NEAR(stiff.y[m], ordinary.y[m], 0.002 * std::fabs(ordinary.y[0])) << m;
        EXPECT_NEAR(stiff.moment[m], ordinary.moment[m], 0.002 * 100.0) << m;
        EXPECT_NEAR(stiff.shear[m], ordinary.shear[m], 0.002 * 150.0) << m;
        EXPECT_NEAR(stiff.soil_p[m], ordinary.soil_p[m], 0.002 * 135.0) << m;
    }
    a.shear_flex = std::vector<double>(61, BETA);
    const SolveResult bending_shear = solve_pile(a);
    ASSERT_TRUE(bending_shear.converged);
    EXPECT_GT(bending_shear.y[0], stiff.y[0]);
    // The extra head deflection is of the order of the shear strain
    // V / (kappa G A) over the length where the shear acts.
    EXPECT_LT(bending_shear.y[0] - stiff.y[0], 150.0 * 6.0 / KGA);
}

TEST(TimoshenkoSolve, CombinationsItDeclines) {
    struct Scenario {
        const char* label;
        void (*modify)(SolveArgs&);
    } cases[] = {
        {"one element", [](SolveArgs& a) {
             a.EI.resize(2);
             a.b.resize(2);
             a.curves.resize(2);
             a.shear_flex->resize(2);
         }},
        {"EI follows the moment", [](SolveArgs& a) { a.ei_of_M = std::vector<soil_profile::EiFunctionPtr>(11); }},
        {"under-relaxation", [](SolveArgs& a) { a.relax = 0.8; }},
        {"tip shear spring", [](SolveArgs& a) { a.tip_shear_spring = 10.0; }},
        {"tip shear", [](SolveArgs& a) { a.V0 = 1.0; }},
        {"flexibility of another shape", [](SolveArgs& a) { a.shear_flex->resize(10); }},
        {"a node without shear flexibility", [](SolveArgs& a) { (*a.shear_flex)[4] = 0.0; }},
        {"element flexibility of the wrong length",
         [](SolveArgs& a) { a.shear_flex_elem = std::vector<double>(11, 0.01); }},
        {"element flexibility not positive", [](SolveArgs& a) {
             a.shear_flex_elem = std::vector<double>(10, 0.01);
             (*a.shear_flex_elem)[9] = 0.0;
         }},
    };
    for (const Scenario& k : cases) {
        SolveArgs a = make_pile(10, 5.0, EI_, linear_curve(1.0e4));
        a.shear_flex = std::vector<double>(11, 0.01);
        ASSERT_TRUE(detail::solve_fem_timoshenko(a)) << k.label;
        k.modify(a);
        EXPECT_FALSE(detail::solve_fem_timoshenko(a)) << k.label;
    }
    // Thrust is covered.
    SolveArgs a = make_pile(10, 5.0, EI_, linear_curve(1.0e4));
    a.shear_flex = std::vector<double>(11, 0.01);
    a.Px = 200.0;
    const auto r = detail::solve_fem_timoshenko(a);
    ASSERT_TRUE(r);
    EXPECT_GT(r->y[0], detail::solve_fem_timoshenko([&] {
                           SolveArgs b = a;
                           b.Px = 0.0;
                           return b;
                       }())->y[0]);
}

TEST(TimoshenkoSolve, NoIterationAtAll) {
    SolveArgs a = make_pile(8, 4.0, EI_, linear_curve(1.0e4));
    a.shear_flex = std::vector<double>(9, BETA);
    a.soil_move = std::vector<double>(9, 0.01);
    a.max_iter = 0;
    const SolveResult r = solve_pile(a);
    EXPECT_EQ(r.iterations, 0);
    EXPECT_FALSE(r.converged);
    EXPECT_EQ(r.abort_reason, "");
    EXPECT_EQ(r.y, std::vector<double>(9, 0.0));
    EXPECT_EQ(r.slope, std::vector<double>(9, 0.0));
    EXPECT_EQ(r.moment, std::vector<double>(9, 0.0));
    for (double p : r.soil_p) EXPECT_EQ(p, 1.0e4 * 0.01);
    EXPECT_EQ(r.max_dy, 0.0);
    EXPECT_EQ(r.info.at("max_dy_min"), Value(0.0));
    EXPECT_EQ(r.info.at("max_dy_min_semua"), Value(0.0));
}

TEST(TimoshenkoSolve, HeadConditionsAndResultLayout) {
    struct Scenario {
        HeadBC bc;
        bool y_fixed, slope_fixed;
    } cases[] = {{{1, 50.0, 20.0}, false, false}, {{2, 50.0, 0.002}, false, true},
                 {{3, 50.0, 1.0e4}, false, false}, {{4, 0.004, 20.0}, true, false},
                 {{5, 0.004, -0.001}, true, true}};
    for (const Scenario& k : cases) {
        SolveArgs a = make_pile(12, 6.0, EI_, test::softening(2.0e4, 200.0), k.bc);
        a.shear_flex = std::vector<double>(13, BETA);
        const SolveResult r = solve_pile(a);
        ASSERT_TRUE(r.converged) << k.bc.kind;
        EXPECT_GE(r.iterations, 6);
        if (k.y_fixed) {
            EXPECT_EQ(r.y[0], k.bc.v1) << k.bc.kind;
        }
        if (k.slope_fixed) {
            EXPECT_EQ(r.slope[0], k.bc.v2) << k.bc.kind;
        }
        EXPECT_EQ(r.shear[12], 0.0);
        EXPECT_EQ(r.moment[11], 0.0);
        EXPECT_EQ(r.info.keys(),
                  (std::vector<std::string>{"N", "length", "R", "R_matriks", "accel_n", "accel_last_it",
                                            "max_dy_previous", "max_dy_min", "convergence_tol", "deflection_limit",
                                            "max_iter", "iter_akhir", "max_dy_min_semua", "singular_node",
                                            "singular_pivot", "geser_jalur", "Phi", "w_sisi"}));
        EXPECT_EQ(r.info.at("Phi"), Value((12.0 * BETA) / (0.5 * 0.5)));
        EXPECT_TRUE(r.info.at("w_sisi").is_none());
        EXPECT_LE(r.info.at("iter_akhir").as_list().size(), 5u);
    }
}

TEST(TimoshenkoSolve, SideResistanceEntersEveryIteration) {
    SolveArgs a = make_pile(12, 6.0, EI_, linear_curve(2.0e4), {BC_SHEAR_MOMENT, 80.0, 0.0});
    a.shear_flex = std::vector<double>(13, BETA);
    const SolveResult ordinary = solve_pile(a);
    a.side_resist = std::vector<double>(13, 0.0);
    const SolveResult zero_case = solve_pile(a);
    EXPECT_TRUE(same_bits(ordinary.y, zero_case.y));
    ASSERT_TRUE(zero_case.info.at("w_sisi").is_list());
    a.side_resist = std::vector<double>(13, 40.0);
    const SolveResult side = solve_pile(a);
    ASSERT_TRUE(side.converged);
    EXPECT_LT(std::fabs(side.y[0]), std::fabs(ordinary.y[0]));
    const List& w = side.info.at("w_sisi").as_list();
    ASSERT_EQ(w.size(), 13u);
    EXPECT_EQ(w[0].to_double(), 0.0);
    EXPECT_LT(w[1].to_double(), 0.0);  // the upper node of the first pair is pushed back
}

TEST(TimoshenkoSolve, CallbackErrorsPassThrough) {
    SolveArgs a = make_pile(8, 4.0, EI_, linear_curve(1.0e4));
    a.shear_flex = std::vector<double>(9, BETA);
    a.iter_cb = [](std::int64_t, double, double, std::int64_t, const std::vector<double>&) {
        throw Cancelled(CANCEL_MESSAGE);
    };
    EXPECT_THROW(solve_pile(a), Cancelled);
}

// Outer layer: the finite-difference solve with springs shifted by the shear
// part, which is integrated from the solved shear.
TEST(ShearOuterLayer, NoFlexibilityIsThePlainSolve) {
    SolveArgs a = make_pile(20, 8.0, EI_, test::softening(2.0e4, 200.0), {BC_SHEAR_MOMENT, 100.0, 30.0});
    const SolveResult ordinary = solve_pile(a);
    a.shear_flex = std::vector<double>(21, 0.0);
    const SolveResult r = solve_pile(a);
    EXPECT_EQ(r.info.at("geser_jalur"), Value("lapisan_luar"));
    EXPECT_TRUE(same_bits(r.y, ordinary.y));
    EXPECT_TRUE(same_bits(r.shear, ordinary.shear));
    for (const Value& v : r.info.at("y_geser").as_list()) EXPECT_EQ(v.to_double(), 0.0);
}

TEST(ShearOuterLayer, ShearPartIsTheIntegralOfTheSolvedShear) {
    for (int kind : {BC_SHEAR_MOMENT, BC_DEFL_SLOPE}) {
        SolveArgs a = make_pile(20, 8.0, EI_, test::softening(2.0e4, 200.0),
                            kind == BC_SHEAR_MOMENT ? HeadBC{1, 100.0, 0.0} : HeadBC{5, 0.005, 0.0});
        const SolveResult ordinary = solve_pile(a);
        std::vector<double> beta(21, BETA);
        beta[20] = 0.0;  // one node without: the element solve declines
        a.shear_flex = beta;
        const SolveResult r = solve_pile(a);
        ASSERT_TRUE(r.converged) << kind;
        ASSERT_EQ(r.info.at("geser_jalur"), Value("lapisan_luar"));
        std::vector<double> ys;
        for (const Value& v : r.info.at("y_geser").as_list()) ys.push_back(v.to_double());
        ASSERT_EQ(ys.size(), 21u);
        EXPECT_EQ(ys[20], 0.0);
        double s = 0.0;
        for (std::size_t m = 20; m-- > 0;) {
            s += 0.5 * (r.shear[m] * beta[m] / EI_ + r.shear[m + 1] * beta[m + 1] / EI_) * r.h;
            EXPECT_NEAR(ys[m], s, 1e-10) << kind << " " << m;
        }
        EXPECT_GT(ys[0], 0.0);
        if (kind == BC_DEFL_SLOPE) {
            EXPECT_NEAR(r.y[0], 0.005 + ys[0], 1e-12);  // the bending part as the band solve gives it
        } else {
            EXPECT_GT(r.y[0], ordinary.y[0]);
        }
    }
}

TEST(ShearOuterLayer, AbortInTheFirstPassKeepsBothKeys) {
    // A free pile without soil stops at once; the outer layer adds nothing.
    SolveArgs a = make_pile(10, 5.0, 1000.0, linear_curve(0.0), {1, 10.0, 0.0});
    std::vector<double> beta(11, 0.01);
    beta[3] = 0.0;
    a.shear_flex = beta;
    const SolveResult r = solve_pile(a);
    EXPECT_EQ(r.abort_reason, "singular");
    EXPECT_EQ(r.y, std::vector<double>(11, 0.0));
    EXPECT_EQ(r.info.at("geser_jalur"), Value("lapisan_luar"));
    EXPECT_EQ(r.info.at("y_geser").as_list().size(), 11u);
}

// The outer layer around a soil-free cantilever at 500 increments (the tip
// shear makes the element solve decline): every inner solve has no soil
// spring, so the zero-soil pivot test judges its system before each solve.
// The system is sound; the layer converges on its second pass (without soil
// the shifted springs change nothing), its bending part is the plain solve's
// and its shear part the trapezoid integral of the solved shear.
TEST(ShearOuterLayer, SoilFreeCantileverAt500IncrementsSolves) {
    const std::int64_t N = 500;
    const double L = 8.0, F = 50.0;
    SolveArgs a = cantilever(N, L, F, false);
    a.shear_flex = std::vector<double>(N + 1, BETA);
    const SolveResult r = solve_pile(a);
    ASSERT_TRUE(r.converged) << r.abort_reason;
    EXPECT_EQ(r.abort_reason, "");
    ASSERT_EQ(r.info.at("geser_jalur"), Value("lapisan_luar"));
    a.shear_flex.reset();
    const SolveResult ordinary = solve_pile(a);
    ASSERT_TRUE(ordinary.converged) << ordinary.abort_reason;
    std::vector<double> ys;
    for (const Value& v : r.info.at("y_geser").as_list()) ys.push_back(v.to_double());
    ASSERT_EQ(ys.size(), static_cast<std::size_t>(N + 1));
    EXPECT_EQ(ys[N], 0.0);
    double s = 0.0;
    for (std::int64_t m = N; m-- > 0;) {
        s += 0.5 * (r.shear[m] * BETA / EI_ + r.shear[m + 1] * BETA / EI_) * r.h;
        EXPECT_NEAR(ys[m], s, 1e-12) << m;
    }
    // The solved shear is the tip force along the whole pile, so the shear
    // part grows linearly from the tip, F beta (L - z) / EI in size; the
    // shear comes from third differences of a solve whose condition grows as
    // N^4, which leaves about 3e-6 of it.
    for (std::int64_t m = 0; m <= N; ++m)
        EXPECT_NEAR(std::fabs(ys[m]), F * BETA * (L - r.depth[m]) / EI_, 1e-5 * F * BETA * L / EI_) << m;
    for (std::int64_t m = 0; m <= N; ++m) EXPECT_TRUE(same_bits(r.y[m], ordinary.y[m] + ys[m])) << m;
    // The bending part is the cantilever's, within the head rotation
    // F h^2 / (6 EI) of the central head slope and that rounding.
    const double h = L / static_cast<double>(N);
    const double endpoint = F * L * L * L / (3.0 * EI_);
    for (std::int64_t m = 0; m <= N; ++m) {
        const double z = ordinary.depth[m];
        const double y = F / (6.0 * EI_) * (3.0 * L * z * z - z * z * z) + F * h * h / (6.0 * EI_) * z;
        EXPECT_NEAR(ordinary.y[m], y, 1e-5 * endpoint) << z;
    }
}

// The element solve tests a converged state above the deflection limit for
// a zero pivot. A stiff soil-free cantilever at 500 increments: the head
// rows fixed to 1 and the element rows of order 12 EI / h^3 lie sixteen
// orders apart, and only the row-equilibrated test finds the system sound.
TEST(TimoshenkoSolve, StiffCantileverAboveTheLimitAt500IncrementsConverges) {
    const std::int64_t N = 500;
    const double L = 6.0, EI = 1.0e9, F = 1.0e5;
    SolveArgs a = make_pile(N, L, EI, linear_curve(0.0), {BC_DEFL_SLOPE, 0.0, 0.0});
    a.shear_flex = std::vector<double>(N + 1, 0.01);
    a.conc_loads = std::vector<ConcLoad>{{N, 2.0 * F, 0.0, std::nullopt}};
    const SolveResult free_head = solve_pile(a);
    ASSERT_TRUE(free_head.converged) << free_head.abort_reason;
    ASSERT_EQ(free_head.info.at("geser_jalur"), Value("fem_timoshenko"));
    const double endpoint = F * L * L * L / (3.0 * EI) + F * L * 0.01 / EI;
    EXPECT_NEAR(free_head.y[N], endpoint, 1e-9 * endpoint);
    a.max_deflection = 0.5 * free_head.y[N];  // the head stays at zero: only the converged state is judged
    const SolveResult r = solve_pile(a);
    EXPECT_TRUE(r.converged) << r.abort_reason;
    EXPECT_EQ(r.abort_reason, "");
    EXPECT_TRUE(same_bits(r.y, free_head.y));
    EXPECT_TRUE(same_bits(r.moment, free_head.moment));
}

// The soil movement of the equivalent force is shifted with the soil
// movement: given equal to it, the run is the run without it.
TEST(ShearOuterLayer, BothSoilMovementsAreShifted) {
    SolveArgs a = make_pile(20, 8.0, EI_, test::softening(2.0e4, 200.0), {BC_SHEAR_MOMENT, 60.0, 0.0});
    std::vector<double> beta(21, BETA), sm(21);
    beta[0] = 0.0;
    for (int m = 0; m <= 20; ++m) sm[m] = 0.004 * (1.0 - m / 20.0);
    a.shear_flex = beta;
    a.soil_move = sm;
    const SolveResult move_only = solve_pile(a);
    a.soil_move_force = sm;
    const SolveResult with_force = solve_pile(a);
    ASSERT_TRUE(move_only.converged);
    EXPECT_TRUE(same_bits(move_only.y, with_force.y));
    EXPECT_TRUE(same_bits(move_only.shear, with_force.shear));
    EXPECT_EQ(move_only.info.at("y_geser"), with_force.info.at("y_geser"));
}

// A couple at an interior node is two opposite forces M / (2h) at the nodes
// above and below: on a cantilever fixed at the head the head carries the
// couple and no shear.
TEST(TimoshenkoSolve, CoupleOnACantilever) {
    const std::int64_t N = 20;
    const double Mc = 40.0;
    SolveArgs a = make_pile(N, 4.0, EI_, linear_curve(0.0), {BC_DEFL_SLOPE, 0.0, 0.0});
    a.shear_flex = std::vector<double>(N + 1, BETA);
    a.conc_loads = std::vector<ConcLoad>{{10, 0.0, Mc, std::nullopt}};
    const SolveResult r = solve_pile(a);
    ASSERT_TRUE(r.converged);
    EXPECT_NEAR(std::fabs(r.moment[0]), Mc, 1e-9 * Mc);
    EXPECT_NEAR(r.shear[0], 0.0, 1e-9 * Mc);
    // Below the couple the pile is unloaded and straight.
    for (std::int64_t m = 12; m < N - 1; ++m) EXPECT_NEAR(r.moment[m], 0.0, 1e-9 * Mc) << m;
}

TEST(ShearOuterLayer, MismatchedFlexibilityIsRefused) {
    SolveArgs a = make_pile(10, 5.0, EI_, linear_curve(1.0e4));
    a.shear_flex = std::vector<double>(7, 0.01);
    EXPECT_THROW(solve_pile(a), ValueError);
}


TEST(TimoshenkoSolve, ShortPerNodeOptionsAreRefused) {
    SolveArgs a = make_pile(8, 4.0, EI_, linear_curve(1.0e4));
    a.shear_flex = std::vector<double>(9, BETA);
    a.side_resist = std::vector<double>(5, 10.0);
    EXPECT_THROW(solve_pile(a), ValueError);
}


// Stop rules of the element iteration on a linear pile, whose deflection no
// longer changes after the first pass: with a zero tolerance it never
// converges.
TEST(TimoshenkoSolve, StopRules) {
    SolveArgs a = make_pile(8, 4.0, EI_, linear_curve(1.0e4));
    a.shear_flex = std::vector<double>(9, BETA);
    a.tol = 0.0;
    {
        // The change is 0 from pass 2 on, the best pass is 2: the window of
        // 200 passes ends the run in pass 202.
        const SolveResult r = solve_pile(a);
        EXPECT_EQ(r.iterations, 202);
        EXPECT_FALSE(r.converged);
        EXPECT_EQ(r.abort_reason, "");
        SolveArgs b = a;
        b.stagnation_brake = false;
        b.max_iter = 250;
        EXPECT_EQ(solve_pile(b).iterations, 250);
    }
    {
        // The head deflection limit is judged from pass 11 on.
        SolveArgs b = a;
        b.max_deflection = 1e-9;
        const SolveResult r = solve_pile(b);
        EXPECT_EQ(r.iterations, 11);
        EXPECT_EQ(r.abort_reason, "excessive_deflection");
        EXPECT_FALSE(r.converged);
    }
    {
        // A converged state above the limit whose matrix is sound is accepted.
        SolveArgs b = a;
        b.tol = 2.54e-7;
        b.max_deflection = 1e-9;
        const SolveResult r = solve_pile(b);
        EXPECT_TRUE(r.converged);
        EXPECT_EQ(r.iterations, 6);
    }
}

}  // namespace
}  // namespace kelvara::core::solver
