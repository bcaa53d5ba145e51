// Run Analysis from the window (F9, the menu, the toolbar, the command
// line): the mode dispatch, the refusal of a project with nothing to run,
// the pre-run gate, the load-case runs on the background worker over a copy
// of the project, the discard of a run whose project changed meanwhile, and
// the finish of an accepted run (results stored, history record, Results
// step, post-run boxes, status text).
#pragma once

#include <vector>

#include <QString>

#include "core/model/pile_model.h"
#include "core/runs/load_case_result.h"
#include "ui/runs/run_engine.h"

namespace kelvara::ui::main_window {
class MainWindow;
}

namespace kelvara::ui::runs {

using main_window::MainWindow;

// Every outcome is shown in the status bar or a box; only a failure of the
// background run itself is caught here (errors of the gate and of the
// finish reach the caller).
void run_analysis(MainWindow& win, const RunEngine& engine = engine_run());

// The one pre-run gate of the window: open pop-ups' drafts, the model check,
// then the safety questions about layers without soil and p-y models that
// are not implemented. True when the run may start.
bool pre_run_gate(MainWindow& win, const RunEngine& engine = engine_run());

// Finishes an accepted run of proj with its results and model.
void finish_run(MainWindow& win, std::vector<core::runs::LoadCaseResult> results, core::model::PileModel model);

// The safety questions' texts, or empty when there is nothing to ask.
QString layers_without_soil_text(const core::Project& proj);
QString unimplemented_models_text(const core::Project& proj);

// The boxes after a run: load cases without a solution ("Error"), and the
// result findings (a stop box "Error" and "Analysis result warnings").
void warn_load_cases(MainWindow& win, const std::vector<core::runs::LoadCaseResult>& failed,
                     const std::vector<core::runs::LoadCaseResult>& nonconverged);
void warn_result_findings(MainWindow& win, const Findings& findings);

}  // namespace kelvara::ui::runs
