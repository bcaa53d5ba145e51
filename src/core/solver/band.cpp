#include "core/solver/band.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/solver/lapack.h"

namespace kelvara::core::solver {

namespace {

bool all_finite(const double* p, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k)
        if (!std::isfinite(p[k])) return false;
    return true;
}

int call_dgbsv(int M, double* work_ab, int* ipiv, double* x) {
    const int kl = KL, ku = KU, nrhs = 1, ldab = LDAB, ldb = M;
    int info = 0;
    dgbsv_(&M, &kl, &ku, &nrhs, work_ab, &ldab, ipiv, x, &ldb, &info);
    return info;
}

}  // namespace

int solve_band(int M, const double* ab, const double* rhs, double* work_ab, int* ipiv, double* x) {
    const std::size_t nab = static_cast<std::size_t>(M) * LDAB;
    // Copy and finiteness test in one sweep: an entry is finite when its
    // exponent bits are not all set.
    std::uint64_t all_findings = 0;
    for (std::size_t k = 0; k < nab; ++k) {
        const double v = ab[k];
        work_ab[k] = v;
        std::uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        all_findings |= ((b & 0x7ff0000000000000ULL) == 0x7ff0000000000000ULL);
    }
    if (all_findings || !all_finite(rhs, static_cast<std::size_t>(M))) return BAND_NONFINITE;
    std::memcpy(x, rhs, static_cast<std::size_t>(M) * sizeof(double));
    const int info = call_dgbsv(M, work_ab, ipiv, x);
    if (info > 0) return BAND_SINGULAR;
    if (info < 0) return BAND_BAD_ARGUMENT;
    return BAND_OK;
}

DenseMatrix band_to_dense(const double* ab, int M) {
    DenseMatrix A(static_cast<std::size_t>(M), static_cast<std::size_t>(M));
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
    std::vector<double> ab(static_cast<std::size_t>(M) * LDAB, 0.0);
    for (int off = -KU; off <= KL; ++off)
        for (int j = std::max(0, -off); j < std::min(M, M - off); ++j)
            ab[static_cast<std::size_t>(j) * LDAB + (KD + off)] = A(j + off, j);
    if (!all_finite(ab.data(), ab.size()) || !all_finite(rhs.data(), rhs.size()))
        throw ValueError("array must not contain infs or NaNs");
    std::vector<int> ipiv(static_cast<std::size_t>(M));
    std::vector<double> x(rhs);
    const int info = call_dgbsv(M, ab.data(), ipiv.data(), x.data());
    if (info > 0) throw LinAlgError("singular matrix");
    if (info < 0)
        throw ValueError("illegal value in " + std::to_string(-info) + "-th argument of internal gbsv/gtsv");
    return x;
}

}  // namespace kelvara::core::solver
