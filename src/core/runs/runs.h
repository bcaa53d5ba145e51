// The load-case runs: one pile-head load case solved on an already meshed
// pile (run_load_case), and every load case of a project in table order on a
// model built once (run_all).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/base/settings.h"
#include "core/model/geometry.h"
#include "core/model/mphi_service.h"
#include "core/project/records.h"
#include "core/section_services/section_mphi.h"
#include "core/model/pile_model.h"
#include "core/runs/load_case_result.h"

namespace kelvara::core::runs {

// What only an LRFD combination record carries besides the pile-head load:
// lrfd_dist (its own distributed segments apply whatever the load-scope
// options say) and lrfd_combination (never any concentrated load).
struct CaseFlags {
    bool lrfd_dist = false;
    bool lrfd_combination = false;
    // The solve seeks the critical axial load of its end state, solved or
    // not (core/runs/failure_cause.h asks it of a solved case).
    bool seek_critical = false;
};

// One load case on the model. Rewrites the project's load-scope flags; the
// model's node curves and the load are left as they were. section_ei builds
// the EI functions of nonlinear sections (tests give stand-ins). Errors of
// the services (cancellation included) pass through.
LoadCaseResult run_load_case(Project& proj, model::PileModel& model, const PileHeadLoad& load,
                                           std::int64_t idx = 1, bool force_pdelta = false,
                                           const CaseFlags& mark_flag = {},
                                           const model::MphiBuilder& section_ei = section_services::section_ei_for_model);

// The pile model a run works on: the project's model, its nonlinear
// sections given their EI by the section services.
model::PileModel pile_model(const Project& proj);

struct RunAllResult {
    std::vector<LoadCaseResult> results;
    model::PileModel model;
};

// Every pile-head load case of the project, in table order, on one model.
// A case whose run flag is off gets its not-run placeholder; a solution
// stopped at the iteration limit may be accepted by the relaxed rule; a
// singular case ends the loop (while R11_STOP_RUN) and the cases after it
// get no entry. Any error of a case, cancellation included, propagates and
// no partial list is returned. In the Nonlinear EI Only mode no case runs.
RunAllResult run_all(Project& proj);

// The part of run_all after the model is built: its cases on out.model,
// appended to out.results.
void run_all_cases(Project& proj, RunAllResult& out);

// Whether the run stops after a case that ended on a singular system.
extern settings::Switch<bool> R11_STOP_RUN;

// The left-slope questions belong to the model, which builds the -y
// branches from them; the runs ask the same ones about a project.
using model::left_slope_angle;
using model::two_sided_slope;

}  // namespace kelvara::core::runs
