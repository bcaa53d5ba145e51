/*
 * Builds the matrices of beam elements whose EI runs linearly from node to node, adds them into
 * one 7-row band, imposes prescribed degrees of freedom on it and solves it with LAPACK. Element
 * blocks go to assemble_fem_band, whose band the caller may still add springs to. fix_band_dof has
 * to come after all such additions and loads, because it clears a whole row and column and
 * anything added later would spoil the prescribed value. solve_fem_band comes last and works on
 * its own copies.
 */
#include "core/solver/timoshenko_band.h"

#include <cmath>
#include <string>

#include "core/base/errors.h"
#include "core/solver/band.h"
#include "core/solver/lapack.h"

namespace kelvara::core::solver {

settings::Switch<bool> FEM_FACTOR_PER_ENTRY{"_FEM_FAKTOR_PER_ENTRI", true};
settings::Switch<ShortText> FEM_AXIAL{"_FEM_AKSIAL", ShortText("kelvara")};

std::vector<detail::Block4> detail::timoshenko_element_k(const std::vector<double>& EI, double h, const std::vector<double>& Phi) {
    if (!FEM_FACTOR_PER_ENTRY.get())
        throw NotImplementedError("_FEM_FAKTOR_PER_ENTRI: only the entry-by-entry element form is available");
    // Without the test for an empty EI the unsigned subtraction would wrap to a huge element
    // count.
    const std::size_t N = EI.empty() ? 0 : EI.size() - 1;
    if (Phi.size() != 1 && Phi.size() != N)
        throw ValueError("shear parameter has " + std::to_string(Phi.size()) + " values; expected 1 or " +
                         std::to_string(N));
    const double h2 = h * h, h3 = std::pow(h, 3.0);
    std::vector<detail::Block4> K(N);
    for (std::size_t m = 0; m < N; ++m) {
        const double E1 = EI[m], E2 = EI[m + 1];
        const double P = Phi.size() == 1 ? Phi[0] : Phi[m];
        // Shear softens every entry by 1 / (1 + P); the rotation entries carry a further factor.
        // For E1 = E2 = E and P = 0 the block is the familiar bending one: 12E/h^3, 6E/h^2, 4E/h
        // and 2E/h. The coupling k13 falls to zero at P = 2 and turns negative above it.
        const double a = 1.0 / (1.0 + P);
        const double k00 = ((6.0 * (E1 + E2)) / h3) * a;
        const double k01 = (((4.0 * E1) + (2.0 * E2)) / h2) * a;
        const double k03 = (((2.0 * E1) + (4.0 * E2)) / h2) * a;
        const double k11 = ((((3.0 * E1) + E2) / h) * a) * (1.0 + (P / 4.0));
        const double k13 = (((E1 + E2) / h) * a) * (1.0 - (P / 2.0));
        const double k33 = (((E1 + (3.0 * E2)) / h) * a) * (1.0 + (P / 4.0));
        K[m] = {k00, k01, -k00, k03,   //
                k01, k11, -k01, k13,   //
                -k00, -k01, k00, -k03, //
                k03, k13, -k03, k33};
    }
    return K;
}

std::vector<detail::Block4> detail::element_kg(double h, std::size_t m) {
    // One divisor for all entries: h = 0.5 gives d = 15, so e = 2.4, a = 0.1 and b = 0.0667, while
    // c has the size 0.0167.
    const double d = 30.0 * h;
    const double a = (3.0 * h) / d, b = ((4.0 * h) * h) / d;
    const double mark_flag = FEM_AXIAL.get().is("kelvara") ? 1.0 : -1.0;
    const double c = ((mark_flag * h) * h) / d;
    const double e = 36.0 / d;
    const detail::Block4 block{e, a, -e, a,  //
                     a, b, -a, c,  //
                     -e, -a, e, -a, //
                     a, c, -a, b};
    return std::vector<detail::Block4>(m, block);
}

DenseMatrix detail::assemble_fem_band(const std::vector<detail::Block4>& element_k) {
    const std::size_t M = 2 * (element_k.size() + 1);
    DenseMatrix ab(FEM_ROWS, M);
    // Neighbouring elements share a node, so its entries must be summed, not assigned. i - j stays
    // within -3 to 3, which fills rows 0 to 6; 3 + i is formed first so that the unsigned index
    // cannot wrap.
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = 0; j < 4; ++j)
            for (std::size_t m = 0; m < element_k.size(); ++m) ab(3 + i - j, 2 * m + j) += element_k[m][i * 4 + j];
    return ab;
}

void detail::fix_band_dof(DenseMatrix& ab, std::vector<double>& F, std::size_t d, double val) {
    const std::size_t M = ab.cols;
    const std::size_t lo = d >= 3 ? d - 3 : 0;
    const std::size_t hi = std::min(M, d + 4);
    // The known value's share of each equation moves to the right side before its column is
    // cleared; in the other order the load would be lost. For d = 0 this covers equations 0 to 3.
    for (std::size_t i = lo; i < hi; ++i) {
        double& A = ab(3 + i - d, d);
        F[i] = F[i] - A * val;
        A = 0.0;
    }
    for (std::size_t j = lo; j < hi; ++j) ab(3 + d - j, j) = 0.0;
    // Both loops have cleared the diagonal and the first has altered F[d], so the equation x[d] =
    // val is written last.
    ab(3, d) = 1.0;
    F[d] = val;
}

std::vector<double> detail::solve_fem_band(const DenseMatrix& ab, const std::vector<double>& F) {
    const int M = static_cast<int>(ab.cols);
    for (double v : ab.a)
        if (!std::isfinite(v)) throw ValueError("array must not contain infs or NaNs");
    for (double v : F)
        if (!std::isfinite(v)) throw ValueError("array must not contain infs or NaNs");
    // Ten rows per column: dgbsv needs FEM_KL extra rows on top for the fill-in of its row
    // exchanges, so the band starts at row 3 and its diagonal sits in row 6.
    constexpr int LD = 2 * FEM_KL + FEM_KU + 1;
    std::vector<double> work_rows(static_cast<std::size_t>(M) * LD, 0.0);
    for (std::size_t r = 0; r < FEM_ROWS; ++r)
        for (std::size_t j = 0; j < ab.cols; ++j) work_rows[j * LD + (FEM_KL + r)] = ab(r, j);
    // dgbsv overwrites the right side with the solution and the matrix with its factors, hence the
    // copies.
    std::vector<double> x(F);
    std::vector<int> ipiv(static_cast<std::size_t>(M));
    const int kl = FEM_KL, ku = FEM_KU, nrhs = 1, ldab = LD, ldb = M;
    int info = 0;
    dgbsv_(&M, &kl, &ku, &nrhs, work_rows.data(), &ldab, ipiv.data(), x.data(), &ldb, &info);
    if (info > 0) throw LinAlgError("singular matrix");
    if (info < 0)
        throw ValueError("illegal value in " + std::to_string(-info) + "-th argument of internal gbsv/gtsv");
    return x;
}

}  // namespace kelvara::core::solver
