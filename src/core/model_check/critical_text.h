// How a load case without a solution stands to the pile's critical axial
// load, and to its section's moment capacity. A diverged iterate is no state
// of the pile: its stiffness says whether the axial load drove it away, but
// the critical load it gives is no load of the pile, so no text names it.
// A load named beside the failed one comes from a state the run solved.
// Forces print in the project's base force unit; `force_unit_name` is its
// text ("kN" or "lbs").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/runs/load_case_result.h"

namespace kelvara::core::model_check {

// A case that found no solution with an axial load of at least this share
// of the critical load of its last iteration is said to be at it: near the
// critical load the deflection grows without bound and the iteration stalls.
inline constexpr double NEAR_CRITICAL_SHARE = 0.98;

// The case of the same run, under the same head loads, solved at the
// highest axial load.
struct SolvedAxial {
    std::int64_t index = 0;
    double axial = 0.0;
};

// That case for `lc` among `run`; none where no case under the same head
// loads (kind and both head values) was solved.
std::optional<SolvedAxial> highest_solved_axial(const std::vector<runs::LoadCaseResult>& run,
                                                const runs::LoadCaseResult& lc);

// Whether a case without a solution failed for its axial load: it reached
// NEAR_CRITICAL_SHARE of the critical load of the state the solve left, no
// moment passed its section's capacity, and the run solved no case under
// the same head loads at an axial load as high.
bool failed_at_critical_load(const runs::LoadCaseResult& lc, const std::optional<SolvedAxial>& solved);

// Where the case failed at its critical load: "its axial load (950000 lbs)
// is at or past the critical load of the equilibrium found (about 922871
// lbs)" for a converged but buckled state; for one that did not converge,
// "its axial load (1200000 lbs) is at or past what the pile in its last
// iteration can carry", with the case solved below it where there is one
// ("; load case 3 was solved at 1150000 lbs, so the critical load lies
// between the two") and "; a buckling analysis gives the critical load".
std::optional<std::string> critical_load_clause(const runs::LoadCaseResult& lc, std::string_view force_unit_name,
                                                const std::optional<SolvedAxial>& solved = std::nullopt);

// The clause as a sentence of its own: "The pile buckled: ..." past the
// critical load, "The pile is about to buckle: ..." just below it.
std::optional<std::string> critical_load_sentence(const runs::LoadCaseResult& lc, std::string_view force_unit_name,
                                                  const std::optional<SolvedAxial>& solved = std::nullopt);

// What helps a case at its critical load, where no solution setting does.
std::string buckling_advice();

// "The pile is overloaded in bending: the moment of its last iteration
// (-219796856 in-lbs) passes the moment capacity of its section at this
// axial load (40594 in-lbs)." ("reaches 97 % of the moment capacity" for a
// moment on the plateau just below it); none where no moment reached it.
std::optional<std::string> bending_overload_sentence(const runs::LoadCaseResult& lc,
                                                     std::string_view moment_unit_name);

// What helps a case overloaded in bending: the axial load is named only
// where the case has one.
std::string bending_advice(const runs::LoadCaseResult& lc);

}  // namespace kelvara::core::model_check
