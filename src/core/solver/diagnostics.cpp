#include "core/solver/diagnostics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/base/errors.h"
#include "core/solver/lapack.h"
#include "core/solver/switches.h"

namespace kelvara::core::solver {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// max(largest |entry|, 1.0), with a NaN anywhere giving NaN and an infinity
// giving infinity, as the largest magnitude of the entries does.
double scale_of(const std::vector<double>& a) {
    double m = 0.0;
    bool has_nan = false;
    for (double v : a) {
        const double av = std::fabs(v);
        if (std::isnan(av))
            has_nan = true;
        else if (av > m)
            m = av;
    }
    if (has_nan) return NaN;
    return std::max(m, 1.0);
}

}  // namespace

std::pair<std::int64_t, double> detail::small_pivot_diagnostic(const DenseMatrix& A) {
    DenseMatrix work = A;
    const std::size_t n = work.rows;
    if (n == 0) return {0, NaN};
    const double scale = scale_of(work.a);
    const double threshold = (EPS_DOUBLE * scale) * static_cast<double>(std::max<std::size_t>(n, 1));
    for (std::size_t k = 0; k < n; ++k) {
        const double pivot = work(k, k);
        if (!std::isfinite(pivot) || std::fabs(pivot) <= threshold) return {static_cast<std::int64_t>(k), pivot};
        const std::size_t stop = std::min(n, k + KL + 1);
        const std::size_t cend = std::min(n, k + KU + KL + 1);
        for (std::size_t i = k + 1; i < stop; ++i) {
            if (work(i, k) == 0.0) continue;
            const double factor = work(i, k) / pivot;
            work(i, k) = 0.0;
            for (std::size_t c = k + 1; c < cend; ++c) work(i, c) = work(i, c) - factor * work(k, c);
        }
    }
    std::size_t kmin = 0;
    double dmin = std::fabs(work(0, 0));
    for (std::size_t k = 1; k < n; ++k) {
        const double d = std::fabs(work(k, k));
        if (d < dmin) {
            dmin = d;
            kmin = k;
        }
    }
    return {static_cast<std::int64_t>(kmin), work(kmin, kmin)};
}

std::optional<DenseMatrix> detail::without_fixed_dofs(const DenseMatrix& A) {
    const std::size_t n = A.rows;
    std::vector<bool> drop_row(n, false), drop_col(A.cols, false);
    bool any_fixed = false;
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t nz = 0, c = 0;
        for (std::size_t j = 0; j < A.cols; ++j)
            if (A(i, j) != 0.0) {  // a NaN counts as non-zero
                ++nz;
                c = j;
            }
        if (nz == 1 && c != i) {
            drop_row[i] = true;
            drop_col[c] = true;
            any_fixed = true;
        }
    }
    if (!any_fixed) return std::nullopt;
    std::vector<std::size_t> kept_rows, kept_columns;
    for (std::size_t i = 0; i < n; ++i)
        if (!drop_row[i]) kept_rows.push_back(i);
    for (std::size_t j = 0; j < A.cols; ++j)
        if (!drop_col[j]) kept_columns.push_back(j);
    DenseMatrix R(kept_rows.size(), kept_columns.size());
    for (std::size_t i = 0; i < kept_rows.size(); ++i)
        for (std::size_t j = 0; j < kept_columns.size(); ++j) R(i, j) = A(kept_rows[i], kept_columns[j]);
    return R;
}

bool detail::pivoted_singular(const DenseMatrix& R) {
    if (R.a.empty()) return false;
    for (double v : R.a)
        if (!std::isfinite(v)) throw ValueError("array must not contain infs or NaNs");
    const int m = static_cast<int>(R.rows), n = static_cast<int>(R.cols);
    // Row equilibration into a column-major copy for LAPACK: each row is
    // multiplied by the power of two that brings its largest |entry| into
    // [0.5, 1), so the factorised matrix is exactly D R with D diagonal (an
    // entry more than 2^1022 below its row's largest may lose bits). A row
    // of zeros stays as it is.
    std::vector<double> lu(R.a.size());
    for (int i = 0; i < m; ++i) {
        double largest = 0.0;
        for (int j = 0; j < n; ++j) largest = std::max(largest, std::fabs(R(i, j)));
        int e = 0;
        if (largest > 0.0) std::frexp(largest, &e);
        for (int j = 0; j < n; ++j) lu[static_cast<std::size_t>(j) * m + i] = std::ldexp(R(i, j), -e);
    }
    std::vector<int> ipiv(static_cast<std::size_t>(std::min(m, n)));
    int info = 0;
    const int lda = std::max(m, 1);
    // info > 0 marks an exact zero pivot; the factorisation still ran to its
    // end, and the pivot test below judges it.
    dgetrf_(&m, &n, lu.data(), &lda, ipiv.data(), &info);
    const double bound = (PIVOT_TOL_FACTOR * EPS_DOUBLE) * static_cast<double>(std::max(m, 1));
    double dmin = std::numeric_limits<double>::infinity();
    for (int k = 0; k < std::min(m, n); ++k) {
        const double d = std::fabs(lu[static_cast<std::size_t>(k) * m + k]);
        if (!std::isfinite(d)) return true;
        dmin = std::min(dmin, d);
    }
    return dmin <= bound;
}

bool zero_pivot(const DenseMatrix& A) {
    const std::optional<DenseMatrix> R = detail::without_fixed_dofs(A);
    if (R) return detail::pivoted_singular(*R);
    // No prescribed-value row. A finite matrix is judged like the reduced
    // one, by the pivoted LU of its row-equilibrated form; a matrix with a
    // NaN or an infinity (and the empty one) keeps the plain elimination of
    // the diagnostic, which counts a non-finite pivot as singular and raises
    // nothing.
    bool all_finite = !A.a.empty();
    for (double v : A.a)
        if (!std::isfinite(v)) {
            all_finite = false;
            break;
        }
    if (all_finite) return detail::pivoted_singular(A);
    const auto [row, pv] = detail::small_pivot_diagnostic(A);
    (void)row;
    const double scale_factor = scale_of(A.a);
    return !std::isfinite(pv) ||
           std::fabs(pv) <= (EPS_DOUBLE * scale_factor) * static_cast<double>(std::max<std::size_t>(A.rows, 1));
}

}  // namespace kelvara::core::solver
