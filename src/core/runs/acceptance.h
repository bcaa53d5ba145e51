// The numeric limits every pile solve runs with, and the verdicts passed on
// a solution after the solve: the rejection of the buckled branch (an
// equilibrium past its critical axial load, or one that moves against the
// head loads), and the relaxed acceptance of a solution stuck at the
// iteration limit.
#pragma once

#include <string_view>

#include "core/project/records.h"
#include "core/model/pile_model.h"
#include "core/solver/solve_result.h"

namespace kelvara::core::runs {

// Factor on the tolerance within which the last iterations of a solution
// stopped at the iteration limit may still have changed.
constexpr double LIMIT_CYCLE_FACTOR = 2.0;

// The stored option when positive, else the default of the model's unit
// system (the options' when the model records none): SI 2.54 m, else 100 in.
double deflection_limit_of(const Project& proj, const model::PileModel& model);
// Likewise: SI 2.54e-07 m, else 1e-05 in.
double conv_tol_of(const Project& proj, const model::PileModel& model);
// The tolerance taken for a stored one of zero or below: SI 2.54e-07 m,
// any other system 1e-05 in.
double default_conv_tol(std::string_view units);

namespace detail {
// Accepts a solution stopped at the iteration limit whose last five changes
// lie in (tol, 2 tol] with a head deflection that stayed within tol; such a
// cycle whose state is off the soil's curves is refused as "off_curve".
void accept_limit_cycle(solver::SolveResult& res);
}  // namespace detail

// Marks "unstable" a converged solution whose stiffness is at or past its
// lowest critical axial load; true when it did.
bool mark_past_critical(solver::SolveResult& res);

// Marks "unstable" a converged solution at or past its critical axial load,
// and one whose head moves against the head actions that drive it (their
// work on the head's deflection and rotation negative) when they are the
// only lateral actions.
void mark_unstable(const Project& proj, const PileHeadLoad& load, solver::SolveResult& res,
                        bool other_loads = false);

}  // namespace kelvara::core::runs
