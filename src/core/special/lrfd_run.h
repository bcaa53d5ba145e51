// The LRFD run: every factored combination solved as one pile-head load case
// (shear and moment given) on one model, then checked for flexure and shear
// section by section and as a whole.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/value.h"
#include "core/project/records.h"
#include "core/runs/load_case_result.h"
#include "core/special/lrfd_checks.h"
#include "core/lrfd/lrfd_combinations.h"

namespace kelvara::core::special {

using lrfd::FactoredCombination;

struct CombinationRecord {
    // Made in lrfd_run.cpp, for the reason SolveResult gives.
    CombinationRecord();
    CombinationRecord(const CombinationRecord&);
    CombinationRecord(CombinationRecord&&) noexcept;
    CombinationRecord& operator=(const CombinationRecord&);
    CombinationRecord& operator=(CombinationRecord&&) noexcept;
    ~CombinationRecord();

    FactoredCombination combination;
    double dev_moment = 0.0, dev_shear = 0.0;
    std::optional<double> phiMn, phiVn;
    std::vector<LrfdSectionRow> per_section;
    double phi_moment = 0.0;
    double top_deflection = 0.0, top_slope = 0.0;
    bool moment_pass = true, shear_pass = true;
    bool converged = true;
    std::string abort_reason;
    // The name result views show for the case: the combination's name, or
    // "Combination k".
    std::string display_name;
    // Only with include_profiles.
    std::shared_ptr<const runs::LoadCaseResult> case_result;
};

// One record per combination, in combination order. Re-derives the
// project's load-scope flags in place. Every error, cancellation included,
// ends the run with no partial list.
std::vector<CombinationRecord> run_lrfd(Project& proj, bool include_profiles = false);

// The record's map: the combination's ten keys, then dev_moment, dev_shear,
// phiMn, phiVn, per_section, phi_moment, top_deflection, top_slope,
// moment_pass, shear_pass, converged, abort_reason (and case_result's presence
// is left to the caller, as the load-case result is no plain value).
Map record_map(const CombinationRecord& r);

}  // namespace kelvara::core::special
