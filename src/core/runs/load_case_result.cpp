#include "core/runs/load_case_result.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/base/errors.h"
#include "core/soil_profile/switches.h"

namespace kelvara::core::runs {

namespace {

// numpy's argmax of the magnitudes: the first largest, a NaN winning at once.
std::size_t argmax_abs(const std::vector<double>& v) {
    if (v.empty()) throw ValueError("attempt to get argmax of an empty sequence");
    std::size_t im = 0;
    double best = std::fabs(v[0]);
    if (std::isnan(best)) return 0;
    for (std::size_t i = 1; i < v.size(); ++i) {
        const double a = std::fabs(v[i]);
        if (std::isnan(a)) return i;
        if (a > best) {
            best = a;
            im = i;
        }
    }
    return im;
}

}  // namespace

void summarize_solution(LoadCaseResult& lc) {
    const solver::SolveResult& s = lc.solve;
    if (s.y.empty() || s.slope.empty()) throw ValueError("index 0 is out of bounds for axis 0 with size 0");
    lc.top_deflection = s.y[0];
    lc.top_slope = s.slope[0];
    const std::size_t im = argmax_abs(s.moment);
    lc.max_moment = s.moment[im];
    lc.depth_max_moment = s.depth.at(im);
    const std::size_t iv = argmax_abs(s.shear);
    lc.max_shear = s.shear[iv];
    lc.depth_max_shear = s.depth.at(iv);
}

LoadCaseResult detail::not_run_load_case(const model::PileModel& model, const PileHeadLoad& load, std::int64_t idx) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> zero_case(model.depth_below_head.size(), nan);
    LoadCaseResult lc;
    lc.index = idx;
    lc.bc_type = load.load_type;
    lc.v1 = load.v1;
    lc.v2 = load.v2;
    lc.axial = load.axial;
    lc.solve.converged = false;
    lc.solve.iterations = 0;
    lc.solve.h = model.h;
    lc.solve.depth = model.depth_below_head;
    lc.solve.y = lc.solve.slope = lc.solve.moment = lc.solve.shear = lc.solve.soil_p = lc.solve.es = zero_case;
    lc.solve.abort_reason = std::string(soil_profile::LC_NOT_RUN);
    lc.top_deflection = lc.top_slope = lc.max_moment = nan;
    lc.depth_max_moment = lc.max_shear = lc.depth_max_shear = nan;
    return lc;
}

bool load_case_failed(const LoadCaseResult& lc) {
    const auto& ar = lc.solve.abort_reason;
    if (ar == soil_profile::LC_NOT_RUN) return false;
    return !ar.empty() || !lc.solve.converged;
}

}  // namespace kelvara::core::runs
