// How a solution that was not found is told: its status in a few words
// and the sentence that says why, as the report's load case summary and
// the results of the pile-length sweeps tell it. Lengths and forces print
// in the project's base units; `length_suffix` is the length's header
// suffix (" (m)"), `length_unit_name` and `force_unit_name` the bare units
// ("m", "kN").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/model_check/critical_text.h"
#include "core/runs/load_case_result.h"
#include "core/solver/solve_result.h"

namespace kelvara::core::model_check {

// "converged", or what kept the solve from a solution ("no solution —
// deflection limit exceeded", "not analysed (Run Analysis = No)", ...).
std::string solve_status_text(const solver::SolveResult& sv);
// The same with the cause of a case without a solution after it ("no
// solution — deflection limit exceeded; the pile buckled", "...; overloaded
// in bending"), so that a table alone tells it.
std::string solve_status_text(const runs::LoadCaseResult& lc);

// Why a buckled case has no solution, with its head deflection (and its
// axial load against its critical load, where that refused it): it
// converged, but to the buckled branch, so no solution setting helps.
// `solved` is the case of the run solved under the same head loads at the
// highest axial load (none where the text stands alone).
std::string buckled_text(const runs::LoadCaseResult& lc, std::string_view length_unit_name,
                         std::string_view force_unit_name, const std::optional<SolvedAxial>& solved = std::nullopt);

// Why a case whose section has no bending stiffness at its axial load has
// no solution.
std::string zero_stiffness_text();

// Why a state the iteration settled on is no solution of the soil as given:
// the node that misses its p-y curve by the most, its depth, its reaction
// against the curve's, and its deflection against the band of the curve's
// small-deflection modulus. Empty for a solve without such a node.
std::string off_curve_text(const solver::SolveResult& sv, std::string_view length_unit_name,
                           std::string_view force_unit_name);

// What to do about a state off the soil's curves: the iteration limit is
// named only for a solve that ran to it, the critical axial load only for a
// case with an axial load (`axial`, compression positive).
std::string off_curve_advice(const solver::SolveResult& sv, double axial);

// The moment unit's text: `moment_unit_name`, or where it is empty that of
// the unit system whose force unit is `force_unit_name`.
std::string moment_unit_of(std::string_view moment_unit_name, std::string_view force_unit_name);

// `name`, ": " and why the case found no solution; none for a case that
// converged or was not run. A case that stopped making progress is told so;
// one whose moment passed its section's capacity is told it is overloaded
// in bending; one that failed for its axial load, that it buckled.
// `moment_unit_name` empty: the moment unit of the force unit's system.
std::optional<std::string> unsolved_reason(const runs::LoadCaseResult& lc, const std::string& name,
                                           std::string_view length_suffix, std::string_view length_unit_name,
                                           std::string_view force_unit_name, std::string_view moment_unit_name = {},
                                           const std::optional<SolvedAxial>& solved = std::nullopt);

// Why a swept pile length counts as without a solution
// (`counted_converged` false: the solve did not converge, or its head
// deflection passed the limit): `name`, its status and the reason; none
// for a length that has one, or that was never solved.
std::optional<std::string> unsolved_length_note(const runs::LoadCaseResult& lc, bool counted_converged,
                                                const std::string& name, std::string_view length_suffix,
                                                std::string_view length_unit_name, std::string_view force_unit_name,
                                                std::string_view moment_unit_name = {});

}  // namespace kelvara::core::model_check
