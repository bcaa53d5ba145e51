/*
 * Checks where the entries of a matrix sit in the band array, whether the solution is right, and
 * which status or exception a bad system gives. sample_band makes a matrix with a dominant
 * diagonal and to_band packs it for solve_band, which reports a status code;
 * detail::band_solve_dense takes the dense matrix and throws instead. The caller supplies the
 * buffers for the work array, pivots and solution, and the tests reuse them from one solve to the
 * next.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/solver/band.h"
#include "core/solver/diagnostics.h"

namespace kelvara::core::solver {
namespace {

constexpr double BandNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double BAND_INF = std::numeric_limits<double>::infinity();

// A diagonally dominant nine-diagonal matrix with distinct entries.
DenseMatrix sample_band(std::size_t M) {
    DenseMatrix A(M, M);
    for (std::size_t i = 0; i < M; ++i)
        for (std::size_t j = 0; j < M; ++j) {
            // Signed, because i - j on std::size_t would wrap around above the diagonal. Off the
            // diagonal no entry exceeds 1 / 2, so the at most eight of them in a row stay far
            // below the 20 or more on it.
            const long d = static_cast<long>(i) - static_cast<long>(j);
            if (d == 0)
                A(i, j) = 20.0 + static_cast<double>(i);
            else if (d >= -4 && d <= 4)
                A(i, j) = 1.0 / (1.0 + static_cast<double>(i + 2 * j));
        }
    return A;
}

std::vector<double> multiply(const DenseMatrix& A, const std::vector<double>& x) {
    std::vector<double> r(A.rows, 0.0);
    for (std::size_t i = 0; i < A.rows; ++i)
        for (std::size_t j = 0; j < A.cols; ++j) r[i] += A(i, j) * x[j];
    return r;
}

// Band array of a dense matrix in the layout the solve hands to LAPACK.
std::vector<double> to_band(const DenseMatrix& A) {
    const int M = static_cast<int>(A.rows);
    std::vector<double> ab(static_cast<std::size_t>(M) * LDAB, 0.0);
    // Column j starts at j * LDAB and its diagonal lies KD slots further on: A(2, 0) goes to slot
    // 10 of column 0 and A(0, 4) to slot 4 of column 4. The bounds cut a column off at the first
    // and last row, and the slots left over stay zero.
    for (int j = 0; j < M; ++j)
        for (int i = std::max(0, j - KU); i < std::min(M, j + KL + 1); ++i) ab[j * LDAB + KD + i - j] = A(i, j);
    return ab;
}

TEST(BandSolve, SolvesANineDiagonalSystem) {
    const DenseMatrix A = sample_band(12);
    std::vector<double> x0(12);
    // The right-hand side is built from this known solution; the tolerance allows for rounding in
    // the product as well as in the solve.
    for (std::size_t i = 0; i < 12; ++i) x0[i] = std::sin(1.0 + static_cast<double>(i));
    const std::vector<double> x = detail::band_solve_dense(A, multiply(A, x0));
    for (std::size_t i = 0; i < 12; ++i) EXPECT_NEAR(x[i], x0[i], 1e-12);
}

TEST(BandSolve, BandPathAndDensePathGiveTheSameBits) {
    const DenseMatrix A = sample_band(9);
    std::vector<double> rhs(9);
    for (std::size_t i = 0; i < 9; ++i) rhs[i] = 0.3 * static_cast<double>(i) - 1.0;
    const std::vector<double> x = detail::band_solve_dense(A, rhs);
    const std::vector<double> ab = to_band(A);
    std::vector<double> work(ab.size()), y(9);
    std::vector<int> ipiv(9);
    ASSERT_EQ(solve_band(9, ab.data(), rhs.data(), work.data(), ipiv.data(), y.data()), BAND_OK);
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(x[i], y[i]);
    // ab is read back after the solve, so this checks both the round trip through the layout and
    // that the solve left the band alone.
    EXPECT_EQ(band_to_dense(ab), A);
}

TEST(BandSolve, LayoutOfASixColumnBand) {
    DenseMatrix A(6, 6);
    // 10 * i + j + 1 differs for each entry and is not zero, so a misplaced one shows.
    for (int i = 0; i < 6; ++i)
        for (int j = std::max(0, i - 4); j < std::min(6, i + 5); ++j) A(i, j) = 10.0 * i + j + 1.0;
    const std::vector<double> ab = to_band(A);
    // Slots 0 to 3 are the fill-in rows; slots 4 to 7 would lie above row 0 of the matrix.
    for (int r = 0; r < 8; ++r) EXPECT_EQ(ab[0 * LDAB + r], 0.0) << r;
    for (int r = 8; r <= 12; ++r) EXPECT_EQ(ab[0 * LDAB + r], A(r - 8, 0)) << r;
    for (int r = 0; r < 4; ++r) EXPECT_EQ(ab[5 * LDAB + r], 0.0) << r;
    // From A(1, 5) = 16, four rows above the diagonal, down to the diagonal A(5, 5) = 56. The
    // slots after it would lie below the last row.
    for (int r = 4; r <= 8; ++r) EXPECT_EQ(ab[5 * LDAB + r], A(r - 3, 5)) << r;
    for (int r = 9; r <= 12; ++r) EXPECT_EQ(ab[5 * LDAB + r], 0.0) << r;
}

TEST(BandSolve, FailuresAndTheirMessages) {
    DenseMatrix A = sample_band(7);
    const std::vector<double> rhs(7, 1.0);
    // Each case replaces one entry of the sample. (5, 1) is on the outermost diagonal, 5 - 1 = 4,
    // and still counts; (6, 0) is six away and lies outside the band.
    struct Scenario {
        const char* label;
        std::size_t i, j;
        double v;
        const char* message;  // nullptr: solved
    } cases[] = {
        {"NaN on a diagonal", 3, 3, BandNaN, "array must not contain infs or NaNs"},
        {"infinity in the band", 5, 1, BAND_INF, "array must not contain infs or NaNs"},
        {"NaN outside the band is never read", 6, 0, BandNaN, nullptr},
    };
    for (const Scenario& k : cases) {
        DenseMatrix B = A;
        B(k.i, k.j) = k.v;
        if (!k.message) {
            EXPECT_NO_THROW(detail::band_solve_dense(B, rhs)) << k.label;
            continue;
        }
        // Caught by hand because the text of the message is checked too. Returning without an
        // exception has to be recorded as a failure here.
        try {
            detail::band_solve_dense(B, rhs);
            ADD_FAILURE() << k.label;
        } catch (const ValueError& e) {
            EXPECT_STREQ(e.what(), k.message) << k.label;
        }
    }
    std::vector<double> nan_rhs = rhs;
    nan_rhs[2] = BandNaN;
    EXPECT_THROW(detail::band_solve_dense(A, nan_rhs), ValueError);

    DenseMatrix S = A;  // a zero row: exact zero pivot
    // Elimination subtracts zero multiples from such a row, so it stays exactly zero and the zero
    // pivot does not depend on rounding.
    for (std::size_t j = 0; j < 7; ++j) S(4, j) = 0.0;
    try {
        detail::band_solve_dense(S, rhs);
        ADD_FAILURE();
    } catch (const LinAlgError& e) {
        EXPECT_STREQ(e.what(), "singular matrix");
    }
}

TEST(BandSolve, StatusOfTheKernelSolve) {
    const DenseMatrix A = sample_band(7);
    std::vector<double> ab = to_band(A), rhs(7, 1.0), work(ab.size()), x(7);
    std::vector<int> ipiv(7);
    std::vector<double> fill = ab;
    fill[3 * LDAB + 1] = BandNaN;  // a fill-in row is checked as well
    EXPECT_EQ(solve_band(7, fill.data(), rhs.data(), work.data(), ipiv.data(), x.data()), BAND_NONFINITE);
    std::vector<double> r2 = rhs;
    r2[6] = -BAND_INF;
    EXPECT_EQ(solve_band(7, ab.data(), r2.data(), work.data(), ipiv.data(), x.data()), BAND_NONFINITE);
    std::vector<double> zero_case = ab;
    for (int j = 0; j < 7; ++j) zero_case[j * LDAB + KD] = 0.0, zero_case[j * LDAB + KD + 1] = 0.0;
    // Leaves the identity with column 2 empty: no row offers a pivot for that column, so the
    // matrix is singular while its entries are all finite.
    for (int j = 0; j < 7; ++j)
        for (int r = 4; r <= 12; ++r) zero_case[j * LDAB + r] = (r == KD && j != 2) ? 1.0 : 0.0;
    EXPECT_EQ(solve_band(7, zero_case.data(), rhs.data(), work.data(), ipiv.data(), x.data()), BAND_SINGULAR);
    // The assembled band is left as it was for the diagnostics.
    const std::vector<double> map_copy = ab;
    // work, ipiv and x still hold what the refused and singular solves left, so success here also
    // shows that old contents do not matter.
    EXPECT_EQ(solve_band(7, ab.data(), rhs.data(), work.data(), ipiv.data(), x.data()), BAND_OK);
    EXPECT_EQ(ab, map_copy);
}

// The band is copied and tested several entries at a time: a value that is
// not finite is refused wherever it stands, in the first entries, the
// fill-in rows, the last entries beyond the last whole group, or the
// right-hand side, and every other band reaches LAPACK as it was given.
TEST(BandSolve, EverySlotOfTheBandAndRightHandSideIsTested) {
    for (const int M : {6, 7, 8, 9}) {  // 2, 3, 0 and 1 entries beyond the groups of four
        const DenseMatrix A = sample_band(static_cast<std::size_t>(M));
        const std::vector<double> ab = to_band(A), rhs(static_cast<std::size_t>(M), 1.0);
        std::vector<double> work(ab.size()), x(rhs.size()), x_ref(rhs.size());
        std::vector<int> ipiv(rhs.size());
        // Solved before any bad value is tried; x_ref is the reference for the last comparison of
        // the loop.
        ASSERT_EQ(solve_band(M, ab.data(), rhs.data(), work.data(), ipiv.data(), x_ref.data()), BAND_OK) << M;
        for (const double bad : {BandNaN, BAND_INF, -BAND_INF}) {
            // k also runs over slots that hold no matrix entry, such as 4 to 7 of column 0. A
            // value that is not finite is refused there too.
            for (std::size_t k = 0; k < ab.size(); ++k) {
                std::vector<double> b = ab;
                b[k] = bad;
                EXPECT_EQ(solve_band(M, b.data(), rhs.data(), work.data(), ipiv.data(), x.data()), BAND_NONFINITE)
                    << "M = " << M << ", band entry " << k << " = " << bad;
            }
            for (std::size_t k = 0; k < rhs.size(); ++k) {
                std::vector<double> r = rhs;
                r[k] = bad;
                EXPECT_EQ(solve_band(M, ab.data(), r.data(), work.data(), ipiv.data(), x.data()), BAND_NONFINITE)
                    << "M = " << M << ", right-hand side entry " << k << " = " << bad;
            }
        }
        // The largest finite values pass the test.
        std::vector<double> big = ab;
        // The first and last slots lie outside the matrix, in a fill-in row and below the last
        // row. The point is only that such large values are not taken for infinities, so any
        // status but BAND_NONFINITE will do.
        big[big.size() - 1] = std::numeric_limits<double>::max();
        big[0] = -std::numeric_limits<double>::max();
        EXPECT_NE(solve_band(M, big.data(), rhs.data(), work.data(), ipiv.data(), x.data()), BAND_NONFINITE) << M;
        ASSERT_EQ(solve_band(M, ab.data(), rhs.data(), work.data(), ipiv.data(), x.data()), BAND_OK) << M;
        // Compared as bits, which unlike == tells 0.0 from -0.0, to show that the many refused
        // solves left no trace.
        for (std::size_t i = 0; i < x.size(); ++i)
            EXPECT_EQ(std::bit_cast<std::uint64_t>(x[i]), std::bit_cast<std::uint64_t>(x_ref[i])) << M << ", " << i;
    }
}

TEST(BandSolve, CompactBandToDense) {
    // Half-bandwidth 3 on seven rows.
    DenseMatrix full(7, 7);
    for (int i = 0; i < 7; ++i)
        for (int j = std::max(0, i - 3); j < std::min(7, i + 4); ++j) full(i, j) = 1.0 + i + 0.1 * j;
    // This form has 2 * 3 + 1 = 7 rows and no fill-in rows, so the diagonal is row 3. As an
    // example, full(2, 0) = 3 goes to ab(5, 0).
    DenseMatrix ab(7, 7);
    for (int i = 0; i < 7; ++i)
        for (int j = std::max(0, i - 3); j < std::min(7, i + 4); ++j) ab(3 + i - j, j) = full(i, j);
    EXPECT_EQ(detail::band_to_full(ab), full);
}

}  // namespace
}  // namespace kelvara::core::solver
