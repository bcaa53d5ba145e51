// The bending laws of the pile's nonlinear sections at the axial thrust of
// the first load case (in LRFD mode the first combination): moment against
// curvature, or EI against moment, in one chart with every curve point in
// the table. The curves are computed afresh on the background worker from
// copies of the sections; a result for a project that changed meanwhile is
// thrown away like the special analyses' results.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/project/records.h"
#include "ui/dialogs/special_results/result_view.h"
#include "ui/dialogs/special_results/special_runs.h"
#include "drawing/plots/section_curves.h"

class QWidget;

namespace kelvara::ui::dialogs::special_results {

// What the job works on, prepared on the window thread.
struct SectionCurveInputs {
    std::string units;
    // The thrust in the stored force unit; 0 when none is given.
    double axial = 0.0;
    // The Nonlinear EI Only mode.
    bool ei_only = false;
    // The sections from the pile head down, each with its shown name.
    std::vector<std::pair<std::string, core::Section>> sections;
    // Some section is elastic with a moment capacity (the note says where
    // its plateau ends).
    bool has_elastic_capacity = false;
};
SectionCurveInputs section_curve_inputs(const core::Project& project);

// One section's curves, or the message of its invalid data.
struct SectionCurves {
    std::string name;
    std::vector<drawing::plots::SectionCurveSeries> curves;
    std::optional<std::string> error;
};
// The job: every section in order; a section whose data are invalid gives
// its error text and the others go on.
std::vector<SectionCurves> compute_section_curves(const SectionCurveInputs& inputs);

// The curve keys: "mphi" (moment against curvature) and "ei_m" (EI against
// moment); their titles.
QString section_curve_title(std::string_view kind);

ViewPlan section_curves_view(std::string_view kind, const std::vector<SectionCurves>& job,
                             const SectionCurveInputs& inputs, const core::Project& project);

// Computes on the worker of context and shows the view. A busy worker, a
// cancel and a changed project end it with a status text and nothing shown.
void show_section_curves(std::string_view kind, const core::Project& project, const RunContext& context,
                         QWidget* parent);

}  // namespace kelvara::ui::dialogs::special_results
