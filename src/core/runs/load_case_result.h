// One load case's result: the solve on the pile model and the summary a
// table row shows. Slopes in radians, other quantities in base units.
#pragma once

#include <cstdint>
#include <string>

#include "core/model/pile_model.h"
#include "core/project/records.h"
#include "core/solver/solve_result.h"

namespace kelvara::core::runs {

struct LoadCaseResult {
    std::int64_t index = 0;    // from 1
    std::int64_t bc_type = 1;  // 1 to 5
    double v1 = 0.0;
    double v2 = 0.0;
    double axial = 0.0;
    solver::SolveResult solve;
    double top_deflection = 0.0;
    double top_slope = 0.0;
    double max_moment = 0.0;
    double depth_max_moment = 0.0;
    double max_shear = 0.0;
    double depth_max_shear = 0.0;
    // The combination's name on the result of an LRFD combination; empty on
    // a pile-head load case, which result views name by its index.
    std::string display_name;
};

// Fills the six summary fields from the solution's arrays: head deflection
// and slope, and the signed moment and shear of largest magnitude with their
// depths (the shallowest node on a tie). Empty arrays are a ValueError.
void summarize_solution(LoadCaseResult& lc);

namespace detail {
// The placeholder of a load case whose run flag is off: NaN everywhere, the
// abort reason "not_run", so that results keep one entry per case.
LoadCaseResult not_run_load_case(const model::PileModel& model, const PileHeadLoad& load, std::int64_t idx);
}  // namespace detail

// Whether a case was analysed and found no solution.
bool load_case_failed(const LoadCaseResult& lc);

}  // namespace kelvara::core::runs
