// The LAPACK routines of the solver, declared here because the system
// installs no C header for the reference library's Fortran interface.
#pragma once

#include <cstddef>

extern "C" {
void dgbsv_(const int* n, const int* kl, const int* ku, const int* nrhs, double* ab, const int* ldab, int* ipiv,
            double* b, const int* ldb, int* info);
void dgbtrf_(const int* m, const int* n, const int* kl, const int* ku, double* ab, const int* ldab, int* ipiv,
             int* info);
void dgbtrs_(const char* trans, const int* n, const int* kl, const int* ku, const int* nrhs, const double* ab,
             const int* ldab, const int* ipiv, double* b, const int* ldb, int* info, std::size_t trans_len);
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
}
