#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/base/errors.h"
#include "core/solver/diagnostics.h"

namespace kelvara::core::solver {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

DenseMatrix identity_matrix(std::size_t n) {
    DenseMatrix A(n, n);
    for (std::size_t i = 0; i < n; ++i) A(i, i) = 1.0;
    return A;
}

TEST(SmallPivotDiagnostic, RowAndPivotOfTheExamples) {
    struct Scenario {
        const char* item_name;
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
    non_finite_sum(3, 0) = INF;
    non_finite_sum(0, 0) = 5.0;
    DenseMatrix elimination(2, 2);  // the second pivot comes out of the elimination
    elimination(0, 0) = 2.0, elimination(0, 1) = 4.0, elimination(1, 0) = 1.0, elimination(1, 1) = 2.0;
    Scenario scenario[] = {
        {"tiny pivot", small_value, 1, 1e-17},
        {"smallest pivot with its sign", all_negative, 1, -0.5},
        {"tie", series_values, 0, 2.0},
        {"infinity anywhere", non_finite_sum, 0, 5.0},
        {"pivot zero after elimination", elimination, 1, 0.0},
    };
    for (const Scenario& k : scenario) {
        const auto [row, pv] = small_pivot_diagnostic(k.A);
        EXPECT_EQ(row, k.row) << k.item_name;
        EXPECT_EQ(pv, k.pivot) << k.item_name;
    }
}

TEST(SmallPivotDiagnostic, NaNPivotAndItsInput) {
    DenseMatrix A = identity_matrix(5);
    A(3, 3) = NaN;
    const DenseMatrix map_copy = A;
    const auto [row, pv] = small_pivot_diagnostic(A);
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
    const auto R = without_fixed_dofs(A);
    ASSERT_TRUE(R);
    EXPECT_EQ(R->rows, 5u);
    EXPECT_EQ(R->cols, 5u);
    EXPECT_EQ((*R)(0, 0), -1.0);  // row 1 without column 2: columns 0, 1, 3, 4, 5
    EXPECT_EQ((*R)(0, 1), 4.0);
    // The plain elimination stops at row 0 (zero diagonal); the pivoted LU of
    // the reduced matrix finds it regular.
    EXPECT_EQ(small_pivot_diagnostic(A).first, 0);
    EXPECT_FALSE(zero_pivot(A));

    DenseMatrix D = identity_matrix(4);  // a lone entry on the diagonal stays
    EXPECT_FALSE(without_fixed_dofs(D));
    EXPECT_FALSE(zero_pivot(D));
}

TEST(ZeroPivot, PlainEliminationDecidesWithoutPrescribedRows) {
    DenseMatrix A = identity_matrix(4);
    A(0, 1) = 2.0;  // keeps row 0 from being a prescribed-value row
    A(2, 2) = 0.0;
    A(2, 3) = 1.0;
    A(2, 1) = 1.0;
    EXPECT_TRUE(zero_pivot(A));
    A(2, 2) = 1.0;
    EXPECT_FALSE(zero_pivot(A));
}

TEST(PivotedSingular, EmptyNaNAndSingular) {
    EXPECT_FALSE(pivoted_singular(DenseMatrix()));
    DenseMatrix R = identity_matrix(3);
    R(1, 2) = NaN;
    try {
        pivoted_singular(R);
        ADD_FAILURE();
    } catch (const ValueError& e) {
        EXPECT_STREQ(e.what(), "array must not contain infs or NaNs");
    }
    DenseMatrix S(2, 2);
    S(0, 0) = 1.0, S(0, 1) = 2.0, S(1, 0) = 2.0, S(1, 1) = 4.0;
    EXPECT_TRUE(pivoted_singular(S));
    S(1, 1) = 4.5;
    EXPECT_FALSE(pivoted_singular(S));
    // A reduced matrix with a NaN makes the zero-pivot test raise as well.
    DenseMatrix A = prescribed_head(5);
    A(3, 3) = NaN;
    EXPECT_THROW(zero_pivot(A), ValueError);
}

}  // namespace
}  // namespace kelvara::core::solver
