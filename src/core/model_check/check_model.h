// The pre-run model check: everything a user must see about a project
// before an analysis, across all of its features. Errors block a run;
// warnings are shown or returned with the results.
//
// check_model only reads the project and keeps nothing between calls, so any
// front end may call it at any time (not while the project is being
// edited). It runs on its caller's thread and takes no lock.
#pragma once

#include <vector>

#include "core/model_check/mphi_services.h"
#include "core/model_check/special_services.h"
#include "core/model_check/check_finding.h"
#include "core/project/records.h"

namespace kelvara::core::model_check {

// The findings of the project, every error before every warning and, within
// a level, in rule order. A project with malformed stored input gives only
// its INPUT-DATA errors, one per validation text.
//
// fast (the quick check) leaves out the moment-curvature diagnostics
// (MPHI-EPS003, MPHI-POINT-LIMIT), the one costly rule and the only one
// that builds curves; every other finding is the same.
//
// Errors that a rule does not turn into a finding end the check and reach
// the caller, and so does the cancellation of the diagnostics (Cancelled,
// "Model check cancelled by the user.").
std::vector<CheckFinding> check_model(const Project& proj, bool fast = false, const SpecialService& specials = special_service(),
                            const MphiService& mphi = mphi_service());

// The error of a pile without sections (PILE-NO-SECTIONS), which the check
// gives and the run gate adds when the findings it is given lack it.
CheckFinding no_sections_finding();

// Whether the finding is the error of a project without the load cases (or,
// in LRFD mode, the combinations) its run analyses: it stops the run, not
// a special analysis that needs none.
bool nothing_to_run(const CheckFinding& f);

}  // namespace kelvara::core::model_check
