// The session's model check and analysis run, and the load-case summary of
// the run's results.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "api/session/project_run.h"
#include "api/session/session.h"
#include "api/session/session_analysis.h"
#include "api/text/command_error.h"
#include "api/text/reply.h"
#include "config/constants.h"
#include "core/base/errors.h"
#include "core/base/work_steps.h"
#include "core/catalog/custom_rebar.h"
#include "core/project/same_saved.h"
#include "core/runs/load_scope.h"
#include "core/units/units.h"

namespace kelvara::api {

namespace {

using core::Value;
using core::model_check::CheckFinding;

std::vector<FindingRecord> records_of(const std::vector<CheckFinding>& findings) {
    std::vector<FindingRecord> out;
    out.reserve(findings.size());
    for (const CheckFinding& f : findings) out.push_back(FindingRecord::of(f));
    return out;
}

}  // namespace

void detail::refuse_input_errors(const std::vector<CheckFinding>& findings) {
    std::string message = "Input errors — the analysis was not run:";
    std::vector<FindingRecord> errors;
    for (const CheckFinding& f : findings) {
        if (f.level() != core::model_check::LEVEL_ERROR) continue;
        message += "\n  " + f.code() + ": " + f.message();
        errors.push_back(FindingRecord::of(f));
    }
    if (errors.empty()) return;
    throw CommandError(message, Value(finding_list(errors)));
}

const core::Project& detail::analysed_project(const core::Project& proj, std::optional<core::Project>& copy) {
    core::runs::with_flags_in_step(proj, copy);
    return copy ? *copy : proj;
}

void Session::sync_load_flags() { core::runs::sync_load_flags(project_for_change()); }

namespace {

// The last check's findings with what they were found of: the project (a
// copy, which shares a large project's bulk) and the user's bar catalogue,
// which each check reads afresh from its file. Shared by every session of
// the process, as a window's sessions are made per call.
struct CheckMemo {
    core::Project project;
    core::catalog::CustomBarCatalog bars;
    std::vector<FindingRecord> findings;
};

std::mutex check_memo_mutex;
std::optional<CheckMemo> check_memo;
std::atomic<std::uint64_t> checks_made{0};

}  // namespace

std::uint64_t detail::model_checks_made() { return checks_made.load(); }

std::vector<FindingRecord> Session::check() {
    // A large project's check takes as long as it has levels; asked again of
    // the same project and catalogue it finds the same, so it is not made again.
    core::catalog::CustomBarCatalog bars = core::catalog::custom_bar_catalog();
    {
        const std::lock_guard<std::mutex> lock(check_memo_mutex);
        if (check_memo && check_memo->bars == bars &&
            core::project::same_saved(check_memo->project, std::as_const(*this).project())) {
            // An equal project that shares nothing with the kept one (another
            // copy of the same file) is kept instead: the next comparison is
            // then at once.
            check_memo->project = std::as_const(*this).project();
            return check_memo->findings;
        }
    }
    std::optional<core::Project> synced;
    const detail::ModelCheck checked = detail::check_with_gate(detail::analysed_project(project(), synced));
    checks_made.fetch_add(1);
    std::vector<CheckFinding> all = checked.findings;
    for (const CheckFinding& f : checked.blocking)
        if (std::find(all.begin(), all.end(), f) == all.end()) all.push_back(f);
    std::vector<FindingRecord> records = records_of(all);
    const std::lock_guard<std::mutex> lock(check_memo_mutex);
    check_memo = CheckMemo{std::as_const(*this).project(), std::move(bars), records};
    return records;
}

core::List Session::run(bool force) {
    if (project().options.mode == config::MODE_NONLINEAR_EI)
        throw CommandError(std::string(detail::NO_LOAD_CASE_ANALYSIS));
    std::optional<core::Project> synced;
    const core::Project& analysed = detail::analysed_project(project(), synced);
    const PreRunCheck checked = check_before_run(analysed);
    if (!checked.blocking.empty() && !force) detail::refuse_input_errors(checked.blocking);
    // The run works on its own copy, as the window's run on its worker does.
    core::Project work = analysed;
    discard_results();
    SessionResults ran;
    // A long run's steps are shown as the front end shows a long export's.
    const ProgressSteps& shown = export_progress();
    core::WorkSteps told;
    if (shown) told = [&shown](const std::string& step) { shown("Run Analysis \u2014 computing\u2026 " + step); };
    const core::ScopedWorkSteps steps(std::move(told));
    try {
        ran = run_results(work);
    } catch (const core::ValueError& e) {
        discard_results();
        throw_command_error("The analysis stopped: ", e);
    } catch (const core::ArithmeticError& e) {
        discard_results();
        throw_command_error("The analysis stopped: ", e);
    }
    results() = with_findings(work, std::move(ran), checked).results;
    return summary();
}

void Session::need_results() const {
    const auto& cases = results().load_cases;
    if (!cases || cases->empty()) throw CommandError("No results: run the analysis first (run).");
}

core::List Session::summary() const {
    need_results();
    const SessionResults& stored = results();
    // The results of an LRFD run are named after their combinations.
    std::vector<std::string> names;
    if (stored.lrfd)
        for (const auto& r : *stored.lrfd)
            if (r.case_result) names.push_back(r.display_name);
    core::List rows;
    std::int64_t i = 0;
    for (const core::runs::LoadCaseResult& lc : *stored.load_cases) {
        ++i;
        const std::size_t k = static_cast<std::size_t>(i - 1);
        std::string name = k < names.size() ? names[k] : std::string();
        if (name.empty()) name = "Load case " + std::to_string(i);
        const std::string& reason = lc.solve.abort_reason;
        // The last iterate of a case without a solution is no response:
        // its head movement and maxima are given as none.
        const bool solved = lc.solve.converged;
        const auto shown = [solved](double x) { return solved ? Value(x) : Value(); };
        rows.push_back(Value(core::Map{
            {"lc", i},
            {"name", std::move(name)},
            {"load_type", lc.bc_type},
            {"v1", lc.v1},
            {"v2", lc.v2},
            {"axial", lc.axial},
            {"converged", lc.solve.converged},
            {"iterations", lc.solve.iterations},
            {"abort_reason", reason.empty() ? Value() : Value(reason)},
            {"y_top", shown(lc.top_deflection)},
            {"slope_top", shown(lc.top_slope)},
            {"M_max", shown(lc.max_moment)},
            {"z_M_max", shown(lc.depth_max_moment)},
            {"V_max", shown(lc.max_shear)},
            {"z_V_max", shown(lc.depth_max_shear)},
        }));
    }
    return rows;
}

core::Map Session::result_units() const {
    const std::string& system = project().options.units;
    const auto u = [&](std::string_view quantity) { return Value(core::units::u(system, quantity)); };
    return core::Map{
        {"y_top", u("length")},  {"slope_top", Value("rad")}, {"M_max", u("moment")},   {"z_M_max", u("length")},
        {"V_max", u("force")},   {"z_V_max", u("length")},    {"depth", u("length")},   {"y", u("length")},
        {"moment", u("moment")}, {"shear", u("force")},       {"soil_p", u("p")},       {"es", u("stress")},
        {"ei", u("ei")},         {"slope", Value("rad")},     {"stress", u("stress")},  {"curvature", u("curvature")},
        {"w_dist", u("p")},
    };
}

}  // namespace kelvara::api
