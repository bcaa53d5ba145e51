// The pushover: the pile head driven through a series of prescribed head
// deflections (pinned and/or fixed head) or of factors on load case 1.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/value.h"
#include "core/project/records.h"
#include "core/solver/solve_result.h"
#include "core/special/special_result_row.h"
#include "core/special/rows.h"

namespace kelvara::core::special {

inline constexpr bool SIGNED_PUSHOVER = true;

namespace detail {
// The solve stopped at the iteration limit.
struct PushIterationStop {
    std::string branch;
    std::int64_t attempted_step = 0;
    std::int64_t completed_steps = 0;
    std::int64_t iteration_limit = 0;
    std::int64_t iterations = 0;
    Value to_record() const;
};

// No solution: the deflection limit reached before a step, or a solve that
// aborted. value_name is "displacement" or "factor".
struct PushNoSolutionStop {
    std::string branch;
    std::int64_t attempted_step = 0;
    std::int64_t completed_steps = 0;
    std::string value_name = "displacement";
    double stop_value = 0.0;
    std::string reason;
    Value deflection_limit;
    Value to_record() const;
};

// A step accepted although its solve ended unconverged below the iteration
// limit without an abort reason.
struct NonConvergenceWarning {
    std::string branch;
    std::int64_t step = 0;
    std::int64_t iterations = 0;
    Value to_record() const;
};

// Number of separate runs of nodes whose |moment| is at least M_p (1 - tol).
std::int64_t hinge_zone(const std::vector<double>& moment, std::optional<double> M_p, double tol = 0.005);

// The row of an accepted step: the deflection (the computed head deflection
// when a load factor is given, else the prescribed one), head shear, largest
// |moment| and its depth; "vmax", "z_vmax", "load_factors". An unconverged solve
// also gets "converged" false and sets the warning record.
SpecialResultRow pushover_row(const solver::SolveResult& res, const std::string& branch_name, std::int64_t steps,
                              std::optional<double> load_factors, double given_defl, std::optional<Value>& flag_warning);
}  // namespace detail

// The plateau moment of a section's idealised curve at thrust P, or none.
using PlateauFunction = std::function<std::optional<double>(const Section&, std::string_view units, double P)>;
// The section capacities' own plateau.
std::optional<double> section_plateau(const Section& section, std::string_view units, double P);

// Result: one table per branch that ran, then "_stop_2nd_hinge",
// "_stop_iteration_limit", "_stop_no_solution", "_curvature_warning",
// "_unconverged_steps", "_load_note", and "_analysis_length" on the context
// of a length sweep. The second-hinge stop reads the plateaus of `plateau`
// (tests give stand-ins). Works on its own copy of the project: the
// caller's project is never changed.
SpecialResult pushover(const Project& proj, const PlateauFunction& plateau = section_plateau);

}  // namespace kelvara::core::special
