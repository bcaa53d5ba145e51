// The validation section over replaceable checks, so that a test can make
// any of the checks fail or answer what it needs.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "core/model_check/check_finding.h"
#include "reports/content/build_report.h"

namespace kelvara::reports {

using Findings = std::vector<core::model_check::CheckFinding>;

struct ValidationChecks {
    // The check before the run, asked only when the caller gave no findings.
    std::function<Findings(const core::Project&)> check_model;
    // The checks on the load-case results, the special analyses and the
    // LRFD combinations.
    std::function<Findings(const core::Project&, const std::vector<core::runs::LoadCaseResult>&,
                           const core::model::PileModel*)>
        check_results;
    std::function<Findings(const SpecialResults&)> check_special_results;
    std::function<Findings(const SpecialResults&)> check_lrfd;
};

// The engine's checks.
ValidationChecks engine_checks();

// The section's blocks with the given checks. A failing check before the
// run ends the build; a failing check after it becomes a warning row.
std::vector<Block> validation_blocks(const BuildContext& ctx, const ValidationChecks& checks);

}  // namespace kelvara::reports
