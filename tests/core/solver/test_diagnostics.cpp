#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/base/errors.h"
#include "core/solver/diagnostics.h"

namespace kelvara::core::solver {
namespace {

constexpr double DiagnosticsNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double DIAGNOSTICS_INF = std::numeric_limits<double>::infinity();

DenseMatrix identity_matrix(std::size_t n) {
    DenseMatrix A(n, n);
    for (std::size_t i = 0; i < n; ++i) A(i, i) = 1.0;
    return A;
}

TEST(SmallPivotDiagnostic, RowAndPivotOfTheExamples) {
    struct Scenario {
        const char* label;
        DenseMatrix A;
        std::int64_t row;
        double pivot;
    };
    DenseMatrix small_value = identity_matrix(3);
    small_value(1, 1) = 1e-17;
    DenseMatrix all_negative = identity_matrix(3);
    all_negative(1, 1) = -0.5;
    DenseMatrix series_values(3, 3);  // equal smallest pivots: the lowest row
    series_values(0, 0) = 2.0, series_values(1, 1) = 2.0, series_values(2, 2) = 3.0;
    DenseMatrix non_finite_sum = identity_matrix(4);
    non_finite_sum(3, 0) = DIAGNOSTICS_INF;
    non_finite_sum(0, 0) = 5.0;
    DenseMatrix elimination(2, 2);  // the second pivot comes out of the elimination
    elimination(0, 0) = 2.0, elimination(0, 1) = 4.0, elimination(1, 0) = 1.0, elimination(1, 1) = 2.0;
    Scenario cases[] = {
        {"tiny pivot", small_value, 1, 1e-17},
        {"smallest pivot with its sign", all_negative, 1, -0.5},
        {"tie", series_values, 0, 2.0},
        {"infinity anywhere", non_finite_sum, 0, 5.0},
        {"pivot zero after elimination", elimination, 1, 0.0},
    };
    for (const Scenario& k : cases) {
        const auto [row, pv] = detail::small_pivot_diagnostic(k.A);
        EXPECT_EQ(row, k.row) << k.label;
        EXPECT_EQ(pv, k.pivot) << k.label;
    }
}

TEST(SmallPivotDiagnostic, NaNPivotAndItsInput) {
    DenseMatrix A = identity_matrix(5);
    A(3, 3) = DiagnosticsNaN;
    const DenseMatrix map_copy = A;
    const auto [row, pv] = detail::small_pivot_diagnostic(A);
    EXPECT_EQ(row, 3);
    EXPECT_TRUE(std::isnan(pv));
    EXPECT_EQ(A.a.size(), map_copy.a.size());
    EXPECT_TRUE(std::isnan(A(3, 3)));  // not changed
    EXPECT_EQ(A(0, 0), 1.0);
}

// Head row 0 of a prescribed head deflection: a single 1 in column 2.
DenseMatrix prescribed_head(std::size_t n) {
    DenseMatrix A(n, n);
    A(0, 2) = 1.0;
    for (std::size_t i = 1; i < n; ++i) {
        A(i, i) = 4.0;
        if (i + 1 < n) A(i, i + 1) = -1.0;
        if (i >= 1) A(i, i - 1) = -1.0;
    }
    return A;
}

TEST(ZeroPivot, PrescribedValueRowsAreRemoved) {
    const DenseMatrix A = prescribed_head(6);
    const auto R = detail::without_fixed_dofs(A);
    ASSERT_TRUE(R);
    EXPECT_EQ(R->rows, 5u);
    EXPECT_EQ(R->cols, 5u);
    EXPECT_EQ((*R)(0, 0), -1.0);  // row 1 without column 2: columns 0, 1, 3, 4, 5
    EXPECT_EQ((*R)(0, 1), 4.0);
    // The plain elimination stops at row 0 (zero diagonal); the pivoted LU of
    // the reduced matrix finds it regular.
    EXPECT_EQ(detail::small_pivot_diagnostic(A).first, 0);
    EXPECT_FALSE(zero_pivot(A));

    DenseMatrix D = identity_matrix(4);  // a lone entry on the diagonal stays
    EXPECT_FALSE(detail::without_fixed_dofs(D));
    EXPECT_FALSE(zero_pivot(D));
}

// Without a prescribed-value row a finite matrix is judged like the reduced
// one, by the pivoted LU of its row-equilibrated form: a zero diagonal that
// stops the plain elimination of the diagnostic is no singularity.
TEST(ZeroPivot, MatrixWithoutPrescribedRowsIsJudgedByThePivotedLU) {
    DenseMatrix A = identity_matrix(4);
    A(0, 1) = 2.0;  // keeps row 0 from being a prescribed-value row
    A(2, 2) = 0.0;
    A(2, 3) = 1.0;
    A(2, 1) = 1.0;
    EXPECT_TRUE(zero_pivot(A));  // column 2 is empty
    A(2, 2) = 1.0;
    EXPECT_FALSE(zero_pivot(A));

    DenseMatrix B(3, 3);  // zero diagonal, determinant 2
    B(0, 1) = 1.0, B(0, 2) = 1.0, B(1, 0) = 1.0, B(1, 2) = 1.0, B(2, 0) = 1.0, B(2, 1) = 1.0;
    EXPECT_FALSE(detail::without_fixed_dofs(B));
    EXPECT_EQ(detail::small_pivot_diagnostic(B), (std::pair<std::int64_t, double>{0, 0.0}));
    EXPECT_FALSE(zero_pivot(B));
    B(2, 0) = 1.0, B(2, 1) = 1.0, B(2, 2) = 2.0;  // row 2 = row 0 + row 1
    EXPECT_TRUE(zero_pivot(B));
}

// A NaN or an infinity in a matrix without prescribed-value rows keeps the
// plain elimination of the diagnostic: singular, and nothing is raised.
TEST(ZeroPivot, NonFiniteMatrixWithoutPrescribedRowsIsSingular) {
    for (double v : {DiagnosticsNaN, DIAGNOSTICS_INF, -DIAGNOSTICS_INF}) {
        DenseMatrix A = identity_matrix(4);
        A(0, 1) = 2.0;
        A(2, 2) = v;
        bool s = false;
        EXPECT_NO_THROW(s = zero_pivot(A)) << v;
        EXPECT_TRUE(s) << v;
    }
    EXPECT_TRUE(zero_pivot(DenseMatrix()));  // the diagnostic's pivot of an empty matrix is NaN
}

// Rows are judged by their own size: a regular matrix whose rows lie sixteen
// orders apart is regular, a rank-deficient one stays singular.
TEST(ZeroPivot, RowsOfVeryDifferentSizeAreJudgedRowByRow) {
    DenseMatrix D(3, 3);  // determinant -3e15; against its largest entry the pivot 0.15 looked negligible
    D(0, 0) = 1e16, D(0, 1) = 3e15;
    D(1, 0) = 1.0, D(1, 1) = 1.0, D(1, 2) = 0.5;
    D(2, 1) = 2.0, D(2, 2) = 1.0;
    EXPECT_FALSE(detail::without_fixed_dofs(D));
    EXPECT_FALSE(zero_pivot(D));
    EXPECT_FALSE(detail::pivoted_singular(D));
    DenseMatrix S = D;  // row 0 = 1e16 row 1
    S(0, 0) = 1e16, S(0, 1) = 1e16, S(0, 2) = 5e15;
    EXPECT_TRUE(zero_pivot(S));
    EXPECT_TRUE(detail::pivoted_singular(S));
}

// The tolerance: with every row's largest |entry| brought into [0.5, 1) by a
// power of two, the smallest pivot of the LU counts as zero up to
// 4 eps n. [[1, 1], [1, 1 + d]] has the pivots 1/2 and d/2 after scaling:
// n = 2 puts the bound at 8 eps = 2^-49, reached by d = 2^-48.
TEST(PivotedSingular, ToleranceOfTheEquilibratedPivots) {
    DenseMatrix R(2, 2);
    R(0, 0) = 1.0, R(0, 1) = 1.0, R(1, 0) = 1.0;
    R(1, 1) = 1.0 + std::ldexp(1.0, -48);
    EXPECT_TRUE(detail::pivoted_singular(R));
    R(1, 1) = 1.0 + std::ldexp(1.0, -47);
    EXPECT_FALSE(detail::pivoted_singular(R));
    // A power of two on any row changes nothing: the scaling is exact.
    for (int e : {-900, -40, 7, 300}) {
        DenseMatrix Q = R;
        Q(1, 0) = std::ldexp(Q(1, 0), e), Q(1, 1) = std::ldexp(Q(1, 1), e);
        EXPECT_FALSE(detail::pivoted_singular(Q)) << e;
        Q(1, 1) = std::ldexp(1.0 + std::ldexp(1.0, -48), e);
        EXPECT_TRUE(detail::pivoted_singular(Q)) << e;
    }
}

TEST(PivotedSingular, EmptyNaNAndSingular) {
    EXPECT_FALSE(detail::pivoted_singular(DenseMatrix()));
    DenseMatrix R = identity_matrix(3);
    R(1, 2) = DiagnosticsNaN;
    try {
        detail::pivoted_singular(R);
        ADD_FAILURE();
    } catch (const ValueError& e) {
        EXPECT_STREQ(e.what(), "array must not contain infs or NaNs");
    }
    DenseMatrix S(2, 2);
    S(0, 0) = 1.0, S(0, 1) = 2.0, S(1, 0) = 2.0, S(1, 1) = 4.0;
    EXPECT_TRUE(detail::pivoted_singular(S));
    S(1, 1) = 4.5;
    EXPECT_FALSE(detail::pivoted_singular(S));
    // A reduced matrix with a NaN makes the zero-pivot test raise as well.
    DenseMatrix A = prescribed_head(5);
    A(3, 3) = DiagnosticsNaN;
    EXPECT_THROW(zero_pivot(A), ValueError);
}

}  // namespace
}  // namespace kelvara::core::solver
