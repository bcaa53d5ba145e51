#include "core/solver/band_lu.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

#include "core/solver/switches.h"

namespace kelvara::core::solver::detail {

namespace {

// Rows of the factor U above its diagonal, fill-in included.
constexpr int KV = KL + KU;
// Step from one column's entry to the next column's entry of the same
// matrix row.
constexpr std::ptrdiff_t ROW_STEP = LDAB - 1;

double* column(double* ab, int j) { return ab + static_cast<std::ptrdiff_t>(j) * LDAB; }
const double* column(const double* ab, int j) { return ab + static_cast<std::ptrdiff_t>(j) * LDAB; }

// 0-based offset, among the n entries from v, of the first of largest
// magnitude: a later entry wins only when strictly larger, so a NaN after
// the first entry never does.
int first_largest(const double* v, int n) {
    int best = 0;
    double largest = std::fabs(v[0]);
    for (int i = 1; i < n; ++i) {
        const double a = std::fabs(v[i]);
        if (a > largest) {
            best = i;
            largest = a;
        }
    }
    return best;
}

// The fill-in rows that the elimination may reach first are cleared before
// it, as LAPACK clears them, whatever the caller left there.
void clear_first_fill_in(double* ab, int M) {
    for (int j = KU + 1; j < std::min(KV, M); ++j)
        for (int i = KV - j; i < KL; ++i) column(ab, j)[i] = 0.0;
}

// Swaps row j + pivot with row j across columns `from` to last.
void swap_rows(double* ab, int j, int pivot, int from, int last) {
    double* a = column(ab, from) + KV - (from - j) + pivot;
    double* b = column(ab, from) + KV - (from - j);
    for (int k = 0; k <= last - from; ++k) std::swap(a[k * ROW_STEP], b[k * ROW_STEP]);
}

// The rank-one update of the columns `from` to last by column j's km
// multipliers; a pivot-row entry that is zero leaves its column as it was.
void update_columns(double* ab, int j, int km, int from, int last) {
    const double* multipliers = column(ab, j) + KV + 1;
    for (int c = from; c <= last; ++c) {
        double* target = column(ab, c) + KV - (c - j - 1);
        const double pivot_row = target[-1];
        if (pivot_row == 0.0) continue;
        const double scale = -1.0 * pivot_row;
        for (int i = 0; i < km; ++i) target[i] = target[i] + multipliers[i] * scale;
    }
}

// One column of the elimination at the foot of the band, where fewer than
// KL rows lie below the diagonal or the next column is one of them: INFO's
// column when its pivot is zero, else 0.
int factor_short_column(double* ab, int* ipiv, int M, int j, int& last) {
    const int km = std::min(KL, M - 1 - j);
    double* col = column(ab, j);
    const int pivot = first_largest(col + KV, km + 1);
    ipiv[j] = pivot + j + 1;
    if (col[KV + pivot] == 0.0) return j + 1;
    last = std::max(last, std::min(j + KU + pivot, M - 1));
    if (pivot != 0) swap_rows(ab, j, pivot, j, last);
    if (km == 0) return 0;
    const double reciprocal = 1.0 / col[KV];
    for (int i = 1; i <= km; ++i) col[KV + i] = reciprocal * col[KV + i];
    update_columns(ab, j, km, j + 1, last);
    return 0;
}

// Column j's KL + 1 candidates for the pivot (rows j to j + KL), held in
// registers from one column to the next: the next column's candidates are
// the very values its update stores, so the chain of pivot, reciprocal,
// multipliers and next candidates never waits on memory.
using Candidates = std::array<double, KL + 1>;

Candidates candidates_in(const double* ab, int j) {
    Candidates c;
    for (int i = 0; i <= KL; ++i) c[i] = column(ab, j)[KV + i];
    return c;
}

// The entry of v at `pivot` and v with its first entry and that one
// interchanged, by selection rather than by a branch on the pivot, whose
// row changes from column to column in ways no predictor follows.
template <std::size_t N>
double interchange(std::array<double, N>& v, int pivot) {
    double chosen = v[0];
    for (int i = 1; i <= KL; ++i) chosen = i == pivot ? v[static_cast<std::size_t>(i)] : chosen;
    for (int i = 1; i <= KL; ++i) v[static_cast<std::size_t>(i)] = i == pivot ? v[0] : v[static_cast<std::size_t>(i)];
    v[0] = chosen;
    return chosen;
}

// One column of full height with its pivot in row j + pivot: the
// interchange, the multipliers and the update of the next column are done
// on registers, the next column's candidates returned; the columns after
// it are interchanged and updated in memory.
Candidates factor_full_column(double* ab, int M, int j, int pivot, int& last, Candidates c) {
    last = std::max(last, std::min(j + KU + pivot, M - 1));
    double* col = column(ab, j);
    double* next = column(ab, j + 1) + KV;
    // Column j + 1's rows j to j + KL + 1.
    std::array<double, KL + 2> q;
    for (int i = 0; i <= KL + 1; ++i) q[static_cast<std::size_t>(i)] = next[i - 1];
    const double reciprocal = 1.0 / interchange(c, pivot);
    const double pivot_row = interchange(q, pivot);
    if (pivot != 0) swap_rows(ab, j, pivot, j + 2, last);
    col[KV] = c[0];
    std::array<double, KL> m;
    for (int i = 0; i < KL; ++i) {
        m[i] = reciprocal * c[i + 1];
        col[KV + 1 + i] = m[i];
    }
    const double scale = -1.0 * pivot_row;
    Candidates n;
    for (int i = 0; i < KL; ++i) {
        const double updated = q[i + 1] + m[i] * scale;
        n[i] = pivot_row == 0.0 ? q[i + 1] : updated;
    }
    n[KL] = q[KL + 1];
    next[-1] = pivot_row;
    for (int i = 0; i < KL; ++i) next[i] = n[i];
    update_columns(ab, j, KL, j + 2, last);
    return n;
}

// The elimination with partial pivoting: INFO of the factorisation.
int factor(int M, double* ab, int* ipiv) {
    clear_first_fill_in(ab, M);
    int info = 0;
    int last = 0;  // last column touched so far by the elimination
    bool held = false;  // whether c holds column j's candidates
    Candidates c{};
    for (int j = 0; j < M; ++j) {
        if (j + KV < M)
            for (int i = 0; i < KL; ++i) column(ab, j + KV)[i] = 0.0;
        if (j + KL + 1 >= M) {
            const int zero_at = factor_short_column(ab, ipiv, M, j, last);
            if (info == 0) info = zero_at;
            continue;
        }
        if (!held) c = candidates_in(ab, j);
        const int pivot = first_largest(c.data(), KL + 1);
        ipiv[j] = pivot + j + 1;
        held = c[static_cast<std::size_t>(pivot)] != 0.0;
        if (!held) {
            if (info == 0) info = j + 1;
            continue;
        }
        c = factor_full_column(ab, M, j, pivot, last, c);
    }
    return info;
}

// One step of the forward substitution on the solution's entries j to
// j + KL held in w: the interchange with row j + P, then the multipliers
// of column j.
template <int P>
void forward_step(const double* multipliers, std::array<double, KL + 1>& w) {
    if constexpr (P != 0) std::swap(w[0], w[P]);
    if (w[0] == 0.0) return;
    const double scale = -1.0 * w[0];
    for (int i = 0; i < KL; ++i) w[i + 1] = w[i + 1] + multipliers[i] * scale;
}

// Forward substitution through the row interchanges and multipliers; the
// entries a step changes stay in registers for the next.
void solve_lower(int M, const double* ab, const int* ipiv, double* x) {
    int j = 0;
    if (M > KL + 1) {
        std::array<double, KL + 1> w;
        for (int i = 0; i <= KL; ++i) w[i] = x[i];
        for (; j + KL + 1 < M; ++j) {
            const double* multipliers = column(ab, j) + KV + 1;
            switch (ipiv[j] - 1 - j) {
                case 0: forward_step<0>(multipliers, w); break;
                case 1: forward_step<1>(multipliers, w); break;
                case 2: forward_step<2>(multipliers, w); break;
                case 3: forward_step<3>(multipliers, w); break;
                default: forward_step<4>(multipliers, w); break;
            }
            x[j] = w[0];
            for (int i = 0; i < KL; ++i) w[i] = w[i + 1];
            w[KL] = x[j + KL + 1];
        }
        for (int i = 0; i <= KL; ++i) x[j + i] = w[i];
    }
    for (; j + 1 < M; ++j) {
        const int l = ipiv[j] - 1;
        if (l != j) std::swap(x[l], x[j]);
        if (x[j] == 0.0) continue;
        const double scale = -1.0 * x[j];
        const double* multipliers = column(ab, j) + KV + 1;
        for (int i = 0; i < std::min(KL, M - 1 - j); ++i) x[j + 1 + i] = x[j + 1 + i] + multipliers[i] * scale;
    }
}

// Back substitution through U, its KV super-diagonals included; the
// entries j to j - KV that a step changes stay in registers for the next.
void solve_upper(int M, const double* ab, double* x) {
    int j = M - 1;
    if (M > KV + 1) {
        std::array<double, KV + 1> w;  // w[d]: entry j - d
        for (int d = 0; d <= KV; ++d) w[d] = x[j - d];
        for (; j > KV; --j) {
            const double* col = column(ab, j);
            if (w[0] != 0.0) {
                w[0] = w[0] / col[KV];
                const double t = w[0];
                for (int d = 1; d <= KV; ++d) w[d] = w[d] - t * col[KV - d];
            }
            x[j] = w[0];
            for (int d = 0; d < KV; ++d) w[d] = w[d + 1];
            w[KV] = x[j - KV - 1];
        }
        for (int d = 0; d <= KV; ++d) x[j - d] = w[d];
    }
    for (; j >= 0; --j) {
        if (x[j] == 0.0) continue;
        const double* col = column(ab, j);
        x[j] = x[j] / col[KV];
        const double t = x[j];
        for (int i = j - 1; i >= std::max(0, j - KV); --i) x[i] = x[i] - t * col[KV - j + i];
    }
}

}  // namespace

int band_lu_solve(int M, double* ab, int* ipiv, double* x) {
    if (M < 0) return -1;
    if (M == 0) return 0;
    const int info = factor(M, ab, ipiv);
    if (info != 0) return info;
    solve_lower(M, ab, ipiv, x);
    solve_upper(M, ab, x);
    return 0;
}

}  // namespace kelvara::core::solver::detail
