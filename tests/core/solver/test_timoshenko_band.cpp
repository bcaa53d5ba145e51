// Timoshenko element matrices, their band assembly, fixed degrees of freedom
// and the banded solve.
#include <gtest/gtest.h>

#include <cmath>

#include "core/base/settings.h"
#include "core/solver/band.h"
#include "core/solver/timoshenko_band.h"

namespace kelvara::core::solver {
namespace {

// Reads entry (i, j) of a 4 x 4 element block stored row after row, so (1, 3) is k[7]. The order
// of the degrees of freedom is deflection and slope of the upper node, then deflection and slope
// of the lower one.
double at(const detail::Block4& k, int i, int j) { return k[static_cast<std::size_t>(i * 4 + j)]; }

TEST(TimoshenkoElement, UniformElementWithoutShearIsTheCubicBeam) {
    const double EI = 3.0e4, h = 0.5;
    // Three nodal EI values make two elements, and the single shear value serves both.
    const auto K = detail::timoshenko_element_k({EI, EI, EI}, h, {0.0});
    ASSERT_EQ(K.size(), 2u);
    const double ref[4][4] = {{12, 6 * h, -12, 6 * h},
                              {6 * h, 4 * h * h, -6 * h, 2 * h * h},
                              {-12, -6 * h, 12, -6 * h},
                              {6 * h, 2 * h * h, -6 * h, 4 * h * h}};
    for (const detail::Block4& k : K)
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) EXPECT_NEAR(at(k, i, j), EI / (h * h * h) * ref[i][j], 1e-9) << i << j;
}

TEST(TimoshenkoElement, UniformElementWithShear) {
    const double EI = 2.0e4, h = 0.8;
    // Shear divides the whole block by 1 + Phi. The slope coupling also carries 2 - Phi: it is
    // positive at 0.3, exactly zero at 2 and negative at 5, where it is -3 c / h.
    for (double Phi : {0.3, 2.0, 5.0}) {
        const auto K = detail::timoshenko_element_k({EI, EI}, h, {Phi});
        const detail::Block4& k = K[0];
        const double c = EI / (1.0 + Phi);
        EXPECT_NEAR(at(k, 0, 0), 12.0 * c / (h * h * h), 1e-9);
        EXPECT_NEAR(at(k, 0, 1), 6.0 * c / (h * h), 1e-9);
        EXPECT_NEAR(at(k, 1, 1), (4.0 + Phi) * c / h, 1e-9);
        EXPECT_NEAR(at(k, 1, 3), (2.0 - Phi) * c / h, 1e-9);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) EXPECT_EQ(at(k, i, j), at(k, j, i));
        if (Phi == 2.0) {
            EXPECT_EQ(at(k, 1, 3), 0.0);
        }
    }
}

TEST(TimoshenkoElement, LinearlyVaryingStiffnessAndPerElementShear) {
    const double h = 1.0;
    // With h = 1 every entry is a weighted sum of the two end stiffnesses. For ends a and b, (0,
    // 0) is 6 (a + b), (0, 1) is 4a + 2b, (0, 3) is 2a + 4b and (1, 1) is 3a + b. These numbers
    // are exact in binary, so the checks compare without a tolerance.
    const auto K = detail::timoshenko_element_k({1.0, 3.0, 5.0}, h, {0.0, 1.0});
    EXPECT_EQ(at(K[0], 0, 0), 24.0);                 // 6 (1 + 3)
    EXPECT_EQ(at(K[0], 0, 1), 10.0);                 // 4 + 6
    EXPECT_EQ(at(K[0], 0, 3), 14.0);                 // 2 + 12
    EXPECT_EQ(at(K[0], 1, 1), 6.0);                  // 3 + 3
    EXPECT_EQ(at(K[1], 0, 0), 48.0 * 0.5);           // 6 (3 + 5) / 2
    EXPECT_EQ(at(K[1], 1, 1), 14.0 * 0.5 * 1.25);    // (9 + 5) / 2 (1 + 1/4)
    EXPECT_EQ(at(K[1], 1, 3), 8.0 * 0.5 * 0.5);      // (3 + 5) / 2 (1 - 1/2)
    EXPECT_EQ(at(K[1], 3, 3), 18.0 * 0.5 * 1.25);    // (3 + 15) / 2 (1 + 1/4)
    // The shear list holds either one value or one per element; with two elements, three values or
    // none are refused.
    EXPECT_THROW(detail::timoshenko_element_k({1.0, 3.0, 5.0}, h, {0.0, 1.0, 2.0}), ValueError);
    EXPECT_THROW(detail::timoshenko_element_k({1.0, 3.0, 5.0}, h, {}), ValueError);
    // Set last, because the checks above need the default. The single shear value is accepted
    // elsewhere, so the setting alone causes the throw.
    settings::ScopedOverride o(FEM_FACTOR_PER_ENTRY, false);
    EXPECT_THROW(detail::timoshenko_element_k({1.0, 3.0, 5.0}, h, {0.0}), NotImplementedError);
}

TEST(TimoshenkoElement, GeometricBlock) {
    const double h = 0.6;
    const auto G = detail::element_kg(h, 3);
    ASSERT_EQ(G.size(), 3u);
    const detail::Block4& g = G[2];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(at(g, i, j), at(g, j, i));
    EXPECT_NEAR(at(g, 0, 0), 36.0 / (30.0 * h), 1e-14);
    // This entry is 3h / (30h), so it does not depend on the element length.
    EXPECT_NEAR(at(g, 0, 1), 0.1, 1e-15);
    EXPECT_NEAR(at(g, 1, 1), 4.0 * h / 30.0, 1e-15);
    EXPECT_NEAR(at(g, 1, 3), h / 30.0, 1e-15);
    // The setting changes the sign of the coupling between the two slopes: with h = 0.6 it goes
    // from 0.02 to -0.02.
    settings::ScopedOverride o(FEM_AXIAL, ShortText("buku"));
    EXPECT_NEAR(at(detail::element_kg(h, 1)[0], 1, 3), -h / 30.0, 1e-15);
}

TEST(TimoshenkoBand, AssemblyAddsSharedNodes) {
    const auto K = detail::timoshenko_element_k({2.0, 2.0, 2.0}, 1.0, {0.5});
    const DenseMatrix ab = detail::assemble_fem_band(K);
    // An element couples degrees of freedom at most three apart, which gives 3 + 1 + 3 band rows.
    // Entry (i, j) of the full matrix sits at ab(3 + i - j, j), so the diagonal is row 3.
    ASSERT_EQ(ab.rows, 7u);
    ASSERT_EQ(ab.cols, 6u);
    const DenseMatrix A = detail::band_to_full(ab, 3, 3);
    // The second element starts at degree of freedom 2, so its upper node falls on the lower node
    // of the first and both contributions add.
    EXPECT_EQ(A(2, 2), at(K[0], 2, 2) + at(K[1], 0, 0));
    EXPECT_EQ(A(3, 3), at(K[0], 3, 3) + at(K[1], 1, 1));
    EXPECT_EQ(A(0, 3), at(K[0], 0, 3));
    EXPECT_EQ(A(5, 2), at(K[1], 3, 0));
    // Degrees of freedom 0 and 4 belong to the two end nodes, which share no element.
    EXPECT_EQ(A(0, 4), 0.0);
    // Cells outside the matrix hold zero.
    EXPECT_EQ(ab(0, 0), 0.0);
    // This cell would be row 8 of a matrix with six rows.
    EXPECT_EQ(ab(6, 5), 0.0);
}

TEST(TimoshenkoBand, FixingADegreeOfFreedom) {
    const auto K = detail::timoshenko_element_k({2.0, 3.0, 4.0}, 1.0, {0.5});
    DenseMatrix ab = detail::assemble_fem_band(K);
    // Taken before the fixing, which overwrites the band: the load checks need the original
    // column.
    const DenseMatrix A0 = detail::band_to_full(ab, 3, 3);
    std::vector<double> F{1.0, 2.0, 3.0, 4.0, 5.0, 6.0};
    detail::fix_band_dof(ab, F, 0, 0.25);
    const DenseMatrix A = detail::band_to_full(ab, 3, 3);
    // The known value moves to the right-hand side through the old column. Only rows 1 to 3 lie
    // within the band of column 0.
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(F[i], (static_cast<double>(i) + 1.0) - A0(i, 0) * 0.25) << i;
    EXPECT_EQ(F[0], 0.25);
    for (std::size_t j = 0; j < 6; ++j) {
        EXPECT_EQ(A(0, j), j == 0 ? 1.0 : 0.0);
        EXPECT_EQ(A(j, 0), j == 0 ? 1.0 : 0.0);
    }
    // The fixed value is the solution's, the system stays symmetric.
    for (std::size_t i = 0; i < 6; ++i)
        for (std::size_t j = 0; j < 6; ++j) EXPECT_EQ(A(i, j), A(j, i));
    // With only the head deflection fixed, the beam could still turn about the head as a rigid
    // body and the matrix would be singular.
    ab(3, 5) += 1.0;  // a spring at the last DOF, so the system stands
    ab(3, 4) += 1.0;
    const std::vector<double> x = detail::solve_fem_band(ab, F);
    EXPECT_EQ(x[0], 0.25);

    DenseMatrix ab2 = detail::assemble_fem_band(K);
    std::vector<double> F2(6, 0.0);
    detail::fix_band_dof(ab2, F2, 5, -1.0);
    const DenseMatrix B = detail::band_to_full(ab2, 3, 3);
    for (std::size_t j = 0; j < 6; ++j) EXPECT_EQ(B(5, j), j == 5 ? 1.0 : 0.0);
    EXPECT_EQ(F2[5], -1.0);
    // Row 2 is the farthest one coupled to degree of freedom 5. Its load was zero, so moving the
    // value -1 across leaves 0 - A0(2, 5) * (-1).
    EXPECT_EQ(F2[2], A0(2, 5));
}

TEST(TimoshenkoBand, SolveMatchesTheSystem) {
    const auto K = detail::timoshenko_element_k({2.0, 3.0, 4.0, 5.0}, 0.7, {0.8});
    DenseMatrix ab = detail::assemble_fem_band(K);
    for (std::size_t j = 0; j < ab.cols; j += 2) ab(3, j) += 1.5;  // springs on every deflection
    std::vector<double> F{1.0, -2.0, 0.5, 0.0, 3.0, 1.0, -1.0, 0.25};
    // The solve must leave its arguments alone; the residual below is also formed from them, and
    // would mean nothing had a factorisation replaced the band.
    const DenseMatrix ab_initial = ab;
    const std::vector<double> F_initial = F;
    const std::vector<double> x = detail::solve_fem_band(ab, F);
    EXPECT_EQ(ab, ab_initial);
    EXPECT_EQ(F, F_initial);
    const DenseMatrix A = detail::band_to_full(ab, 3, 3);
    for (std::size_t i = 0; i < 8; ++i) {
        double s = 0.0;
        for (std::size_t j = 0; j < 8; ++j) s += A(i, j) * x[j];
        EXPECT_NEAR(s, F[i], 1e-12) << i;
    }
}

TEST(TimoshenkoBand, SingularAndNonFiniteSystems) {
    const DenseMatrix zero_case(7, 6);
    EXPECT_THROW(detail::solve_fem_band(zero_case, std::vector<double>(6, 1.0)), LinAlgError);
    DenseMatrix ab = detail::assemble_fem_band(detail::timoshenko_element_k({2.0, 3.0, 4.0}, 1.0, {0.5}));
    // The added diagonal makes the matrix regular, so the two throws below come from the
    // non-finite entries alone.
    for (std::size_t j = 0; j < 6; ++j) ab(3, j) += 1.0;
    std::vector<double> F(6, 1.0);
    F[3] = std::nan("");
    EXPECT_THROW(detail::solve_fem_band(ab, F), ValueError);
    // The load is made finite again, so that the next throw can only come from the matrix. The
    // cell ab(2, 4) is entry (3, 4), inside the matrix.
    F[3] = 1.0;
    ab(2, 4) = INFINITY;
    EXPECT_THROW(detail::solve_fem_band(ab, F), ValueError);
}

}  // namespace
}  // namespace kelvara::core::solver
