#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/base/errors.h"
#include "core/solver/diagnostics.h"

namespace kelvara::core::solver {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

Padat identitas(std::size_t n) {
    Padat A(n, n);
    for (std::size_t i = 0; i < n; ++i) A(i, i) = 1.0;
    return A;
}

TEST(SmallPivotDiagnostic, RowAndPivotOfTheExamples) {
    struct Kasus {
        const char* nama;
        Padat A;
        std::int64_t row;
        double pivot;
    };
    Padat kecil = identitas(3);
    kecil(1, 1) = 1e-17;
    Padat negatif = identitas(3);
    negatif(1, 1) = -0.5;
    Padat seri(3, 3);  // equal smallest pivots: the lowest row
    seri(0, 0) = 2.0, seri(1, 1) = 2.0, seri(2, 2) = 3.0;
    Padat tak_hingga = identitas(4);
    tak_hingga(3, 0) = INF;
    tak_hingga(0, 0) = 5.0;
    Padat eliminasi(2, 2);  // the second pivot comes out of the elimination
    eliminasi(0, 0) = 2.0, eliminasi(0, 1) = 4.0, eliminasi(1, 0) = 1.0, eliminasi(1, 1) = 2.0;
    Kasus kasus[] = {
        {"tiny pivot", kecil, 1, 1e-17},
        {"smallest pivot with its sign", negatif, 1, -0.5},
        {"tie", seri, 0, 2.0},
        {"infinity anywhere", tak_hingga, 0, 5.0},
        {"pivot zero after elimination", eliminasi, 1, 0.0},
    };
    for (const Kasus& k : kasus) {
        const auto [row, pv] = _small_pivot_diagnostic(k.A);
        EXPECT_EQ(row, k.row) << k.nama;
        EXPECT_EQ(pv, k.pivot) << k.nama;
    }
}

TEST(SmallPivotDiagnostic, NaNPivotAndItsInput) {
    Padat A = identitas(5);
    A(3, 3) = NaN;
    const Padat salin = A;
    const auto [row, pv] = _small_pivot_diagnostic(A);
    EXPECT_EQ(row, 3);
    EXPECT_TRUE(std::isnan(pv));
    EXPECT_EQ(A.a.size(), salin.a.size());
    EXPECT_TRUE(std::isnan(A(3, 3)));  // not changed
    EXPECT_EQ(A(0, 0), 1.0);
}

// Head row 0 of a prescribed head deflection: a single 1 in column 2.
Padat kepala_defleksi(std::size_t n) {
    Padat A(n, n);
    A(0, 2) = 1.0;
    for (std::size_t i = 1; i < n; ++i) {
        A(i, i) = 4.0;
        if (i + 1 < n) A(i, i + 1) = -1.0;
        if (i >= 1) A(i, i - 1) = -1.0;
    }
    return A;
}

TEST(PivotNol, PrescribedValueRowsAreRemoved) {
    const Padat A = kepala_defleksi(6);
    const auto R = _tanpa_dof_tetap(A);
    ASSERT_TRUE(R);
    EXPECT_EQ(R->rows, 5u);
    EXPECT_EQ(R->cols, 5u);
    EXPECT_EQ((*R)(0, 0), -1.0);  // row 1 without column 2: columns 0, 1, 3, 4, 5
    EXPECT_EQ((*R)(0, 1), 4.0);
    // The plain elimination stops at row 0 (zero diagonal); the pivoted LU of
    // the reduced matrix finds it regular.
    EXPECT_EQ(_small_pivot_diagnostic(A).first, 0);
    EXPECT_FALSE(_pivot_nol(A));

    Padat D = identitas(4);  // a lone entry on the diagonal stays
    EXPECT_FALSE(_tanpa_dof_tetap(D));
    EXPECT_FALSE(_pivot_nol(D));
}

TEST(PivotNol, PlainEliminationDecidesWithoutPrescribedRows) {
    Padat A = identitas(4);
    A(0, 1) = 2.0;  // keeps row 0 from being a prescribed-value row
    A(2, 2) = 0.0;
    A(2, 3) = 1.0;
    A(2, 1) = 1.0;
    EXPECT_TRUE(_pivot_nol(A));
    A(2, 2) = 1.0;
    EXPECT_FALSE(_pivot_nol(A));
}

TEST(SingularBerpivot, EmptyNaNAndSingular) {
    EXPECT_FALSE(_singular_berpivot(Padat()));
    Padat R = identitas(3);
    R(1, 2) = NaN;
    try {
        _singular_berpivot(R);
        ADD_FAILURE();
    } catch (const ValueError& e) {
        EXPECT_STREQ(e.what(), "array must not contain infs or NaNs");
    }
    Padat S(2, 2);
    S(0, 0) = 1.0, S(0, 1) = 2.0, S(1, 0) = 2.0, S(1, 1) = 4.0;
    EXPECT_TRUE(_singular_berpivot(S));
    S(1, 1) = 4.5;
    EXPECT_FALSE(_singular_berpivot(S));
    // A reduced matrix with a NaN makes the zero-pivot test raise as well.
    Padat A = kepala_defleksi(5);
    A(3, 3) = NaN;
    EXPECT_THROW(_pivot_nol(A), ValueError);
}

}  // namespace
}  // namespace kelvara::core::solver
