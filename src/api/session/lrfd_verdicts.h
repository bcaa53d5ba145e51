// The verdicts of an LRFD run as every reply tells them: each combination's
// flexure and shear check with its demand, capacity, ratio and pass mark,
// and the findings that name the combinations over capacity.
#pragma once

#include <vector>

#include "api/session/session_types.h"
#include "core/base/value.h"
#include "core/special/lrfd_run.h"

namespace kelvara::api {

// One map per combination, in run order: "name", "converged", then "moment"
// and "shear", each a map with "status" ("OK", "FAIL", "n/a" without a
// capacity, "n/c" without a solution), "demand", "capacity", "ratio" and
// the governing "section" (none when the combination itself governs).
core::List lrfd_verdicts(const std::vector<core::special::CombinationRecord>& records);

// The LRFD-CAPACITY finding of the records, when a combination fails.
std::vector<FindingRecord> lrfd_findings(const std::vector<core::special::CombinationRecord>& records);

}  // namespace kelvara::api
