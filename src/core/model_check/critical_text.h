// How a load case without a solution is told against its cause, judged
// from states that are solutions (core/runs/failure_cause.h): buckling
// against the critical load of a solved state, or against the same lateral
// loads solved without the axial load; bending against the moment of a
// solved state, or of a last iteration said to be one. A diverged
// iterate's moment or critical load never decides. Forces print in the
// project's base force unit; `force_unit_name` is its text ("kN" or "lbs").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/runs/failure_cause.h"
#include "core/runs/load_case_result.h"

namespace kelvara::core::model_check {

using runs::NEAR_CRITICAL_SHARE;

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

// Whether a case without a solution failed for its axial load: its cause
// is buckling. `solved` is the case of the run solved under the same head
// loads at the highest axial load (for a case the run did not judge).
bool failed_at_critical_load(const runs::LoadCaseResult& lc, const std::optional<SolvedAxial>& solved);

// How it stands to the critical load: "its axial load (950000 lbs) is at or
// past the critical load of the equilibrium found (about 922871 lbs)" for
// its own converged but buckled state; "... the critical load of the
// equilibrium solved in load case 3 at 900000 lbs (about 935000 lbs)"
// against a solved lower load; "its axial load (8000 kN) is more than the
// pile can carry: without it the same lateral loads solve with a largest
// moment of 167.7 kN·m, 1 % of the moment capacity of its section; load case
// 13 was solved at 6000 kN, so the critical load lies between the two; a
// buckling analysis gives the critical load".
std::optional<std::string> critical_load_clause(const runs::LoadCaseResult& lc, std::string_view force_unit_name,
                                                const std::optional<SolvedAxial>& solved = std::nullopt);

// The clause as a sentence of its own: "The pile buckled: ..." past the
// critical load, "The pile is about to buckle: ..." just below it.
std::optional<std::string> critical_load_sentence(const runs::LoadCaseResult& lc, std::string_view force_unit_name,
                                                  const std::optional<SolvedAxial>& solved = std::nullopt);

// What helps a case at its critical load, where no solution setting does.
std::string buckling_advice();

// "The pile is overloaded in bending: ..." by its evidence: the moment of
// its last iteration (a case without an axial load) against the capacity
// ("passes the moment capacity", or "reaches 97 % of" it on the plateau just
// below); the same lateral loads without the axial load, without a solution
// either or solved at the capacity; or a solved lower-axial state's moment
// at the capacity. None where the cause is not bending.
std::optional<std::string> bending_overload_sentence(const runs::LoadCaseResult& lc,
                                                     std::string_view moment_unit_name);

// What helps a case overloaded in bending: the axial load is named only
// where the case has one.
std::string bending_advice(const runs::LoadCaseResult& lc);

}  // namespace kelvara::core::model_check
