/*
 * Solves the banded system through band_lu_solve and converts between band and dense layouts.
 * solve_band works in the caller's buffers and reports by status code, while band_solve_dense
 * packs a dense matrix into a band of its own and throws. Both turn away NaN and infinity before
 * factoring, and both pass the right-hand side in the buffer that ends up holding the solution.
 */
#include "core/solver/band.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/solver/band_lu.h"
#include "core/solver/finite.h"

namespace kelvara::core::solver {

int solve_band(int M, const double* ab, const double* rhs, double* work_ab, int* ipiv, double* x) {
    const std::size_t nab = static_cast<std::size_t>(M) * LDAB;
    // The factorisation overwrites its band; the caller's stays as it was
    // assembled, for the diagnostics. The test sweeps the whole band and
    // the right-hand side, fill-in rows included, before the factorisation
    // sees them.
    const bool band_finite = detail::copy_finite(ab, work_ab, nab);
    if (!band_finite || !detail::finite_throughout(rhs, static_cast<std::size_t>(M))) return BAND_NONFINITE;
    // band_lu_solve works on x in place and leaves it alone at a zero pivot, so after
    // BAND_SINGULAR x holds rhs, not a solution.
    std::memcpy(x, rhs, static_cast<std::size_t>(M) * sizeof(double));
    const int info = detail::band_lu_solve(M, work_ab, ipiv, x);
    if (info > 0) return BAND_SINGULAR;
    if (info < 0) return BAND_BAD_ARGUMENT;
    return BAND_OK;
}

DenseMatrix band_to_dense(const double* ab, int M) {
    DenseMatrix A(static_cast<std::size_t>(M), static_cast<std::size_t>(M));
    // Here i - j stays within -4 to 4, so the fill-in rows are never read; element (3, 5) comes
    // from 5 * 13 + 6 = 71.
    for (int j = 0; j < M; ++j)
        for (int i = std::max(0, j - KU); i < std::min(M, j + KL + 1); ++i)
            A(i, j) = ab[static_cast<std::size_t>(j) * LDAB + (KD + i - j)];
    return A;
}

DenseMatrix detail::band_to_full(const DenseMatrix& ab, int kl, int ku) {
    const int n = static_cast<int>(ab.cols);
    DenseMatrix A(ab.cols, ab.cols);
    for (int i = 0; i < n; ++i)
        for (int j = std::max(0, i - kl); j < std::min(n, i + ku + 1); ++j) A(i, j) = ab(ku + i - j, j);
    return A;
}

std::vector<double> detail::band_solve_dense(const DenseMatrix& A, const std::vector<double>& rhs) {
    const int M = static_cast<int>(A.rows);
    if (A.cols != A.rows || rhs.size() != A.rows)
        throw ValueError("band solve needs a square matrix and a right-hand side of the same size");
    // The zeros cover the fill-in rows and the corner slots that no diagonal reaches, which the
    // finiteness sweep below also reads.
    std::vector<double> ab(static_cast<std::size_t>(M) * LDAB, 0.0);
    // off is i - j: for off = -2, j starts at 2 and A(0, 2) lands in band row 6.
    for (int off = -KU; off <= KL; ++off)
        for (int j = std::max(0, -off); j < std::min(M, M - off); ++j)
            ab[static_cast<std::size_t>(j) * LDAB + (KD + off)] = A(j + off, j);
    if (!detail::finite_throughout(ab.data(), ab.size()) || !detail::finite_throughout(rhs.data(), rhs.size()))
        throw ValueError("array must not contain infs or NaNs");
    std::vector<int> ipiv(static_cast<std::size_t>(M));
    std::vector<double> x(rhs);
    const int info = detail::band_lu_solve(M, ab.data(), ipiv.data(), x.data());
    if (info > 0) throw LinAlgError("singular matrix");
    if (info < 0)
        throw ValueError("illegal value in " + std::to_string(-info) + "-th argument of internal gbsv/gtsv");
    return x;
}

}  // namespace kelvara::core::solver
