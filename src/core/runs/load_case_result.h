// One load case's result: the solve on the pile model and the summary a
// table row shows. Slopes in radians, other quantities in base units.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// The numbers of the project's load cases that a run left out: a case
// whose system is singular ends the run, and the cases after it have no
// result at all, not even a not-run one. Empty when the results cover every
// case, and for the combinations of an LRFD run.
std::vector<std::int64_t> cases_left_out(const Project& proj, const std::vector<LoadCaseResult>& results);

// The sentence that names the stop and the cases it left out ("The run
// stopped at load case 1 (no solution: near-zero pivot); load cases 2 to 19
// were not run."), or none when nothing was left out.
std::optional<std::string> left_out_sentence(const Project& proj, const std::vector<LoadCaseResult>& results);

}  // namespace kelvara::core::runs
