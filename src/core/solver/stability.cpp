#include "core/solver/stability.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "core/solver/finite.h"
#include "core/solver/switches.h"

namespace kelvara::core::solver::detail {

namespace {

// Halvings of the bracket of a critical load: far past double precision.
constexpr int BISECTIONS = 200;
// Doublings of the axial load tried in search of a critical load above it.
constexpr int DOUBLINGS = 64;

double band_entry(const double* ab, std::int64_t M, std::int64_t i, std::int64_t j) {
    if (i < 0 || j < 0 || i >= M || j >= M || i - j > KL || j - i > KU) return 0.0;
    return ab[j * LDAB + (KD + i - j)];
}

// Eliminates the fictitious columns E through the boundary rows B: row i of
// the reduced system loses A(i, E) A(B, E)^-1 A(B, j). Rows and columns run
// over the full system's indices from `first` to `last`.
bool eliminate(const double* ab, std::int64_t M, std::array<std::int64_t, 2> E, std::array<std::int64_t, 2> B,
               std::int64_t first, std::int64_t last, std::int64_t rows_from, std::int64_t rows_to,
               BandMatrix& S) {
    const double h00 = band_entry(ab, M, B[0], E[0]), h01 = band_entry(ab, M, B[0], E[1]);
    const double h10 = band_entry(ab, M, B[1], E[0]), h11 = band_entry(ab, M, B[1], E[1]);
    const double det = h00 * h11 - h01 * h10;
    if (det == 0.0 || !std::isfinite(det)) return false;
    const double inv[2][2] = {{h11 / det, -h01 / det}, {-h10 / det, h00 / det}};
    for (std::int64_t i = std::max(rows_from, first); i <= std::min(rows_to, last); ++i) {
        if (i == B[0] || i == B[1]) continue;
        const double a0 = band_entry(ab, M, i, E[0]), a1 = band_entry(ab, M, i, E[1]);
        if (a0 == 0.0 && a1 == 0.0) continue;
        const double w0 = a0 * inv[0][0] + a1 * inv[1][0];
        const double w1 = a0 * inv[0][1] + a1 * inv[1][1];
        for (std::int64_t j = std::max(first, i - 2); j <= std::min(last, i + 2); ++j)
            S.at(i - first, j - first) -= w0 * band_entry(ab, M, B[0], j) + w1 * band_entry(ab, M, B[1], j);
    }
    return true;
}

// The test runs on every solve with a thrust.
bool all_finite(const std::vector<double>& v) { return finite_throughout(v.data(), v.size()); }

// The lowest load in (lo, hi] at which `definite` fails, definite at lo
// and not at hi.
double bisect(double lo, double hi, const std::function<bool(double)>& definite) {
    for (int k = 0; k < BISECTIONS && hi - lo > 1e-12 * hi; ++k) {
        const double mid = 0.5 * (lo + hi);
        if (mid <= lo || mid >= hi) break;
        (definite(mid) ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// The lowest critical load of K(t), definite at t = 0: below Px when K(Px)
// is not definite, else searched by doubling above it.
std::optional<double> lowest_critical(double Px, bool definite_at_px, const std::function<bool(double)>& definite) {
    double lo = 0.0, hi = Px;
    if (definite_at_px) {
        lo = Px;
        hi = 2.0 * Px;
        int k = 0;
        while (definite(hi)) {
            if (++k >= DOUBLINGS || !std::isfinite(2.0 * hi)) return std::nullopt;
            lo = hi;
            hi = 2.0 * hi;
        }
    }
    return bisect(lo, hi, definite);
}

}  // namespace

std::optional<BandMatrix> reduce_fd_band(const double* ab, std::int64_t N, int kind) {
    if (N < 4) return std::nullopt;
    const std::int64_t M = N + 5;
    const bool deflection_head = kind == BC_DEFL_MOMENT || kind == BC_DEFL_SLOPE;
    // A prescribed head deflection takes node 0 out of the unknowns, and
    // node 0's own equation then fixes the upper fictitious node.
    const std::int64_t first = deflection_head ? 3 : 2, last = N + 2;
    BandMatrix S(last - first + 1, 2);
    // Every entry within two of the diagonal lies inside the band.
    static_assert(KL >= 2 && KU >= 2);
    for (std::int64_t i = first; i <= last; ++i)
        for (std::int64_t j = std::max(first, i - 2); j <= std::min(last, i + 2); ++j)
            S.at(i - first, j - first) = ab[j * LDAB + (KD + i - j)];
    const std::array<std::int64_t, 2> head_rows = deflection_head ? std::array<std::int64_t, 2>{1, 2}
                                                                  : std::array<std::int64_t, 2>{0, 1};
    if (!eliminate(ab, M, {0, 1}, head_rows, first, last, first, first + 3, S)) return std::nullopt;
    if (!eliminate(ab, M, {M - 2, M - 1}, {M - 2, M - 1}, first, last, last - 3, last, S)) return std::nullopt;
    return S;
}

namespace {

// A zero pivot is a singular leading block, at a critical load itself; the
// count goes on as for a pivot just below zero.
inline double counted_pivot(double pivot, std::int64_t& count) {
    if (!(pivot > 0.0)) {
        ++count;
        if (!(pivot < 0.0)) pivot = -std::numeric_limits<double>::epsilon();
    }
    return pivot;
}

// The elimination of a matrix of half width 2, the reduced finite-difference
// stiffness, with the same operations in the same order as the general one
// below: the entries a step changes stay in registers for the next steps,
// so that the chain from one pivot to the next is its division, a product
// and a difference, with no store and load of the changed entries between.
// At step k, p u1 u2 are row k from the diagonal, l1 l2 column k below it,
// b11 b12 / b21 b22 the block of rows and columns k + 1 and k + 2.
std::int64_t nonpositive_pivots_w2(const BandMatrix& K) {
    const std::int64_t n = K.n;
    auto at = [&K, n](std::int64_t i, std::int64_t j) { return i < n && j < n ? K.at(i, j) : 0.0; };
    double p = at(0, 0), u1 = at(0, 1), u2 = at(0, 2), l1 = at(1, 0), l2 = at(2, 0);
    double b11 = at(1, 1), b12 = at(1, 2), b21 = at(2, 1), b22 = at(2, 2);
    std::int64_t count = 0;
    for (std::int64_t k = 0; k < n; ++k) {
        const double pivot = counted_pivot(p, count);
        if (k + 1 < n) {
            const double f = l1 / pivot;
            if (f != 0.0) {
                b11 -= f * u1;
                if (k + 2 < n) b12 -= f * u2;
            }
        }
        if (k + 2 < n) {
            const double f = l2 / pivot;
            if (f != 0.0) {
                b21 -= f * u1;
                b22 -= f * u2;
            }
        }
        p = b11;
        u1 = b12;
        l1 = b21;
        b11 = b22;
        u2 = at(k + 1, k + 3);
        l2 = at(k + 3, k + 1);
        b12 = at(k + 2, k + 3);
        b21 = at(k + 3, k + 2);
        b22 = at(k + 3, k + 3);
    }
    return count;
}

}  // namespace

std::int64_t nonpositive_pivots(BandMatrix K) {
    if (K.width == 2) return nonpositive_pivots_w2(K);
    const std::int64_t n = K.n, w = K.width;
    std::int64_t count = 0;
    for (std::int64_t k = 0; k < n; ++k) {
        const double pivot = counted_pivot(K.at(k, k), count);
        const std::int64_t end = std::min(n, k + w + 1);
        for (std::int64_t i = k + 1; i < end; ++i) {
            const double f = K.at(i, k) / pivot;
            if (f == 0.0) continue;
            for (std::int64_t j = k + 1; j < end; ++j) K.at(i, j) -= f * K.at(k, j);
        }
    }
    return count;
}

void shift_fd_axial(double* ab, std::int64_t N, double h, int kind, double dP) {
    const std::int64_t M = N + 5;
    auto A = [ab](std::int64_t i, std::int64_t j) -> double& { return ab[j * LDAB + (KD + i - j)]; };
    const double h2 = h * h;
    for (std::int64_t m = 0; m <= N; ++m) {
        const std::int64_t i = m + 2;
        A(i, i - 1) += dP * h2;
        A(i, i) -= (2.0 * dP) * h2;
        A(i, i + 1) += dP * h2;
    }
    if (kind == BC_SHEAR_MOMENT || kind == BC_SHEAR_SLOPE || kind == BC_SHEAR_ROTSTIFF) {
        A(0, 1) -= dP / (2.0 * h);
        A(0, 3) += dP / (2.0 * h);
    }
    A(M - 1, N + 1) -= dP / (2.0 * h);
    A(M - 1, N + 3) += dP / (2.0 * h);
}

namespace {
constexpr AxialStability NOT_JUDGED{.judged = false};
}  // namespace

AxialStability fd_stability(const std::vector<double>& ab, std::int64_t N, double h, int kind, double Px,
                            bool seek_critical, bool known_finite) {
    if (!(Px > 0.0)) return {};
    if (!std::isfinite(Px) || (!known_finite && !all_finite(ab))) return NOT_JUDGED;
    // The band as assembled at Px itself, a shifted copy elsewhere.
    auto definite_at = [&](double t) -> std::optional<bool> {
        std::optional<BandMatrix> K;
        if (t == Px) {
            K = reduce_fd_band(ab.data(), N, kind);
        } else {
            std::vector<double> a(ab);
            shift_fd_axial(a.data(), N, h, kind, t - Px);
            K = reduce_fd_band(a.data(), N, kind);
        }
        if (!K) return std::nullopt;
        return nonpositive_pivots(std::move(*K)) == 0;
    };
    const std::optional<bool> at_px = definite_at(Px);
    if (!at_px) return NOT_JUDGED;
    if (*at_px && !seek_critical) return {};
    // A stiffness not definite without its axial load is beyond this test:
    // whether the axial load made it so cannot be told.
    if (definite_at(0.0) != std::optional<bool>(true)) return *at_px ? AxialStability{} : NOT_JUDGED;
    AxialStability out;
    out.past_critical = !*at_px;
    out.critical_axial = lowest_critical(Px, *at_px, [&](double t) { return definite_at(t) == std::optional<bool>(true); });
    return out;
}

AxialStability fem_stability(const DenseMatrix& ab, const DenseMatrix& kg, double Px, bool seek_critical) {
    if (!(Px > 0.0)) return {};
    if (!std::isfinite(Px) || !all_finite(ab.a) || !all_finite(kg.a)) return NOT_JUDGED;
    const auto n = static_cast<std::int64_t>(ab.cols);
    auto definite_at = [&](double t) {
        BandMatrix K(n, 3);
        for (std::int64_t j = 0; j < n; ++j)
            for (std::int64_t i = std::max<std::int64_t>(0, j - 3); i < std::min(n, j + 4); ++i) {
                const auto r = static_cast<std::size_t>(3 + i - j), c = static_cast<std::size_t>(j);
                K.at(i, j) = t == Px ? ab(r, c) : ab(r, c) + (Px - t) * kg(r, c);
            }
        return nonpositive_pivots(std::move(K)) == 0;
    };
    const bool at_px = definite_at(Px);
    if (at_px && !seek_critical) return {};
    if (!definite_at(0.0)) return at_px ? AxialStability{} : NOT_JUDGED;
    AxialStability out;
    out.past_critical = !at_px;
    out.critical_axial = lowest_critical(Px, at_px, definite_at);
    return out;
}

}  // namespace kelvara::core::solver::detail
