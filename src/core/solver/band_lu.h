// The banded LU with partial pivoting of the finite-difference system, for
// its fixed widths (four sub- and four super-diagonals, one right-hand
// side), in the band storage of band.h.
//
// It performs, entry by entry and in the same order, the very operations
// of the reference LAPACK's dgbsv (dgbtf2's elimination, then dgbtrs's
// substitutions, with the reference BLAS beneath them): the same pivots,
// the same reciprocal of each pivot for the multipliers, the same skips of
// zero entries, the same signed zeros. So its factors, pivots and solution
// are those of the library to the bit, on every machine, while the calls
// into the library cost more than its arithmetic at these sizes (a dozen
// calls of a few entries each per column). The tests hold it against the
// library on systems that pivot, overflow and are singular.
#pragma once

namespace kelvara::core::solver::detail {

// Factors the M columns of ab (LDAB doubles each, fill-in rows included)
// in place, writes the 1-based pivot rows into ipiv and, when no pivot is
// exactly zero, overwrites x (the right-hand side) with the solution.
// Returns dgbsv's INFO: 0, the 1-based column of the first exactly zero
// pivot (the factorisation complete, x untouched), or -1 for M < 0.
int band_lu_solve(int M, double* ab, int* ipiv, double* x);

}  // namespace kelvara::core::solver::detail
