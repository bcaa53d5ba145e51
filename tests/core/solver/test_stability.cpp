// The stability verdict on a solved state against the critical loads of
// its own finite-difference system, found by following the sign of the
// determinant from zero axial load (tests/support/critical_load.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/solver/stability.h"
#include "core/solver/timoshenko.h"
#include "core/solver/timoshenko_band.h"
#include "helpers.h"
#include "support/critical_load.h"

namespace kelvara::core::solver {
namespace {

using kelvara::test::PlainSystem;

// A pile of 40 elements on springs of modulus k; EI at the tip node set
// apart where `tip_ei` is given, so that the tip shear row's own EI
// breaks the system's symmetry.
PlainSystem pile(int kind, double v2, double tip_ei = 0.0) {
    PlainSystem s;
    s.N = 40;
    s.h = 0.25;
    s.kind = kind;
    s.v2 = v2;
    s.R.assign(41, 2.0e5);
    s.Es.assign(41, 1.2e3);
    if (tip_ei > 0.0) s.R.back() = tip_ei;
    // Softer ground near the head, as over most piles.
    for (int i = 0; i < 8; ++i) s.Es[static_cast<std::size_t>(i)] = 150.0 * i;
    return s;
}

struct Head {
    std::string name;
    int kind;
    double v2;
    double tip_ei;
};

const std::vector<Head> HEADS = {
    {"free head", BC_SHEAR_MOMENT, 0.0, 0.0},
    {"fixed head", BC_SHEAR_SLOPE, 0.0, 0.0},
    {"rotational spring", BC_SHEAR_ROTSTIFF, 3.0e4, 0.0},
    {"deflection and moment", BC_DEFL_MOMENT, 0.0, 0.0},
    {"deflection and slope", BC_DEFL_SLOPE, 0.0, 0.0},
    {"free head, stiffer tip", BC_SHEAR_MOMENT, 0.0, 2.6e5},
    {"fixed head, softer tip", BC_SHEAR_SLOPE, 0.0, 1.1e5},
};

TEST(AxialStability, TheVerdictTurnsAtTheSystemsOwnLowestCriticalLoad) {
    for (const Head& head : HEADS) {
        const PlainSystem s = pile(head.kind, head.v2, head.tip_ei);
        const std::vector<double> pc = kelvara::test::critical_loads(s, 2.0e5, 2000);
        ASSERT_GE(pc.size(), 2u) << head.name;
        const double p1 = pc[0];
        for (const double f : {0.0001, 0.5, 0.95, 0.999999}) {
            const AxialStability v = detail::fd_stability(s.band_at(f * p1), s.N, s.h, head.kind, f * p1, false);
            EXPECT_FALSE(v.past_critical) << head.name << " at " << f;
            EXPECT_FALSE(v.critical_axial) << head.name << " at " << f;
        }
        // Just past the first, and past the second, where the determinant
        // has its sign at zero load again.
        for (const double P : {p1 * 1.000001, 0.5 * (p1 + pc[1]), 0.5 * (pc[1] + (pc.size() > 2 ? pc[2] : 2.0 * pc[1]))}) {
            const AxialStability v = detail::fd_stability(s.band_at(P), s.N, s.h, head.kind, P, false);
            EXPECT_TRUE(v.past_critical) << head.name << " at " << P << " of " << p1;
            ASSERT_TRUE(v.critical_axial) << head.name;
            EXPECT_NEAR(*v.critical_axial, p1, 1e-7 * p1) << head.name << " at " << P;
        }
    }
}

TEST(AxialStability, AskedForItTheCriticalLoadIsFoundAboveTheLoad) {
    for (const Head& head : HEADS) {
        const PlainSystem s = pile(head.kind, head.v2, head.tip_ei);
        const double p1 = *kelvara::test::critical_load(s, 2.0e5, 2000);
        const AxialStability v = detail::fd_stability(s.band_at(0.2 * p1), s.N, s.h, head.kind, 0.2 * p1, true);
        EXPECT_FALSE(v.past_critical) << head.name;
        ASSERT_TRUE(v.critical_axial) << head.name;
        EXPECT_NEAR(*v.critical_axial, p1, 1e-7 * p1) << head.name;
    }
}

TEST(AxialStability, NoVerdictWithoutAnAxialLoadOrWithoutStiffnessAtZeroLoad) {
    const PlainSystem s = pile(BC_SHEAR_MOMENT, 0.0);
    for (const double P : {0.0, -5.0e4})
        EXPECT_FALSE(detail::fd_stability(s.band_at(P), s.N, s.h, s.kind, P, true).critical_axial) << P;
    // No soil under a free head: no stiffness to lose.
    PlainSystem bare = s;
    bare.Es.assign(bare.Es.size(), 0.0);
    const AxialStability v = detail::fd_stability(bare.band_at(1.0e4), bare.N, bare.h, bare.kind, 1.0e4, true);
    EXPECT_FALSE(v.past_critical);
    EXPECT_FALSE(v.critical_axial);
}

// A band holding a NaN or an infinity, anywhere in its storage, gives no
// verdict; one whose entries are finite however large (the largest double
// among them, in the fill-in rows the test also reads) keeps its own.
TEST(AxialStability, ANonFiniteEntryAnywhereInTheBandGivesNoVerdict) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const PlainSystem s = pile(BC_SHEAR_MOMENT, 0.0);
    const double p1 = *kelvara::test::critical_load(s, 2.0e5, 2000);
    const std::vector<double> past = s.band_at(1.1 * p1);
    ASSERT_TRUE(detail::fd_stability(past, s.N, s.h, s.kind, 1.1 * p1, false).past_critical);
    for (const std::size_t at : {std::size_t{0}, past.size() / 2 + 3, past.size() - 1})
        for (const double bad : {std::numeric_limits<double>::quiet_NaN(), inf, -inf}) {
            std::vector<double> band = past;
            band[at] = bad;
            const AxialStability v = detail::fd_stability(band, s.N, s.h, s.kind, 1.1 * p1, false);
            EXPECT_FALSE(v.past_critical) << bad << " at " << at;
            EXPECT_FALSE(v.critical_axial) << bad << " at " << at;
        }
    std::vector<double> large = past;
    large[0] = std::numeric_limits<double>::max();  // band row 0: fill-in space, never an entry
    large[1] = -std::numeric_limits<double>::max();
    EXPECT_TRUE(detail::fd_stability(large, s.N, s.h, s.kind, 1.1 * p1, false).past_critical);
}

// The reduced stiffness keeps the interior stencil and, with its EI alike
// at every node, is symmetric once the head node's row takes the half
// weight of its end element.
TEST(AxialStability, TheReducedStiffnessOfAUniformPile) {
    PlainSystem s = pile(BC_SHEAR_SLOPE, 0.0);
    s.Es.assign(s.Es.size(), 1.2e3);
    const std::vector<double> ab = s.band_at(3.0e4);
    const std::optional<detail::BandMatrix> K = detail::reduce_fd_band(ab.data(), s.N, s.kind);
    ASSERT_TRUE(K);
    EXPECT_EQ(K->n, s.N + 1);
    const double h2 = s.h * s.h;
    EXPECT_DOUBLE_EQ(K->at(20, 20), 6.0 * 2.0e5 - 2.0 * 3.0e4 * h2 + 1.2e3 * h2 * h2);
    EXPECT_DOUBLE_EQ(K->at(20, 19), -4.0 * 2.0e5 + 3.0e4 * h2);
    EXPECT_DOUBLE_EQ(K->at(20, 22), 2.0e5);
    const std::int64_t last = K->n - 1;
    for (std::int64_t i = 1; i < last; ++i)
        for (std::int64_t j = std::max<std::int64_t>(1, i - 2); j < i; ++j)
            EXPECT_NEAR(K->at(i, j), K->at(j, i), 1e-9 * 2.0e5) << i << " " << j;
    for (std::int64_t j = 1; j <= 2; ++j) {
        EXPECT_NEAR(K->at(0, j), 2.0 * K->at(j, 0), 1e-9 * 2.0e5) << j;
        EXPECT_NEAR(K->at(last, last - j), 2.0 * K->at(last - j, last), 1e-9 * 2.0e5) << j;
    }
}

// Linear springs: the secant iteration converges past the critical load
// as well as below it, and the solve says which side it stands on.
TEST(AxialStability, ASolveReportsAStatePastItsCriticalLoad) {
    const double k = 400.0, EI = 5.0e4, L = 12.0;
    std::vector<pycurves::PyCurve> curves;
    for (int i = 0; i <= 60; ++i) curves.push_back(test::linear_curve(k));
    SolveArgs a;
    a.EI.assign(61, EI);
    a.b.assign(61, 0.5);
    a.curves = curves;
    a.length = L;
    a.head_bc = {BC_SHEAR_MOMENT, 10.0, 0.0};
    a.tol = 1e-9;
    a.max_iter = 100;
    a.Px = 0.0;
    PlainSystem s = PlainSystem::of(solve_pile(a), BC_SHEAR_MOMENT, 0.0);
    const double pc = *kelvara::test::critical_load(s, 2.0e4, 400);
    for (const double f : {0.5, 0.99, 1.01, 1.5}) {
        a.Px = f * pc;
        const SolveResult r = solve_pile(a);
        ASSERT_TRUE(r.converged) << f;
        EXPECT_EQ(r.diagnostics.past_critical, f > 1.0) << f;
        EXPECT_EQ(r.diagnostics.critical_axial.has_value(), f > 1.0) << f;
        if (f > 1.0) {
            EXPECT_NEAR(*r.diagnostics.critical_axial, pc, 1e-7 * pc);
        }
    }
}

// The Timoshenko element solve judges its own system: the element
// stiffness less the geometric one, the springs on the deflections, the
// head's slope fixed.
TEST(AxialStability, TheElementSolveOfAShearFlexiblePileToo) {
    const double k = 400.0, EI = 5.0e4, L = 12.0, beta = 2.0e-3;
    const std::size_t N = 60;
    const double h = L / static_cast<double>(N);
    std::vector<pycurves::PyCurve> curves;
    for (std::size_t i = 0; i <= N; ++i) curves.push_back(test::linear_curve(k));
    SolveArgs a;
    a.EI.assign(N + 1, EI);
    a.b.assign(N + 1, 0.5);
    a.curves = curves;
    a.length = L;
    a.head_bc = {BC_SHEAR_SLOPE, 10.0, 0.0};
    a.tol = 1e-9;
    a.max_iter = 100;
    a.shear_flex = std::vector<double>(N + 1, beta);
    auto system_at = [&](double P) {
        std::vector<detail::Block4> blocks =
            detail::timoshenko_element_k(a.EI, h, {(12.0 * beta) / (h * h)});
        const std::vector<detail::Block4> kg = detail::element_kg(h, N);
        for (std::size_t m = 0; m < N; ++m)
            for (std::size_t q = 0; q < 16; ++q) blocks[m][q] -= P * kg[m][q];
        DenseMatrix ab = detail::assemble_fem_band(blocks);
        for (std::size_t i = 0; i <= N; ++i)
            ab(3, 2 * i) += k * h * (i == 0 ? FEM_HEAD_TRIB.get() : i == N ? 0.5 : 1.0);
        std::vector<double> F(ab.cols, 0.0);
        detail::fix_band_dof(ab, F, 1, 0.0);
        return detail::band_to_full(ab, FEM_KL, FEM_KU);
    };
    const int s0 = kelvara::test::determinant_sign(system_at(0.0));
    double lo = 0.0, hi = 0.0;
    for (int step = 1; step <= 400 && hi == 0.0; ++step) {
        const double P = 20.0 * step;
        (kelvara::test::determinant_sign(system_at(P)) == s0 ? lo : hi) = P;
    }
    ASSERT_GT(hi, 0.0);
    for (int i = 0; i < 80; ++i) {
        const double m = 0.5 * (lo + hi);
        (kelvara::test::determinant_sign(system_at(m)) == s0 ? lo : hi) = m;
    }
    const double pc = 0.5 * (lo + hi);
    for (const double f : {0.9, 0.999, 1.001, 1.1}) {
        a.Px = f * pc;
        const SolveResult r = solve_pile(a);
        ASSERT_EQ(r.info.get("geser_jalur")->as_text(), "fem_timoshenko");
        ASSERT_TRUE(r.converged) << f;
        EXPECT_EQ(r.diagnostics.past_critical, f > 1.0) << f;
        EXPECT_EQ(r.diagnostics.critical_axial.has_value(), f > 1.0) << f;
        if (f > 1.0) {
            EXPECT_NEAR(*r.diagnostics.critical_axial, pc, 1e-7 * pc) << f;
        }
    }
}

// A pile whose springs are not positive even without an axial load (a
// reach of soil given a negative modulus) has a stiffness the test cannot
// read: it answers "not judged", never "stable" nor "past critical", on
// both paths; the ordinary pile is judged at every load.
TEST(AxialStability, AStiffnessNotDefiniteWithoutTheAxialLoadIsNotJudged) {
    for (const Head& head : HEADS) {
        PlainSystem s = pile(head.kind, head.v2, head.tip_ei);
        for (const double P : {1.0, 1.0e3, 1.0e5})
            EXPECT_TRUE(detail::fd_stability(s.band_at(P), s.N, s.h, head.kind, P, true).judged) << head.name;
        for (std::size_t i = 10; i < 30; ++i) s.Es[i] = -4.0e4;
        const std::vector<double> at_rest = s.band_at(0.0);
        const std::optional<detail::BandMatrix> K0 = detail::reduce_fd_band(at_rest.data(), s.N, head.kind);
        ASSERT_TRUE(K0) << head.name;
        ASSERT_GT(detail::nonpositive_pivots(*K0), 0) << head.name << ": the fixture is meant to be indefinite at rest";
        for (const bool seek : {false, true})
            for (const double P : {1.0, 1.0e3, 1.0e5}) {
                const AxialStability v = detail::fd_stability(s.band_at(P), s.N, s.h, head.kind, P, seek);
                EXPECT_FALSE(v.judged) << head.name << " at " << P;
                EXPECT_FALSE(v.past_critical) << head.name << " at " << P;
                EXPECT_FALSE(v.critical_axial) << head.name << " at " << P;
            }
        // Without an axial load there is nothing to judge.
        EXPECT_TRUE(detail::fd_stability(s.band_at(0.0), s.N, s.h, head.kind, 0.0, false).judged) << head.name;
    }
}

// The same matrix held with one more, empty diagonal on either side
// (width 3), eliminated the general way.
detail::BandMatrix widened(const detail::BandMatrix& K) {
    detail::BandMatrix W(K.n, 3);
    for (std::int64_t i = 0; i < K.n; ++i)
        for (std::int64_t j = std::max<std::int64_t>(0, i - 2); j <= std::min<std::int64_t>(K.n - 1, i + 2); ++j)
            W.at(i, j) = K.at(i, j);
    return W;
}

// The pivots of a five-diagonal matrix, the reduced stiffness, are counted
// as the general elimination counts them: every size up to the ends'
// overlap, exact zero pivots and zero multipliers, and the reduced
// stiffness of each head on both sides of its lowest critical load.
TEST(AxialStability, FiveDiagonalPivotsCountAsInTheGeneralElimination) {
    std::vector<detail::BandMatrix> cases;
    std::uint64_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(static_cast<std::int64_t>(seed >> 40) % 2001 - 1000) / 250.0;
    };
    for (std::int64_t n = 1; n <= 9; ++n)
        for (int variant = 0; variant < 6; ++variant) {
            detail::BandMatrix K(n, 2);
            for (std::int64_t i = 0; i < n; ++i)
                for (std::int64_t j = std::max<std::int64_t>(0, i - 2); j <= std::min<std::int64_t>(n - 1, i + 2); ++j)
                    K.at(i, j) = (variant == 1 && (i + j) % 3 == 0) ? 0.0 : next() + (i == j ? 2.0 * variant : 0.0);
            if (variant == 2) K.at(0, 0) = 0.0;                    // a zero pivot at once
            if (variant == 3 && n > 2) K.at(2, 0) = K.at(1, 0) = 0.0;  // zero multipliers
            cases.push_back(K);
        }
    for (const Head& head : HEADS) {
        const PlainSystem s = pile(head.kind, head.v2, head.tip_ei);
        const double p1 = *kelvara::test::critical_load(s, 2.0e5, 2000);
        for (const double f : {0.0, 0.5, 0.999, 1.001, 2.5}) {
            const std::vector<double> ab = s.band_at(f * p1);
            cases.push_back(*detail::reduce_fd_band(ab.data(), s.N, head.kind));
        }
    }
    std::int64_t indefinite = 0;
    for (const detail::BandMatrix& K : cases) {
        const std::int64_t count = detail::nonpositive_pivots(K);
        EXPECT_EQ(count, detail::nonpositive_pivots(widened(K))) << "size " << K.n;
        indefinite += count > 0 ? 1 : 0;
    }
    // Both verdicts are among the cases.
    EXPECT_GT(indefinite, 0);
    EXPECT_LT(indefinite, static_cast<std::int64_t>(cases.size()));
}

}  // namespace
}  // namespace kelvara::core::solver
