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

// The zero-pivot test judges a matrix by the LU with partial pivoting of its
// row-equilibrated form (each row multiplied by the power of two that puts
// its largest |entry| into [0.5, 1)): it is singular when a pivot is not
// finite or the smallest |pivot| is at most PIVOT_TOL_FACTOR * eps * n, n
// its number of rows. The rows of the pile systems lie many orders apart
// (shear rows EI/h^3, slope rows 1/h, interior rows EI, rows fixed to 1);
// the unknowns of the finite-difference system are all deflections, so the
// rows alone are scaled. Piles without soil and support leave, by rounding,
// a smallest pivot of at most about eps * n; sound soil-free piles of up to
// 500 increments (thrust up to 0.95 of the buckling load, stiffness steps up
// to a factor 1000) keep it above 13 eps * n. A soil-free cantilever under
// half its buckling load at 500 increments has 2e-9, some 2e4 eps * n.
inline constexpr double PIVOT_TOL_FACTOR = 4.0;

namespace detail {
// Gaussian elimination without row exchanges, confined to the band: the
// first row whose pivot is NaN, infinite or below eps * scale * n, else the
// row of the smallest |pivot| (first on ties), with the signed pivot.
std::pair<std::int64_t, double> small_pivot_diagnostic(const DenseMatrix& A);
}  // namespace detail

// True when A is to be treated as singular. A matrix with prescribed-value
// rows is judged by pivoted_singular of the reduced matrix (which refuses
// NaN and infinite entries with ValueError "array must not contain infs or
// NaNs"); any other finite matrix by pivoted_singular of A itself; a
// matrix with a NaN or an infinity and no prescribed-value row, and the empty
// matrix, by the plain elimination above (true when it stops at a non-finite
// pivot or one below eps * max(largest |entry|, 1) * n; it raises nothing).
bool zero_pivot(const DenseMatrix& A);

namespace detail {
// A without its prescribed-value rows (exactly one non-zero entry, off the
// diagonal) and their columns; none when there is no such row.
std::optional<DenseMatrix> without_fixed_dofs(const DenseMatrix& A);

// True when the pivoted LU of the row-equilibrated R has a non-finite pivot
// or its smallest |pivot| is at most PIVOT_TOL_FACTOR * eps * rows; false for
// an empty R. Non-finite entries: ValueError.
bool pivoted_singular(const DenseMatrix& R);
}  // namespace detail

}  // namespace kelvara::core::solver
