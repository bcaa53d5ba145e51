// What the pre-run check needs of the special analyses, behind one small
// interface: the factored LRFD load combinations, and the input findings of
// the pushover based on load case 1 and of the shear-demand analysis.
// special_service() gives the program's own (core/lrfd and the rule sets of
// special_findings.h); tests supply their own SpecialService.
#pragma once

#include <vector>

#include "core/base/value.h"
#include "core/model_check/check_finding.h"
#include "core/project/records.h"

namespace kelvara::core::model_check {

class SpecialService {
public:
    virtual ~SpecialService() = default;
    // One map per LRFD load combination, in the order of lrfd_cases; the
    // combination's factored axial load is under "axial".
    virtual std::vector<Map> lrfd_combinations(const Project& proj) const = 0;
    // The error findings on the pushover based on load case 1
    // (PUSH-LC1-NOLC, PUSH-LC1-FACTORS, PUSH-LC1-STEPS).
    virtual std::vector<CheckFinding> check_pushover_lc1(const Project& proj) const = 0;
    // The findings on the input of the shear-demand analysis (SD-LENGTHS,
    // SD-COUNT-MAX, SD-INC, SD-MOVE-EMPTY, SD-MOVE-ZERO).
    virtual std::vector<CheckFinding> check_shear_demand(const Project& proj) const = 0;
};

// The program's own services.
const SpecialService& special_service();

}  // namespace kelvara::core::model_check
