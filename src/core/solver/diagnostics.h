// Singularity diagnostics of the finite-difference system: the row and pivot
// at which a failed system breaks down, and the zero-pivot test that decides
// whether a stiffness matrix is to be treated as singular. They work on
// dense copies and never change a solution.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "core/solver/dense.h"

namespace kelvara::core::solver {

// The spacing of doubles at 1.0.
inline constexpr double EPS_DOUBLE = 2.220446049250313e-16;

// Gaussian elimination without row exchanges, confined to the band: the
// first row whose pivot is NaN, infinite or below eps * scale * n, else the
// row of the smallest |pivot| (first on ties), with the signed pivot.
std::pair<std::int64_t, double> small_pivot_diagnostic(const DenseMatrix& A);

// True when A is to be treated as singular. A matrix with prescribed-value
// rows is judged by a pivoted LU of the reduced matrix (which refuses NaN and
// infinite entries with ValueError "array must not contain infs or NaNs");
// any other by the plain elimination above.
bool zero_pivot(const DenseMatrix& A);

// A without its prescribed-value rows (exactly one non-zero entry, off the
// diagonal) and their columns; none when there is no such row.
std::optional<DenseMatrix> without_fixed_dofs(const DenseMatrix& A);

// True when the pivoted LU of R has a non-finite or negligible pivot; false
// for an empty R. Non-finite entries: ValueError.
bool pivoted_singular(const DenseMatrix& R);

}  // namespace kelvara::core::solver
