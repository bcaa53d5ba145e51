/*
 * Estimates to first order how far the deflections move when the nodes' soil moduli rise by des,
 * by back-substitution through LU factors of the pass's matrix rather than another pass. The band
 * variant borrows the factors the last solve left in the context; the element variant factors its
 * own copy of the band. A false return means out holds no usable answer, though it may already be
 * overwritten.
 */
#include "core/solver/edge_response.h"

#include <algorithm>
#include <cmath>

#include "core/solver/lapack.h"
#include "core/solver/switches.h"
#include "core/solver/timoshenko_band.h"
#include "core/solver/timoshenko_state.h"

namespace kelvara::core::solver::detail {

bool BandEdgeResponse::deflection_change(std::span<const double> des, std::span<double> out) const {
    SolveContext& s = *s_;
    const std::size_t n = s.y_real.size();
    if (s.st.it < 1 || des.size() < n || out.size() < n) return false;
    const int M = static_cast<int>(n + 4), kl = KL, ku = KU, nrhs = 1, ldab = LDAB;
    // The solve's solution buffer is free between passes: the next solve
    // writes it whole before it reads it.
    std::vector<double>& x = s.x;
    const double h2 = s.h * s.h, h4 = h2 * h2;
    // Node m sits at m + 2 between two ghost rows at each end, which carry no soil modulus: with n
    // = 3, nodes fill 2 to 4 and rows 0, 1, 5 and 6 are zero.
    x[0] = x[1] = x[n + 2] = x[n + 3] = 0.0;
    for (std::size_t m = 0; m < n; ++m) x[m + 2] = des[m] != 0.0 ? -((des[m] * s.trib[m]) * h4) * (s.u[m + 2] - s.sm_force[m]) : 0.0;
    int info = 0;
    dgbtrs_("N", &M, &kl, &ku, &nrhs, s.work_ab.data(), &ldab, s.ipiv.data(), x.data(), &M, &info, 1);
    if (info != 0) return false;
    bool finite = true;
    for (std::size_t m = 0; m < n; ++m) {
        out[m] = x[m + 2];
        finite = finite && std::isfinite(out[m]);
    }
    return finite;
}

bool FemEdgeResponse::deflection_change(std::span<const double> des, std::span<double> out) const {
    const FemSetup& s = *s_;
    const FemState& st = *st_;
    const std::size_t n = s.n;
    const int M = static_cast<int>(2 * n), kl = FEM_KL, ku = FEM_KU, nrhs = 1;
    constexpr int LD = 2 * FEM_KL + FEM_KU + 1;
    if (st.last_it < 1 || des.size() < n || out.size() < n || ab_->cols != 2 * n) return false;
    if (factored_pass_ != st.last_it) {
        // Marked before factoring, so a failed factorisation is not repeated within the pass.
        factored_pass_ = st.last_it;
        // The first FEM_KL rows of each column are room for the fill-in of row exchanges, so the
        // band starts below them.
        lu_.assign(static_cast<std::size_t>(M) * LD, 0.0);
        for (std::size_t r = 0; r < FEM_ROWS; ++r)
            for (std::size_t j = 0; j < ab_->cols; ++j) lu_[j * LD + (FEM_KL + r)] = (*ab_)(r, j);
        ipiv_.resize(static_cast<std::size_t>(M));
        int info = 0;
        const int ldab = LD;
        dgbtrf_(&M, &M, &kl, &ku, lu_.data(), &ldab, ipiv_.data(), &info);
        factored_ = info == 0;
    }
    if (!factored_) return false;
    x_.assign(static_cast<std::size_t>(M), 0.0);
    // Deflections are the even unknowns (node 3 is entry 6); the odd entries keep a zero load.
    for (std::size_t m = 0; m < n; ++m)
        if (des[m] != 0.0) x_[2 * m] = -((des[m] * s.trib[m]) * s.h) * (st.u[2 * m] - s.smg[m]);
    int info = 0;
    const int ldab = LD;
    dgbtrs_("N", &M, &kl, &ku, &nrhs, lu_.data(), &ldab, ipiv_.data(), x_.data(), &M, &info, 1);
    if (info != 0) return false;
    bool finite = true;
    for (std::size_t m = 0; m < n; ++m) {
        out[m] = x_[2 * m];
        finite = finite && std::isfinite(out[m]);
    }
    return finite;
}

}  // namespace kelvara::core::solver::detail
