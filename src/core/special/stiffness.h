// Pile-head stiffness matrix: K22/K32 with the head held against rotation and
// K23/K33 with the head held against movement, over a series of load levels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/value.h"
#include "core/project/records.h"
#include "core/special/length_sweep.h"
#include "core/special/rows.h"

namespace kelvara::core::special {

inline constexpr double KMAT_BAND_THRESHOLD = 0.005;
inline constexpr bool KMAT_R45 = true;
inline constexpr bool SPECIAL_DEFL_LIMIT = true;
inline constexpr bool KMAT_INITIAL_VORDA = true;

namespace detail {
// A level that ended at the iteration limit.
struct KmatIterationStop {
    std::string series;
    std::int64_t loading_step = 0;
    std::int64_t iterations = 0;
    std::int64_t iteration_limit = 0;
    Value to_record() const;
};

// A level without solution.
struct KmatNoSolutionStop {
    std::string series;
    std::int64_t loading_step = 0;
    std::string reason;
    Value deflection_limit;  // none when the solve's info lacks it
    Value to_record() const;
};

// The fractions of the load levels: logarithmic for dist 0, else arithmetic.
std::vector<double> k_fracs(double n, double dist);

// The note that the tolerance is large against the smallest head deflection
// of a K22 table, or none.
std::optional<std::string> kmat_band(const Project& proj, const std::vector<SpecialResultRow>& k22, double tol);
}  // namespace detail

// Result: "k22", "k23", "catatan_pita", the stop records, and on the context
// of a length sweep "_analysis_length" and "_load_source". Every row is a
// three-value row. The analysis works on its own copy of the project (load
// scope flags, trial lengths), so the caller's project is never changed.
// The length sweeps are those of `service`.
SpecialResult pile_head_stiffness(const Project& proj, std::optional<double> nsteps = std::nullopt,
                                const LengthService& service = {});

}  // namespace kelvara::core::special
