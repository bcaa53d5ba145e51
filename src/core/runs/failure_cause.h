// Why a load case found no solution, judged from states of the same pile
// that are solutions.
//
// The iterate a diverging solve leaves is no state of the pile: its moment
// grows without bound in any run that blows up, and its stiffness's
// critical load is that of no load of the pile. So the axial load is judged
// the cause (the pile buckled) where it is at or past the critical load of
// a solved state (the case's own converged but unstable equilibrium, or the
// equilibrium of the same lateral loads solved at a lower axial load), or
// where the same lateral loads without the axial load solve with their
// moment below the section's capacity; bending is the cause where a solved
// lower-axial state's moment already stands at the capacity, or where the
// same lateral loads without the axial load reach it too (solved at it, or
// without a solution, their last iteration past it). A case without an axial
// load is overloaded in bending where its last iteration's moment passes the
// capacity. Anything else has no cause told: the solve's own diagnosis
// speaks for it.
#pragma once

#include <optional>
#include <vector>

#include "core/model/mphi_service.h"
#include "core/model/pile_model.h"
#include "core/project/records.h"
#include "core/runs/load_case_result.h"
#include "core/section_services/section_mphi.h"
#include "core/solver/solve_result.h"

namespace kelvara::core::runs {

// A case that found no solution with an axial load of at least this share
// of a solved state's critical load is said to be at it: near the critical
// load the deflection grows without bound and the iteration stalls.
inline constexpr double NEAR_CRITICAL_SHARE = 0.98;

// The largest iteration limit the program accepts.
inline constexpr std::int64_t MOST_ITERATIONS = 1000;

// A solve that ran to its iteration limit while its largest change was
// still falling, at the rate of its last two passes, to reach the tolerance
// within MOST_ITERATIONS: more passes, not the loads, stand between it and
// a solution, so no cause is judged for it.
bool still_converging(const solver::SolveResult& sv);

// The cause a case's own states tell, without any other solve: its own
// converged equilibrium past its critical load, or, without an axial load
// in the beam-column, its last iteration's moment past the capacity.
std::optional<solver::FailureCause> own_cause(const LoadCaseResult& lc);

// The cause of a case without a solution: the run's judgement where it
// judged the case, else its own (a trial of a special analysis, an LRFD
// combination); none for a solved or not-run case.
std::optional<solver::FailureCause> cause_of(const LoadCaseResult& lc);

// Judges every case of `results` (the run of proj's load cases on `model`,
// result i the project's load case i + 1) that found no solution, and
// records the cause in it. It solves where the judgement needs a state the
// run did not leave: a solved lower-axial case again, for its critical
// load, and the same lateral loads without the axial load. Errors of those
// solves (cancellation included) pass through.
void judge_failures(Project& proj, model::PileModel& model, std::vector<LoadCaseResult>& results,
                    const model::MphiBuilder& section_ei = section_services::section_ei_for_model);

}  // namespace kelvara::core::runs
