// One analysis run of a project with no session around it: the run that
// Session::run makes and that the window hands to its background worker, so
// that both store the same results and build the post-run findings in one
// place. It works on its own copy of the project and reads nothing shared,
// so any thread may call it.
#pragma once

#include <functional>
#include <vector>

#include "api/session/session_types.h"
#include "core/model_check/check_finding.h"
#include "core/project/records.h"
#include "core/runs/runs.h"

namespace kelvara::api {

using core::model_check::CheckFinding;

// The pre-run model check with its run gate.
struct PreRunCheck {
    // Every finding of the pre-run check, errors first.
    std::vector<CheckFinding> findings;
    // The findings that stop a run.
    std::vector<CheckFinding> blocking;
};

// The pre-run check and its gate. A type, value or arithmetic failure of
// either becomes CommandError "The model check failed: ..."; anything else
// (cancellation among them) passes through.
PreRunCheck check_before_run(const core::Project& proj);

// The gate over findings of a check already made on proj (the window's own
// check, which ran on its worker).
PreRunCheck gate_of_check(const core::Project& proj, std::vector<CheckFinding> findings);

struct RunOptions {
    // After the load cases of a conventional run, the special analyses
    // switched on in the project.
    bool special_analyses = true;
    // The load-case runs; empty: the engine's run_all. Tests hand in
    // stand-ins (a run that waits to be cancelled, one that fails).
    std::function<core::runs::RunAllResult(core::Project&)> run_all;
};

struct RunOutcome {
    // The load cases, the model, the special outcomes, the LRFD records, and
    // in findings every finding the finished run leaves.
    SessionResults results;
    // The rules on the results alone: those on the load cases, then those on
    // the special results.
    std::vector<CheckFinding> result_findings;
};

// Runs the project by its analysis mode and adds the findings of the
// finished run: run_results, then with_findings.
RunOutcome run_project(core::Project project, const PreRunCheck& check, const RunOptions& options = {});

// The results alone: the LRFD combinations, or every pile-head load case
// followed by the switched-on special analyses. Nothing to run (no
// combination, no load case) is refused with a CommandError; failures of
// the engine (an invalid value, an arithmetic error, the cancellation) pass
// through as they are. project is the run's own copy; only its load flags
// are brought in line with its load tables.
SessionResults run_results(core::Project& project, const RunOptions& options = {});

// The outcome of a run whose results are given: the findings a finished
// run leaves (the failed cases, the findings of the pre-run check, the
// blocking findings of the run gate that the check did not list, then the
// rules on the results; outside LRFD mode only cases can fail) stored in
// results.findings, and the rules on the results apart. A forced run keeps
// the errors it went past, so that its results never read as those of a
// project without errors.
RunOutcome with_findings(const core::Project& proj, SessionResults results, const PreRunCheck& check);

}  // namespace kelvara::api
