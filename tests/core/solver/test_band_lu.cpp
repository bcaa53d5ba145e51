#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/solver/band_lu.h"
#include "core/solver/lapack.h"
#include "core/solver/switches.h"

namespace kelvara::core::solver {
namespace {

// One system of the table: its band (fill-in rows included) and right-hand
// side as the solve receives them.
struct BandSystem {
    std::string label;
    int M = 0;
    std::vector<double> ab, rhs;
};

// What a factorisation leaves: the band, the pivots, the right-hand side
// (the solution when no pivot was zero) and INFO.
struct Outcome {
    std::vector<double> ab, x;
    std::vector<int> ipiv;
    int info = 0;
};

Outcome by_library(const BandSystem& s) {
    Outcome o{s.ab, s.rhs, std::vector<int>(static_cast<std::size_t>(s.M) + 1, 0), 0};
    const int n = s.M, kl = KL, ku = KU, nrhs = 1, ldab = LDAB, ldb = std::max(1, s.M);
    dgbsv_(&n, &kl, &ku, &nrhs, o.ab.data(), &ldab, o.ipiv.data(), o.x.data(), &ldb, &o.info);
    return o;
}

Outcome by_band_lu(const BandSystem& s) {
    Outcome o{s.ab, s.rhs, std::vector<int>(static_cast<std::size_t>(s.M) + 1, 0), 0};
    o.info = detail::band_lu_solve(s.M, o.ab.data(), o.ipiv.data(), o.x.data());
    return o;
}

// Draws of the entries: their kind decides which paths of the elimination
// a system takes (pivoting, skipped zero entries, signed zeros, overflow).
enum class Draw { dominant, pivoting, sparse_signed_zeros, huge, tiny_pivots, signed_zero_rhs };

double drawn_entry(std::mt19937_64& g, Draw d, bool diagonal) {
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    const double v = u(g);
    switch (d) {
        case Draw::dominant: return diagonal ? 40.0 + v : v;
        case Draw::pivoting: return diagonal ? 1e-3 * v : 10.0 * v;
        case Draw::sparse_signed_zeros: {
            const int pick = static_cast<int>(g() % 4);
            return pick == 0 ? 0.0 : pick == 1 ? -0.0 : v;
        }
        case Draw::huge: return 1e305 * v;
        case Draw::tiny_pivots: return diagonal ? 1e-310 * v : v;
        case Draw::signed_zero_rhs: return diagonal ? 1e-3 * v : 10.0 * v;
    }
    return v;
}

BandSystem drawn(int M, Draw d, std::uint64_t seed, bool junk_in_fill_in) {
    std::mt19937_64 g(seed);
    BandSystem s{"M = " + std::to_string(M) + ", draw " + std::to_string(static_cast<int>(d)) + ", seed " +
                     std::to_string(seed) + (junk_in_fill_in ? ", fill-in rows not cleared" : ""),
                 M, std::vector<double>(static_cast<std::size_t>(M) * LDAB, 0.0),
                 std::vector<double>(static_cast<std::size_t>(M), 0.0)};
    for (int j = 0; j < M; ++j)
        for (int i = std::max(0, j - KU); i < std::min(M, j + KL + 1); ++i)
            s.ab[static_cast<std::size_t>(j) * LDAB + KD + i - j] = drawn_entry(g, d, i == j);
    if (junk_in_fill_in)
        for (int j = 0; j < M; ++j)
            for (int r = 0; r < KL; ++r) s.ab[static_cast<std::size_t>(j) * LDAB + r] = 7.0 + r + j;
    for (double& b : s.rhs) {
        if (d == Draw::huge) {
            b = 1e300 * drawn_entry(g, Draw::dominant, false);
        } else if (d == Draw::signed_zero_rhs) {
            // Mostly zeros of either sign: the substitutions skip a zero
            // entry rather than add its products, which would turn -0 to +0.
            b = g() % 8 == 0 ? drawn_entry(g, Draw::dominant, false) : (g() % 2 == 0 ? 0.0 : -0.0);
        } else {
            b = drawn_entry(g, d, false);
        }
    }
    return s;
}

// A system whose column k is zero from its diagonal down, so that its
// pivot is exactly zero after the columns before it.
BandSystem with_zero_column(int M, int k) {
    BandSystem s = drawn(M, Draw::dominant, 17 + static_cast<std::uint64_t>(k), false);
    for (int i = k; i < std::min(M, k + KL + 1); ++i) s.ab[static_cast<std::size_t>(k) * LDAB + KD + i - k] = 0.0;
    s.label = "M = " + std::to_string(M) + ", zero pivot in column " + std::to_string(k);
    return s;
}

std::vector<BandSystem> band_lu_table() {
    std::vector<BandSystem> t;
    for (const Draw d : {Draw::dominant, Draw::pivoting, Draw::sparse_signed_zeros, Draw::huge, Draw::tiny_pivots,
                         Draw::signed_zero_rhs})
        for (const int M : {0, 1, 2, 3, 4, 5, 6, 8, 9, 12, 13, 17, 105, 505})
            for (std::uint64_t seed = 1; seed <= 4; ++seed) t.push_back(drawn(M, d, seed, seed == 4));
    for (const int M : {1, 5, 9, 30})
        for (int k = 0; k < M; k += std::max(1, M / 5)) t.push_back(with_zero_column(M, k));
    return t;
}

void expect_same_bits(const std::vector<double>& a, const std::vector<double>& b, const std::string& what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(std::bit_cast<std::uint64_t>(a[i]), std::bit_cast<std::uint64_t>(b[i])) << what << ", entry " << i;
}

// The factors, pivots, solution and verdict are those of the reference
// library's dgbsv to the bit, on systems that pivot, skip zero entries,
// carry signed zeros, overflow into infinities and NaNs, have pivots too
// small for their reciprocal, or meet an exact zero pivot.
TEST(BandLu, MatchesTheLibrarySolveBitForBit) {
    int singular = 0, overflowed = 0;
    for (const BandSystem& s : band_lu_table()) {
        const Outcome lib = by_library(s), own = by_band_lu(s);
        EXPECT_EQ(own.info, lib.info) << s.label;
        EXPECT_EQ(own.ipiv, lib.ipiv) << s.label;
        expect_same_bits(own.ab, lib.ab, s.label + ", factors");
        expect_same_bits(own.x, lib.x, s.label + ", solution");
        singular += lib.info > 0 ? 1 : 0;
        for (const double v : lib.x) overflowed += std::isfinite(v) ? 0 : 1;
    }
    // The table reaches the paths it is meant to.
    EXPECT_GT(singular, 0);
    EXPECT_GT(overflowed, 0);
}

TEST(BandLu, RefusesANegativeOrder) {
    double ab = 0.0, x = 0.0;
    int ipiv = 0;
    EXPECT_EQ(detail::band_lu_solve(-1, &ab, &ipiv, &x), -1);
}

}  // namespace
}  // namespace kelvara::core::solver
