// The convergence diagnosis of a load case that stopped at its iteration
// limit: the figures of the last iterations, an estimate of the iterations
// convergence would need with the current tolerance, and a recommendation
// on the solution settings. The solver-failure findings, the run notes and
// the report print it. Lengths are in the project's base length unit;
// length_unit_name is its text ("in" or "m").
//
// Pure functions; any thread may call them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/solver/solve_result.h"

namespace kelvara::core::model_check {

// The figures of a non-converged solve, in this order.
struct DataRuntime10 {
    std::int64_t N = 0;   // iteration limit
    double dy = 0.0;      // largest deflection change, last iteration
    double delta = 0.0;   // its change from the previous iteration (absolute)
    double dmin = 0.0;    // smallest largest change over all iterations
    double tol = 0.0;     // convergence tolerance on deflection
    bool operator==(const DataRuntime10&) const = default;
};

// The figures from a solve result and its diagnostics; a figure the solve
// did not reach falls back to the last change (delta, dmin), the iteration
// count (N) or 0 (tol).
DataRuntime10 data_runtime10(const solver::SolveResult& sv);

// The iteration count at which the largest change, falling by delta per
// iteration from dy, reaches tol; MIN_INT64 when it cannot be estimated
// (delta zero, a quotient that is not finite, beyond the 64-bit range).
std::int64_t estimate_r10_iterations(std::int64_t n_limit, double dy, double delta, double tol);

// The recommendation: iteration code ("A", "B" or none) and tolerance code
// ("C", "D1" or "D2").
std::pair<std::optional<std::string>, std::string> runtime10_branch(std::int64_t n_limit, double dy, double tol,
                                                                    std::int64_t est,
                                                                    std::string_view length_unit_name);

// The head lines and the recommendation lines; est is estimated when not given.
std::pair<std::vector<std::string>, std::vector<std::string>> runtime10_text(
    std::int64_t n_limit, double dy, double delta, double dmin, double tol, std::string_view length_unit_name,
    std::optional<std::int64_t> est = std::nullopt);

// The head lines, an empty line, "Convergence diagnosis:" and the
// recommendation lines.
std::vector<std::string> runtime10_block(std::int64_t n_limit, double dy, double delta, double dmin, double tol,
                                        std::string_view length_unit_name,
                                        std::optional<std::int64_t> est = std::nullopt);

// Whether the solve stopped short of its iteration limit for want of
// progress: the stagnation stop, which ends a solve whose largest change
// has not fallen 2 % below its best for a window of passes.
bool stopped_without_progress(const solver::SolveResult& sv);

// The passes of that window for the solve: the longer one once its best
// change was near the tolerance.
std::int64_t progress_window(const solver::SolveResult& sv);

// The head line of a solve that stopped making progress: after how many
// iterations, and in how long a window its change did not improve.
std::string stopped_head(const solver::SolveResult& sv);

// The head lines and the recommendation lines of a solve without a
// solution: runtime10_text for one that ran to its iteration limit; for one
// that stopped making progress, a head line that says so, the same four
// figures, and only the advice on the tolerance (no more iterations help).
// A solve whose last change is already below its tolerance gets no
// estimate and no advice on the tolerance: more iterations may let it
// settle, a larger tolerance cannot. A solve still converging at its limit
// (core/runs/failure_cause.h) is told to raise the limit above the
// estimate, and not that settings are unlikely to help.
std::pair<std::vector<std::string>, std::vector<std::string>> convergence_text(const solver::SolveResult& sv,
                                                                               std::string_view length_unit_name);

// The same as one block: the head lines, an empty line, "Convergence
// diagnosis:" and the recommendation lines.
std::vector<std::string> convergence_block(const solver::SolveResult& sv, std::string_view length_unit_name);

}  // namespace kelvara::core::model_check
