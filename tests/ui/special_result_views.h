// Every result view the special analyses show, as the typed run of the
// special-analyses example, the LRFD check of lrfd_pipe and the section
// curves of rc_pile_nonlinear fill them, named by their display keys.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/special/lrfd_run.h"
#include "special_end_to_end.h"
#include "ui/dialogs/special_results/result_dispatch.h"
#include "ui/dialogs/special_results/result_views.h"
#include "ui/dialogs/special_results/section_curve_viewer.h"

namespace kelvara::ui::dialogs::test {

inline std::vector<std::pair<std::string, special_results::ResultsView>> every_special_result_view() {
    using namespace special_results;
    const TypedRun& run = typed_run();
    SpecialOutcomes stored = run.chain.store;
    core::Project lrfd_project = example("lrfd_pipe");
    stored.emplace_back("lrfd", core::special::run_lrfd(lrfd_project, false));
    std::vector<std::pair<std::string, ResultsView>> views;
    const auto keep = [&views](std::string key, ViewPlan plan) {
        if (plan.view)
            views.emplace_back(std::move(key), std::move(*plan.view));
        else
            ADD_FAILURE() << key << " shows no result view";
    };
    for (const char* key : {"topy_lc", "varlen", "stiffness", "pushover", "pushover_m", "buckling", "sheardemand",
                            "lrfd_moment", "lrfd_shear"})
        keep(key, special_view_plan(key, stored, run.project));
    for (const StiffnessCurve& c : stiffness_curves()) keep(c.key, stiffness_curve_plan(c.key, stored, run.project));
    const core::Project rc = example("rc_pile_nonlinear");
    const SectionCurveInputs in = section_curve_inputs(rc);
    const std::vector<SectionCurves> job = compute_section_curves(in);
    for (const char* kind : {"mphi", "ei_m"}) keep(kind, section_curves_view(kind, job, in, rc));
    return views;
}

}  // namespace kelvara::ui::dialogs::test
