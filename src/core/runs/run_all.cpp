/*
 * Runs the load cases of a project in order on one shared pile model and gathers their results.
 * The flags are synced and the model built first; the case loop then relies on out.model being
 * filled. Each solve is judged for acceptance before it is counted and stored, and the causes of
 * failure are worked out once, after the loop, from all the results gathered.
 */
#include <cmath>
#include <string>

#include "config/constants.h"
#include "core/base/errors.h"
#include "core/base/log.h"
#include "core/base/numtext.h"
#include "core/base/work_steps.h"
#include "core/model/build_model.h"
#include "core/runs/acceptance.h"
#include "core/runs/failure_cause.h"
#include "core/runs/load_scope.h"
#include "core/runs/runs.h"
#include "core/section_services/section_mphi.h"

namespace kelvara::core::runs {

// While on, a singular case ends the run, and the cases after it get no entry.
settings::Switch<bool> R11_STOP_RUN{"_R11_HENTI_RUN", true};

RunAllResult run_all(Project& proj) {
    // Comes before pile_model so that the project it compares and stores already has the flags the
    // cases run with.
    sync_load_flags(proj);
    const auto n = proj.pile_head_loads.size();
    const auto& o = proj.options;
    log::get("kelvara.core.runs")->info("run_all: {} load case (unit={}, loading={})", n, o.units, o.loading_type);
    RunAllResult out;
    out.model = pile_model(proj);
    run_all_cases(proj, out);
    return out;
}

void run_all_cases(Project& proj, RunAllResult& out) {
    const auto n = proj.pile_head_loads.size();
    const auto& o = proj.options;
    // Returns with no results added; the model built by run_all stays in out.
    if (o.mode == config::MODE_NONLINEAR_EI) {
        log::get("kelvara.core.runs")->info(
            "run_all: mode `Nonlinear EI only` — analisis lateral DILEWATI (mode EI-only tidak punya load case)");
        return;
    }
    if (two_sided_slope(proj)) {
        const double left_side = proj.ground_slope_angle_left ? static_cast<double>(*proj.ground_slope_angle_left) : 0.0;
        log::get("kelvara.core.runs")->info(
            "run_all: lereng dua sisi — kanan {}° / kiri {}° (cabang −y kurva sudah lahir dari sisi kiri, lihat "
            "_pasang_cabang_kiri)",
            printf_float("%.4f", static_cast<double>(proj.ground_slope_angle)), printf_float("%.4f", left_side));
    }
    // One entry per case at most: the results are never moved as they grow.
    out.results.reserve(out.results.size() + n);
    std::size_t converged_count = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const auto i = static_cast<std::int64_t>(k + 1);
        const PileHeadLoad& load = proj.pile_head_loads[k];
        tell_count_step("load case", k + 1, n, 1);
        if (!load.run_analysis) {
            // A skipped case still takes its place, so entries added by this loop stay in case
            // order.
            out.results.push_back(detail::not_run_load_case(out.model, load, i));
            continue;
        }
        LoadCaseResult lc;
        try {
            lc = run_load_case(proj, out.model, load, i);
        } catch (const Cancelled&) {
            // Caught ahead of the general handler so that a cancelled run is not logged as a
            // failed case.
            throw;
        } catch (const std::exception& e) {
            log::get("kelvara.core.runs")->error("run_all: load case {} gagal\n{}", i, e.what());
            throw;
        }
        // Acceptance and the check after it come before converged and abort_reason are read, so
        // the log, the count and the stop below use the final verdict.
        detail::accept_limit_cycle(lc.solve);
        // A limit cycle is no equilibrium to accept where its stiffness
        // cannot carry the axial load.
        mark_past_critical(lc.solve);
        // Read now because lc is moved into the results before the stop test needs it.
        const bool singular = lc.solve.abort_reason == "singular";
        if (!lc.solve.converged) {
            const std::string reason_text = lc.solve.abort_reason.empty() ? "batas iterasi" : lc.solve.abort_reason;
            log::get("kelvara.core.runs")->warn("run_all: load case {} TIDAK konvergen: {}", i, reason_text);
        } else {
            ++converged_count;
        }
        out.results.push_back(std::move(lc));
        // The singular case is already stored: if case 3 of 5 is singular, three entries remain
        // and the closing log still counts out of 5.
        if (R11_STOP_RUN.get() && singular) {
            log::get("kelvara.core.runs")->warn("run_all: load case {} pivot ~0 (singular) — analisis dihentikan", i);
            break;
        }
    }
    // Why the cases without a solution have none, from the states solved.
    judge_failures(proj, out.model, out.results);
    log::get("kelvara.core.runs")->info("run_all: selesai — {}/{} konvergen", converged_count, n);
}

}  // namespace kelvara::core::runs
