// Run Analysis from the window (F9, the menu, the toolbar, the command
// line): the mode dispatch, the refusal of a project with nothing to run,
// the pre-run gate, the scripting layer's run of a copy of the project on
// the background worker (so that its results and post-run findings are
// those a typed run stores), the discard of a run whose project changed
// meanwhile, and the finish of an accepted run (results stored, history
// record, the chain of ticked special analyses, Results step, post-run
// boxes, status text).
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <QString>

class QProgressDialog;

#include "api/session/project_run.h"
#include "core/runs/load_case_result.h"
#include "ui/common/dialogs.h"
#include "ui/runs/run_engine.h"
#include "ui/runs/run_host.h"

namespace kelvara::ui::runs {

// Every outcome is shown in the status bar or a box; only a failure of the
// background run itself is caught here (errors of the gate and of the
// finish reach the caller).
void run_analysis(RunHost& host, const RunEngine& engine = engine_run());

// The one pre-run gate of the window: open pop-ups' drafts, the model check,
// the refusal of what stops a run at every other door (layers without soil,
// p-y models that are not implemented on a layer's material), then the
// question about unimplemented models of materials no layer uses. True when
// the run may start.
bool pre_run_gate(RunHost& host, const RunEngine& engine = engine_run());

// The options of the window's run: the engine's load-case runs of engine,
// and no special analyses: the window runs those after the run is
// accepted, one by one with their own progress and Cancel (finish_run).
api::RunOptions window_run_options(const RunEngine& engine = engine_run());

// Finishes an accepted run of the document's project with its outcome:
// its results are stored, then the host's chain of special analyses runs
// (their outcomes are kept only while the project stays the one the run
// was made for, and their findings join the result findings). All of it,
// the Results step and the status line too, is done before the first box
// about the run opens; the boxes are opened, one after another, and the
// call returns without waiting for them: what the person does while they
// stand (an edit that drops the results) meets a finished run.
void finish_run(RunHost& host, api::RunOutcome outcome, const RunEngine& engine = engine_run());

// The steps of a run on its worker, shown on its progress dialog: tell
// keeps the latest (any thread), show puts it in the dialog's label after
// the run's title at a tick of the window's thread, once per step.
class RunSteps {
public:
    void tell(const std::string& step);
    void show(QProgressDialog* dialog);

private:
    std::mutex mutex_;
    std::string step_;
    bool fresh_ = false;
};

// Whether the project differs from the snapshot a run was started from.
bool project_changed(const core::Project& now, const core::Project& snapshot);

// The texts of the refusals and of the safety question, or empty when there
// is nothing to say. A model of a material some layer uses refuses the run;
// one of a material no layer uses is only asked about.
enum class ModelUse { by_layers, by_no_layer };
QString layers_without_soil_text(const core::Project& proj);
QString unimplemented_models_text(const core::Project& proj, ModelUse use);

// The boxes after a run: load cases without a solution ("Error"), and the
// result findings (a stop box "Error" and "Analysis result warnings"). The
// words of each are made from the results as they stand, before any box
// opens, so that no box holds on to them.
common::MessageRequest load_cases_box(RunHost& host, const std::vector<core::runs::LoadCaseResult>& failed,
                                      const std::vector<core::runs::LoadCaseResult>& nonconverged);
std::vector<common::MessageRequest> result_finding_boxes(RunHost& host, const Findings& findings);
// Tells the host each box's words (RunHost::tell_outcome), then opens the
// boxes one after another without waiting for them.
void open_outcome_boxes(RunHost& host, std::vector<common::MessageRequest> boxes);
// The two above, made and opened at once.
void warn_load_cases(RunHost& host, const std::vector<core::runs::LoadCaseResult>& failed,
                     const std::vector<core::runs::LoadCaseResult>& nonconverged);
void warn_result_findings(RunHost& host, const Findings& findings);

}  // namespace kelvara::ui::runs
