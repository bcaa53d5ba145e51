// What a run from the window computes: the pre-run model check, the
// load-case runs and the special analyses that follow them. The window uses the engine's own; tests hand in stand-ins
// (a check with chosen findings, a run that waits to be cancelled).
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "core/model_check/check_finding.h"
#include "core/project/records.h"
#include "core/runs/runs.h"
#include "core/special/outcome.h"

namespace kelvara::ui::runs {

using Findings = std::vector<core::model_check::CheckFinding>;

struct RunEngine {
    // The full pre-run model check of a project.
    std::function<Findings(const core::Project&)> check;
    // Every pile-head load case of a project (it may sync the project's load flags).
    std::function<core::runs::RunAllResult(core::Project&)> run_all;
    // The special analyses run after an accepted conventional run, by key
    // ("topy_lc", "varlen", ...), each on its own copy of the project;
    // empty: the window's compute entries with their input checks.
    std::function<core::special::SpecialOutcome(std::string_view key, core::Project&)> special;
};

// The engine's own check and runs.
const RunEngine& engine_run();

}  // namespace kelvara::ui::runs
