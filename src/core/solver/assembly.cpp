#include "core/solver/assembly.h"

#include <algorithm>

#include "core/solver/switches.h"

namespace kelvara::core::solver {

bool assemble(const AssemblyArgs& r, double* ab, double* rhs) {
    const std::int64_t N = r.N;
    const std::int64_t M = N + 5;
    const double h = r.h, Px = r.Px;
    const double h2 = h * h;
    const double h3 = h2 * h;
    const double h4 = h3 * h;
    auto A = [ab](std::int64_t i, std::int64_t j) -> double& { return ab[j * LDAB + (KD + i - j)]; };
    // The interior rows overwrite every entry they use; the four boundary
    // rows are accumulated, so they start from zero.
    for (std::int64_t i : {std::int64_t{0}, std::int64_t{1}, M - 2, M - 1})
        for (std::int64_t j = std::max<std::int64_t>(0, i - KU); j <= std::min(M - 1, i + KL); ++j) A(i, j) = 0.0;
    std::fill(rhs, rhs + M, 0.0);
    const double* R = r.R;

    bool km_all_zero = true;
    for (std::int64_t m = 0; m <= N; ++m) {
        const std::int64_t i = m + 2;
        const double Rm = R[m];
        const double Rml = m >= 1 ? R[m - 1] : R[0];
        const double Rmr = m <= N - 1 ? R[m + 1] : R[N];
        const double km = r.Es[m] * r.trib[m];
        if (km != 0.0) km_all_zero = false;
        A(i, i - 2) = Rml;
        A(i, i - 1) = -2.0 * (Rml + Rm) + Px * h2;
        A(i, i) = (((Rml + 4.0 * Rm) + Rmr) - (2.0 * Px) * h2) + km * h4;
        A(i, i + 1) = -2.0 * (Rm + Rmr) + Px * h2;
        A(i, i + 2) = Rmr;
        const double kms = r.use_km_sm ? r.km_sm[m] : km;
        rhs[i] = (r.w_eff[m] * h4) + ((kms * h4) * r.sm_force[m]);
    }

    // Head rows: the first is the shear row for kinds 1 to 3 and the
    // deflection row for 4 and 5 (none for any other kind); the second the
    // moment row for 1 and 4, the slope row for 2 and 5, the rotational
    // stiffness row otherwise.
    const double R0 = R[0];
    const double R1 = N >= 1 ? R[1] : R0;
    const int kind = r.kind;
    if (kind == BC_SHEAR_MOMENT || kind == BC_SHEAR_SLOPE || kind == BC_SHEAR_ROTSTIFF) {
        A(0, 0) += (-R0) / (2.0 * h3);
        A(0, 1) += (2.0 * R0) / (2.0 * h3) - Px / (2.0 * h);
        A(0, 2) += (R1 - R0) / (2.0 * h3);
        A(0, 3) += (-2.0 * R1) / (2.0 * h3) + Px / (2.0 * h);
        A(0, 4) += R1 / (2.0 * h3);
        rhs[0] = r.v1;
    } else if (kind == BC_DEFL_MOMENT || kind == BC_DEFL_SLOPE) {
        A(0, 2) += 1.0;
        rhs[0] = r.v1;
    }
    if (kind == BC_SHEAR_MOMENT || kind == BC_DEFL_MOMENT) {
        A(1, 1) += R0 / h2;
        A(1, 2) += (-2.0 * R0) / h2;
        A(1, 3) += R0 / h2;
        rhs[1] = r.v2;
    } else if (kind == BC_SHEAR_SLOPE || kind == BC_DEFL_SLOPE) {
        A(1, 3) += 1.0 / (2.0 * h);
        A(1, 1) += (-1.0) / (2.0 * h);
        rhs[1] = r.v2;
    } else {
        const double kth = r.v2;
        A(1, 1) += R0 / h2 + kth / (2.0 * h);
        A(1, 2) += (-2.0 * R0) / h2;
        A(1, 3) += R0 / h2 - kth / (2.0 * h);
        rhs[1] = 0.0;
    }

    // Tip moment row: zero bending moment at the tip.
    const std::int64_t rk1 = M - 2, rk2 = M - 1;
    auto col = [](std::int64_t m) { return m + 2; };
    const double RN = R[N];
    A(rk1, col(N - 1)) += RN / h2;
    A(rk1, col(N)) += (-2.0 * RN) / h2;
    A(rk1, col(N + 1)) += RN / h2;
    rhs[rk1] = 0.0;

    // Tip shear row, the fictitious node below the tip taken with RN.
    const double RNm1 = (r.rn_twin || N < 1) ? RN : R[N - 1];
    A(rk2, col(N - 2)) += (-RNm1) / (2.0 * h3);
    A(rk2, col(N - 1)) += ((2.0 * RNm1) / (2.0 * h3)) - (Px / (2.0 * h));
    A(rk2, col(N)) += (RN - RNm1) / (2.0 * h3);
    A(rk2, col(N + 1)) += ((-2.0 * RN) / (2.0 * h3)) + (Px / (2.0 * h));
    A(rk2, col(N + 2)) += RN / (2.0 * h3);
    rhs[rk2] = r.V0;

    // A tip shear spring replaces the prescribed tip shear. It acts on the
    // deflection being solved for in every mode: a spring force taken from
    // the previous iterate feeds each error back multiplied by the spring
    // times the tip compliance, and diverges once that product exceeds one.
    if (r.has_ktip) {
        A(rk2, col(N)) -= r.k_tip;
        rhs[rk2] = 0.0;
    }
    // The tip moment spring acts in the shear row as the force k_th * theta / h
    // and, like the shear spring, on the central slope of the unknowns in
    // every mode: the force of the previous solution alone feeds each error
    // back multiplied by k_th / h times the tip compliance. The one-sided
    // mode keeps its own slope by leaving on the right-hand side only what
    // its slope of the previous iterate adds to the central slope of the
    // previous solution, a small term near a tip free of moment.
    if (r.has_kth) {
        const double c = r.k_th / ((2.0 * h) * h);
        A(rk2, col(N + 1)) -= c;
        A(rk2, col(N - 1)) += c;
        if (r.spring_mode == SPRING_ONE_SIDED)
            rhs[rk2] += ((r.k_th * r.th_tip) / h) - (c * (r.u_prev[col(N + 1)] - r.u_prev[col(N - 1)]));
    }

    for (std::size_t k = 0; k < r.n_conc; ++k) rhs[r.conc_i[k]] += r.conc_v[k];
    return km_all_zero;
}

}  // namespace kelvara::core::solver
