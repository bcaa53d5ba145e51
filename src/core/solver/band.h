// The band solve of the finite-difference system and the conversions
// between band storage and dense matrices.
//
// The system has M = N + 5 unknowns and four sub- and four super-diagonals.
// It is held in LAPACK band storage: LDAB = 13 doubles per column, column j
// contiguous, element (i, j) at band row KD + i - j with KD = 8; band rows
// 0 to 3 are the fill-in space of the pivoting LU. The solve is the banded
// LU with partial pivoting of the reference LAPACK's dgbsv, operation for
// operation (band_lu.h), and no other method, so that every machine gives
// the same bits.
#pragma once

#include <cstdint>
#include <vector>

#include "core/base/errors.h"
#include "core/solver/dense.h"
#include "core/solver/switches.h"

namespace kelvara::core::solver {

// The linear-algebra error of a singular band system.
class LinAlgError : public Error {
public:
    using Error::Error;
    const char* kind_name() const override { return "LinAlgError"; }
    bool is_kind(std::string_view name) const override { return name == "LinAlgError" || Error::is_kind(name); }
};

// Outcome of the band solve of an assembled system.
enum BandStatus : int {
    BAND_OK = 0,          // solved
    BAND_SINGULAR = 1,    // dgbsv INFO > 0
    BAND_NONFINITE = 2,   // a band or right-hand-side entry is NaN or infinite; never factored
    BAND_BAD_ARGUMENT = 3,     // dgbsv INFO < 0
};

// Solves the band system ab (M columns of LDAB doubles) with right-hand side
// rhs. ab and rhs are not changed: the factorisation works in work_ab
// (M * LDAB doubles) and the solution lands in x (M doubles); ipiv holds M
// integers. The buffers are the caller's, so a loop of solves allocates
// nothing. Never throws for a singular or non-finite system.
int solve_band(int M, const double* ab, const double* rhs, double* work_ab, int* ipiv, double* x);

// Dense M x M matrix of a band array in the layout above (`band_to_dense`).
DenseMatrix band_to_dense(const double* ab, int M);
inline DenseMatrix band_to_dense(const std::vector<double>& ab) {
    return band_to_dense(ab.data(), static_cast<int>(ab.size() / LDAB));
}

namespace detail {
// Dense n x n matrix of a compact band of kl + ku + 1 rows and n columns,
// element (i, j) in row ku + i - j (`band_to_full`).
DenseMatrix band_to_full(const DenseMatrix& ab, int kl = 3, int ku = 3);

// Solves a dense M x M system through its nine diagonals (`band_solve_dense`).
// A and rhs are not changed. Entries outside the band are never read.
// Throws ValueError "array must not contain infs or NaNs" for a non-finite
// band or right-hand-side entry, LinAlgError "singular matrix" for an exact
// zero pivot, ValueError "illegal value in <k>-th argument of internal
// gbsv/gtsv" for an illegal argument.
std::vector<double> band_solve_dense(const DenseMatrix& A, const std::vector<double>& rhs);
}  // namespace detail

}  // namespace kelvara::core::solver
