/*
 * Condenses a solved load case into its summary values, creates the placeholder for a case that
 * was not run, and tells which cases failed or were left out. The abort reason links these parts:
 * the placeholder sets it to the not-run mark, the failure test exempts that mark, and the
 * left-out list depends on the last result being singular. The closing sentence is worded from
 * that list.
 */
#include "core/runs/load_case_result.h"

#include <cmath>
#include <limits>
#include <string>

#include "config/constants.h"
#include "core/base/errors.h"
#include "core/soil_profile/switches.h"

namespace kelvara::core::runs {

namespace {

// numpy's argmax of the magnitudes: the first largest, a NaN winning at once.
std::size_t argmax_abs(const std::vector<double>& v) {
    if (v.empty()) throw ValueError("attempt to get argmax of an empty sequence");
    std::size_t im = 0;
    double best = std::fabs(v[0]);
    // Needs its own test, because no later magnitude compares greater than a NaN held as the best.
    if (std::isnan(best)) return 0;
    for (std::size_t i = 1; i < v.size(); ++i) {
        const double a = std::fabs(v[i]);
        if (std::isnan(a)) return i;
        // The strict comparison keeps the first of equal magnitudes: for 3, -5, 5 the index is 1,
        // and the caller then reads the signed value -5.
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
    // The checked access raises if the depth array is shorter than the moment array, instead of
    // reading past its end.
    lc.depth_max_moment = s.depth.at(im);
    const std::size_t iv = argmax_abs(s.shear);
    lc.max_shear = s.shear[iv];
    lc.depth_max_shear = s.depth.at(iv);
}

LoadCaseResult detail::not_run_load_case(const model::PileModel& model, const PileHeadLoad& load, std::int64_t idx) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Filled with NaN, one entry per node, so a case that was not run cannot pass for one with
    // zero response.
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
    // An abort reason marks failure even when the solve converged, as for an equilibrium found to
    // be unstable.
    return !ar.empty() || !lc.solve.converged;
}

std::vector<std::int64_t> cases_left_out(const Project& proj, const std::vector<LoadCaseResult>& results) {
    std::vector<std::int64_t> out;
    // Only a singular case ends a run early; any other short list is no stop.
    if (proj.options.mode == config::MODE_LRFD || results.empty() || results.back().solve.abort_reason != "singular")
        return out;
    // Results stand in load case order, so their count is the zero-based position of the first
    // case left out: 3 results for 19 cases give 4 to 19.
    for (std::size_t k = results.size(); k < proj.pile_head_loads.size(); ++k)
        out.push_back(static_cast<std::int64_t>(k + 1));
    return out;
}

std::optional<std::string> left_out_sentence(const Project& proj, const std::vector<LoadCaseResult>& results) {
    const std::vector<std::int64_t> left = cases_left_out(proj, results);
    if (left.empty()) return std::nullopt;
    // A non-empty list implies at least one result, so back() is valid here.
    const LoadCaseResult& last = results.back();
    // The numbers are consecutive and ascending, so the first and last name the whole range.
    std::string named = left.size() == 1 ? "load case " + std::to_string(left.front()) + " was"
                                         : "load cases " + std::to_string(left.front()) + " to " +
                                               std::to_string(left.back()) + " were";
    return "The run stopped at load case " + std::to_string(last.index) + " (no solution: near-zero pivot); " + named +
           " not run.";
}

}  // namespace kelvara::core::runs
