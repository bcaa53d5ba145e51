// What a run from the window computes: the pre-run model check and the
// load-case runs. The window uses the engine's own; tests hand in stand-ins
// (a check with chosen findings, a run that waits to be cancelled).
#pragma once

#include <functional>
#include <vector>

#include "core/model_check/check_finding.h"
#include "core/project/records.h"
#include "core/runs/runs.h"

namespace kelvara::ui::runs {

using Findings = std::vector<core::model_check::CheckFinding>;

struct RunEngine {
    // The full pre-run model check of a project.
    std::function<Findings(const core::Project&)> check;
    // Every pile-head load case of a project (it may sync the project's load flags).
    std::function<core::runs::RunAllResult(core::Project&)> run_all;
};

// The engine's own check and runs.
const RunEngine& engine_run();

}  // namespace kelvara::ui::runs
