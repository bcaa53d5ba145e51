/*
 * Takes a project through the pre-run check, the analysis and the gathering of findings, each step
 * handing its result to the next by value. The analysis mode chooses between the LRFD combinations
 * and the pile-head load cases, and both paths fill the same SessionResults. The findings are
 * joined last, because the rules on results need the finished load cases, model and special
 * outcomes.
 */
#include "api/session/project_run.h"

#include <algorithm>
#include <utility>

#include "api/session/session_analysis.h"
#include "api/text/command_error.h"
#include "api/text/reply.h"
#include "config/constants.h"
#include "core/base/errors.h"
#include "core/model_check/check_model.h"
#include "core/model_check/result_findings.h"
#include "core/model_check/run_gate.h"
#include "core/model_check/solver_findings.h"
#include "core/runs/load_scope.h"
#include "core/special/lrfd_run.h"

namespace kelvara::api {

// The gate runs inside the try as well, so a failure in prerun_errors is reworded just as one in
// check_model is.
PreRunCheck check_before_run(const core::Project& proj) {
    try {
        return gate_of_check(proj, core::model_check::check_model(proj));
    } catch (const core::TypeError& e) {
        throw_command_error("The model check failed: ", e);
    } catch (const core::ValueError& e) {
        throw_command_error("The model check failed: ", e);
    } catch (const core::ArithmeticError& e) {
        throw_command_error("The model check failed: ", e);
    }
}

PreRunCheck gate_of_check(const core::Project& proj, std::vector<CheckFinding> findings) {
    PreRunCheck out;
    out.findings = std::move(findings);
    out.blocking = core::model_check::prerun_errors(proj, out.findings);
    return out;
}

RunOutcome run_project(core::Project project, const PreRunCheck& check, const RunOptions& options) {
    // The local copy is passed by reference, so the load flags that run_results brings in line are
    // also what with_findings sees.
    SessionResults stored = run_results(project, options);
    return with_findings(project, std::move(stored), check);
}

SessionResults run_results(core::Project& project, const RunOptions& options) {
    // Comes before either branch, so that the engine starts from flags that agree with the load
    // tables.
    core::runs::sync_load_flags(project);
    SessionResults stored;
    if (project.options.mode == config::MODE_LRFD) {
        if (project.lrfd_cases.empty()) throw CommandError("Define LRFD load combinations first (add lrfdcases \u2026).");
        std::vector<core::special::CombinationRecord> records = core::special::run_lrfd(project, true);
        std::vector<core::runs::LoadCaseResult> cases;
        // Records without a case result are skipped, so load_cases can be shorter than the records
        // and an index into one does not fit the other.
        for (const auto& r : records)
            if (r.case_result) cases.push_back(*r.case_result);
        // The records are kept twice; this copy must come before the move on the next line empties
        // them.
        stored.lrfd = records;
        stored.special.emplace_back("lrfd", std::move(records));
        stored.load_cases = std::move(cases);
        stored.model = core::runs::pile_model(project);
    } else {
        if (project.pile_head_loads.empty())
            throw CommandError("Define at least one pile-head load case first (add loads \u2026).");
        core::runs::RunAllResult ran = options.run_all ? options.run_all(project) : core::runs::run_all(project);
        stored.load_cases = std::move(ran.results);
        stored.model = std::move(ran.model);
        // Runs last because the special analyses are handed the load cases and model stored just
        // above.
        if (options.special_analyses) stored.special = detail::run_enabled_specials(project, stored);
    }
    return stored;
}

RunOutcome with_findings(const core::Project& proj, SessionResults results, const PreRunCheck& check) {
    RunOutcome out;
    const std::vector<core::runs::LoadCaseResult> none;
    // This refers into results when load cases exist, so results may be moved away only after the
    // last use of cases.
    const std::vector<core::runs::LoadCaseResult>& cases = results.load_cases ? *results.load_cases : none;
    std::vector<CheckFinding> all;
    if (proj.options.mode != config::MODE_LRFD) {
        bool failed = false;
        for (const auto& lc : cases) failed = failed || core::runs::load_case_failed(lc);
        if (failed) all = core::model_check::check_runtime(cases, proj.options.units, &proj);
    }
    all.insert(all.end(), check.findings.begin(), check.findings.end());
    // With check findings A and B and blocking findings B and C, the list becomes A, B, C.
    for (const CheckFinding& f : check.blocking)
        if (std::find(check.findings.begin(), check.findings.end(), f) == check.findings.end()) all.push_back(f);
    out.result_findings = core::model_check::check_results(proj, cases, results.model ? &*results.model : nullptr);
    for (CheckFinding& f : core::model_check::check_special_results(detail::results_by_kind(results.special),
                                                                                proj.options.units))
        out.result_findings.push_back(std::move(f));
    // The combinations over their factored capacity are named as the
    // window's capacity check names them.
    if (results.lrfd)
        for (CheckFinding& f : core::model_check::check_lrfd_records(*results.lrfd))
            out.result_findings.push_back(std::move(f));
    all.insert(all.end(), out.result_findings.begin(), out.result_findings.end());
    results.findings.clear();
    results.findings.reserve(all.size());
    for (const CheckFinding& f : all) results.findings.push_back(FindingRecord::of(f));
    out.results = std::move(results);
    return out;
}

}  // namespace kelvara::api
