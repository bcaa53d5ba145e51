// The lowest critical axial load of a solved state, found the plain way:
// the finite-difference system of the state (its EI and soil moduli) is
// assembled for axial loads rising from zero, and the first load at which
// its determinant changes sign, bisected, is the critical load. The
// determinant comes from this file's own elimination, not from LAPACK, so
// that it checks the engine's stability verdict from outside.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/solver/assembly.h"
#include "core/solver/band.h"
#include "core/solver/solve_result.h"
#include "core/solver/switches.h"

namespace kelvara::test {

// The system of N + 1 nodes with EI R and soil moduli Es under head code
// `kind` (second head value v2), as a dense matrix.
struct PlainSystem {
    std::int64_t N = 0;
    double h = 0.0;
    int kind = 1;
    double v2 = 0.0;
    std::vector<double> R, Es;

    std::vector<double> band_at(double P) const {
        using namespace core::solver;
        const std::size_t n = R.size();
        std::vector<double> trib(n, 1.0), zero(n, 0.0), u(n + 4, 0.0);
        trib.front() = HEAD_TRIB.get();
        trib.back() = TIP_TRIB.get();
        AssemblyArgs a;
        a.N = N;
        a.h = h;
        a.Px = P;
        a.R = R.data();
        a.Es = Es.data();
        a.trib = trib.data();
        a.w_eff = zero.data();
        a.km_sm = zero.data();
        a.sm_force = zero.data();
        a.u_prev = u.data();
        a.kind = kind;
        a.v2 = v2;
        a.rn_twin = TIP_SHEAR_RN.get();
        std::vector<double> ab((n + 4) * LDAB, 0.0), rhs(n + 4, 0.0);
        assemble(a, ab.data(), rhs.data());
        return ab;
    }
    core::solver::DenseMatrix at(double P) const { return core::solver::band_to_dense(band_at(P)); }

    // The state a solve left: the EI and moduli of its last system.
    static PlainSystem of(const core::solver::SolveResult& s, int kind, double v2) {
        PlainSystem p;
        p.N = static_cast<std::int64_t>(s.y.size()) - 1;
        p.h = s.h;
        p.kind = kind;
        p.v2 = v2;
        p.R = s.diagnostics.R_matrix;
        p.Es = s.es;
        return p;
    }
};

// Sign of the determinant of a band system (layout of band.h) by Gaussian
// elimination with row pivoting, worked in a band of its own rows: row i
// holds columns i - KL ... i + KL + KU, the room the row exchanges fill.
inline int determinant_sign(const std::vector<double>& ab) {
    using core::solver::KD;
    using core::solver::KL;
    using core::solver::KU;
    using core::solver::LDAB;
    const std::int64_t n = static_cast<std::int64_t>(ab.size() / LDAB), W = 2 * KL + KU + 1;
    std::vector<double> rows(static_cast<std::size_t>(n * W), 0.0);
    auto A = [&](std::int64_t i, std::int64_t j) -> double& { return rows[static_cast<std::size_t>(i * W + j - i + KL)]; };
    for (std::int64_t j = 0; j < n; ++j)
        for (std::int64_t i = std::max<std::int64_t>(0, j - KU); i < std::min<std::int64_t>(n, j + KL + 1); ++i)
            A(i, j) = ab[static_cast<std::size_t>(j * LDAB + KD + i - j)];
    int sign = 1;
    for (std::int64_t k = 0; k < n; ++k) {
        const std::int64_t i_end = std::min<std::int64_t>(n, k + KL + 1), j_end = std::min<std::int64_t>(n, k + KL + KU + 1);
        std::int64_t p = k;
        for (std::int64_t i = k + 1; i < i_end; ++i)
            if (std::fabs(A(i, k)) > std::fabs(A(p, k))) p = i;
        if (A(p, k) == 0.0) return 0;
        if (p != k) {
            for (std::int64_t j = k; j < j_end; ++j) std::swap(A(p, j), A(k, j));
            sign = -sign;
        }
        if (A(k, k) < 0.0) sign = -sign;
        for (std::int64_t i = k + 1; i < i_end; ++i) {
            const double f = A(i, k) / A(k, k);
            if (f == 0.0) continue;
            for (std::int64_t j = k; j < j_end; ++j) A(i, j) -= f * A(k, j);
        }
    }
    return sign;
}

// The same of a dense matrix, through its band.
inline int determinant_sign(const core::solver::DenseMatrix& A) {
    using namespace core::solver;
    const std::size_t n = A.rows;
    std::vector<double> ab(n * LDAB, 0.0);
    for (std::size_t j = 0; j < n; ++j)
        for (std::size_t i = j >= KU ? j - KU : 0; i < std::min(n, j + KL + 1); ++i) ab[j * LDAB + KD + i - j] = A(i, j);
    return determinant_sign(ab);
}

// The axial loads in (0, top] at which the system's determinant changes
// sign, scanned in `steps` equal steps and each bisected: the critical
// loads, but for any two that fall within one step. The system is linear
// in the axial load, so it is assembled twice and combined for each load.
inline std::vector<double> critical_loads(const PlainSystem& s, double top, int steps) {
    const std::vector<double> a0 = s.band_at(0.0), at_top = s.band_at(top);
    std::vector<double> a(a0.size());
    auto sign_at = [&](double P) {
        const double f = P / top;
        for (std::size_t k = 0; k < a.size(); ++k) a[k] = a0[k] + f * (at_top[k] - a0[k]);
        return determinant_sign(a);
    };
    std::vector<double> out;
    int before = sign_at(0.0);
    double lo = 0.0;
    for (int k = 1; k <= steps; ++k) {
        const double hi = top * static_cast<double>(k) / static_cast<double>(steps);
        const int now = sign_at(hi);
        if (now != before) {
            double x = lo, y = hi;
            for (int i = 0; i < 80 && y - x > 1e-13 * y; ++i) {
                const double m = 0.5 * (x + y);
                (sign_at(m) == before ? x : y) = m;
            }
            out.push_back(0.5 * (x + y));
            before = now;
        }
        lo = hi;
    }
    return out;
}

// The lowest critical load in (0, top]; none below top.
inline std::optional<double> critical_load(const PlainSystem& s, double top, int steps) {
    const std::vector<double> all = critical_loads(s, top, steps);
    if (all.empty()) return std::nullopt;
    return all.front();
}

}  // namespace kelvara::test
