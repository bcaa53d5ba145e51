// How a load case without a solution stands to the pile's critical axial
// load: where its axial load reached the critical load of the state the
// solve left, every diagnosis says so, with both loads, beside what it says
// of the deflection or the iterations. Forces print in the project's base
// force unit; `force_unit_name` is its text ("kN" or "lbs").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/runs/load_case_result.h"

namespace kelvara::core::model_check {

// A case that found no solution with an axial load of at least this share
// of the critical load of its last iteration is said to be at it: near the
// critical load the deflection grows without bound and the iteration stalls.
inline constexpr double NEAR_CRITICAL_SHARE = 0.98;

// "its axial load (950000 lbs) is at or past the critical load of the
// equilibrium found (about 922871 lbs)", or of the pile in its last
// iteration for a case that did not converge; none for a case that
// converged, whose state is below its critical load, or whose axial load
// stayed below NEAR_CRITICAL_SHARE of it.
std::optional<std::string> critical_load_clause(const runs::LoadCaseResult& lc, std::string_view force_unit_name);

// The clause as a sentence of its own: "The pile buckled: ..." past the
// critical load, "The pile is about to buckle: ..." just below it.
std::optional<std::string> critical_load_sentence(const runs::LoadCaseResult& lc, std::string_view force_unit_name);

// What helps a case at its critical load, where no solution setting does.
std::string buckling_advice();

}  // namespace kelvara::core::model_check
