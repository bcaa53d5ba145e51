// One pass's band system of an elastic pile of N increments (assembly into
// band storage, then the banded LU), the unit against which a whole solve, a
// load case or a run is set: the solver cannot do less per pass. The same
// pass with the reference library's dgbsv in place of the solver's own LU
// (which gives its bits) is the unit of a harness that times the band solve
// on its own, as one outside the program does.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/solver/assembly.h"
#include "core/solver/band.h"
#include "core/solver/finite.h"
#include "core/solver/lapack.h"

namespace kelvara::bench {

struct BandMatrix {
    explicit BandMatrix(std::int64_t n)
        : N(n), M(n + 5), R(n + 1, 2.0e5), Es(n + 1, 3000.0), trib(n + 1, 1.0), w(n + 1, 0.0), sm(n + 1, 0.0),
          u(M, 0.0), ab(M * core::solver::LDAB), rhs(M), work(M * core::solver::LDAB), x(M), ipiv(M) {
        r.N = N;
        r.h = 20.0 / static_cast<double>(N);
        r.R = R.data();
        r.Es = Es.data();
        r.trib = trib.data();
        r.w_eff = w.data();
        r.km_sm = w.data();
        r.sm_force = sm.data();
        r.v1 = 150.0;
        r.u_prev = u.data();
    }
    void assemble_system() { core::solver::assemble(r, ab.data(), rhs.data()); }
    int solve_system() {
        return core::solver::solve_band(static_cast<int>(M), ab.data(), rhs.data(), work.data(), ipiv.data(),
                                        x.data());
    }
    // The solve as the reference library does it, on the same copies.
    int solve_system_by_library() {
        const int m = static_cast<int>(M), kl = core::solver::KL, ku = core::solver::KU, nrhs = 1,
                  ldab = core::solver::LDAB;
        if (!core::solver::detail::copy_finite(ab.data(), work.data(), ab.size())) return core::solver::BAND_NONFINITE;
        x = rhs;
        int info = 0;
        dgbsv_(&m, &kl, &ku, &nrhs, work.data(), &ldab, ipiv.data(), x.data(), &m, &info);
        return info;
    }
    std::int64_t N, M;
    std::vector<double> R, Es, trib, w, sm, u, ab, rhs, work, x;
    std::vector<int> ipiv;
    core::solver::AssemblyArgs r;
};

// Seconds of one band pass of N increments, by the solver's own LU or by
// the reference library: the fastest of several batches, so that a busy
// moment of the machine does not flatter the ratio set against it.
inline double band_pass_seconds(std::int64_t n, bool by_library = false) {
    BandMatrix p(n);
    const int per_batch = static_cast<int>(std::max<std::int64_t>(20, 20000 / n));
    double best = 1e30;
    for (int batch = 0; batch < 7; ++batch) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int k = 0; k < per_batch; ++k) {
            p.assemble_system();
            benchmark::DoNotOptimize(by_library ? p.solve_system_by_library() : p.solve_system());
        }
        const std::chrono::duration<double> dt = std::chrono::steady_clock::now() - t0;
        best = std::min(best, dt.count() / per_batch);
    }
    return best;
}

// Reports x_band, `seconds` over the `passes` band passes of n increments
// they hold, and x_library_band, the same over the passes by the library.
inline void set_band_ratios(benchmark::State& st, double seconds, std::int64_t passes, std::int64_t n) {
    const double p = static_cast<double>(passes);
    st.counters["x_band"] = passes > 0 ? seconds / (p * band_pass_seconds(n)) : 0.0;
    st.counters["x_library_band"] = passes > 0 ? seconds / (p * band_pass_seconds(n, true)) : 0.0;
}

// Times the benchmark loop `body` and reports passes per iteration and the
// loop's time over that of the band passes it performed (set_band_ratios);
// body runs one iteration and returns the passes of its solves.
template <class Body>
void with_band_ratio(benchmark::State& st, std::int64_t n, Body body) {
    std::int64_t passes = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto iteration : st) passes += body();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - t0;
    st.counters["passes"] = static_cast<double>(passes) / static_cast<double>(st.iterations());
    set_band_ratios(st, elapsed.count(), passes, n);
}

}  // namespace kelvara::bench
