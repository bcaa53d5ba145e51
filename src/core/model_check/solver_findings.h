// The findings of load cases that found no solution: one error per failed
// case that says what stopped the solver and what the user can change.
// They only read the project and the results.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/model_check/check_finding.h"
#include "core/project/records.h"
#include "core/runs/load_case_result.h"

namespace kelvara::core::model_check {

// One finding per failed case, in the order of the results: RUN00009
// (excessive deflection), RUN00011 (singular), RUN00028 (zero stiffness),
// RUN00012 (unstable) or RUN00010 (not converged). Cases that converged or
// were not run give none. units: "SI" or "US"; proj (may be null) names the
// sections of RUN00028 and gives the tip-resistance hint. `run` (null:
// `results` itself) is the whole run, whose solved cases the findings name
// beside a case that failed at its critical load.
std::vector<CheckFinding> check_runtime(const std::vector<runs::LoadCaseResult>& results,
                                    std::string_view units = "SI", const Project* proj = nullptr,
                                    const std::vector<runs::LoadCaseResult>* run = nullptr);

// The tip-resistance hint appended to some hints: empty, or a text that
// begins with a blank.
std::string tip_spring_advice(const Project* proj);

}  // namespace kelvara::core::model_check
