// The window's LRFD capacity check: with combinations defined and the
// pre-run gate passed, every combination is solved on the background worker
// over a copy of the project (lrfd_check_run.h); an accepted run's records
// are stored whole, in the LRFD mode with the combinations' pile solutions
// and the pile model as the window's results; the records are shown in
// LrfdResultsDialog, then the verdict (lrfd_verdict.h), what kept a verdict
// from being given, and the quick model check's warnings, each in its own
// box.
//
// Everything that can fail after the run (the pile model, the findings, the
// model check) is worked out before anything is stored: a failure is shown
// in one box and leaves the window's results as they were.
#pragma once

#include <functional>
#include <vector>

#include <QString>

#include "core/base/value.h"
#include "core/model_check/check_finding.h"
#include "core/project/records.h"
#include "core/special/lrfd_run.h"
#include "ui/dialogs/lrfd_results/lrfd_table.h"
#include "ui/dialogs/lrfd_results/lrfd_verdict.h"
#include "ui/runs/run_engine.h"
#include "ui/runs/run_host.h"

namespace kelvara::ui::dialogs::lrfd_results {

struct LrfdCheckEngine {
    // The pre-run gate's model check and the runs; the engine's own when empty.
    const runs::RunEngine* gate = nullptr;
    // The combination runs on the worker; run_lrfd with profiles when empty.
    std::function<std::vector<core::special::CombinationRecord>(core::Project&)> run;
    // The quick model check after the run; check_model(p, true) when empty.
    std::function<runs::Findings(const core::Project&)> quick_check;
};

void lrfd_check(runs::RunHost& host, const LrfdCheckEngine& engine = {});

// The command the shared history records for a check: in the LRFD mode the
// check is the run, otherwise the one special analysis.
inline const char* history_command(bool lrfd_mode) { return lrfd_mode ? "run" : "special lrfd"; }

// The texts of the check's boxes, below the widgets.
inline constexpr const char* NO_COMBINATIONS_TEXT = "Define load combinations first.";
inline constexpr const char* NOTHING_TO_CHECK_TEXT = "No combinations to check.";

}  // namespace kelvara::ui::dialogs::lrfd_results
