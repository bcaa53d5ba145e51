/*
 * Computes the moment-curvature curves of the project's sections and shows them as a table with
 * one chart. The work runs in three stages: the inputs are gathered from the project, the curves
 * are computed from those inputs alone inside the run context, and the view is built from both
 * once the run is over. The kind of curve affects the title and the plotted axes, not the
 * computation or the table rows.
 */
#include "ui/dialogs/special_results/section_curve_viewer.h"

#include <cmath>

#include "config/constants.h"
#include "core/base/errors.h"
#include "core/lrfd/lrfd_combinations.h"
#include "core/sections/section_list.h"
#include "core/units/units.h"
#include "ui/common/dialogs.h"
#include "drawing/common/number_text.h"
#include "ui/dialogs/special_results/result_dialog.h"
#include "ui/dialogs/special_results/result_views.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::dialogs::special_results {

namespace {

// Turns NaN and infinities into zero thrust, so that a load without a usable number does not reach
// the curve computation.
double finite_or_zero(double x) { return std::isfinite(x) ? x : 0.0; }

}  // namespace

SectionCurveInputs section_curve_inputs(const core::Project& project) {
    SectionCurveInputs in;
    in.units = project.options.units;
    if (!project.pile_head_loads.empty()) in.axial = finite_or_zero(project.pile_head_loads.front().axial);
    // In this mode the first factored combination replaces the thrust of the first pile-head load.
    // With no combinations the thrust is 0, not the unfactored load read above.
    if (project.options.mode == config::MODE_LRFD) {
        const std::vector<core::lrfd::FactoredCombination> combinations = core::lrfd::lrfd_combinations(project);
        in.axial = combinations.empty() ? 0.0 : finite_or_zero(combinations.front().axial);
    }
    in.ei_only = project.options.mode == config::MODE_NONLINEAR_EI;
    for (std::size_t i = 0; i < project.sections.size(); ++i) {
        const core::Section& s = project.sections[i];
        // Sections are numbered from 1 for the name, while the index runs from 0.
        in.sections.emplace_back(core::sections::shown_name(s, static_cast<long long>(i + 1)), s);
        // One section of this type is enough to set the flag, and later sections cannot clear it.
        in.has_elastic_capacity = in.has_elastic_capacity || s.type_key == "elastic_mcap";
    }
    return in;
}

// Each section is tried on its own, so one with invalid data leaves an entry with an error and no
// curves while the rest are still computed. The entries keep the order of the sections. Exceptions
// other than core::ValueError leave the function and end the run.
std::vector<SectionCurves> compute_section_curves(const SectionCurveInputs& inputs) {
    std::vector<SectionCurves> out;
    for (const auto& [name, section] : inputs.sections) {
        try {
            out.push_back({name, drawing::plots::section_curve_series(section, inputs.units, inputs.axial, inputs.ei_only, name),
                           std::nullopt});
        } catch (const core::ValueError& e) {
            // SectionError and the other invalid section data.
            out.push_back({name, {}, e.message()});
        }
    }
    return out;
}

QString section_curve_title(std::string_view kind) {
    return kind == "ei_m" ? QStringLiteral("Nonlinear EI vs. Moment") : QStringLiteral("Nonlinear Moment vs. Curvature");
}

ViewPlan section_curves_view(std::string_view kind, const std::vector<SectionCurves>& job,
                             const SectionCurveInputs& inputs, const core::Project& project) {
    const QString title = section_curve_title(kind);
    const bool ei = kind == "ei_m";
    // Moment and EI are multiplied by these factors for both table and chart, so the two agree;
    // curvature is used as computed.
    const double fm = core::units::unit_display_factor(inputs.units, "moment_k");
    const double fei = core::units::unit_display_factor(inputs.units, "ei_k");
    QStringList failures;
    ResultsView v;
    std::vector<drawing::plots::Series> series;
    for (const SectionCurves& s : job) {
        if (s.error) failures << QString::fromStdString(s.name + ": " + *s.error);
        for (const drawing::plots::SectionCurveSeries& c : s.curves) {
            const QString label = QString::fromStdString(c.label);
            // The number of lines gathered so far picks the colour, counted across sections: if
            // the first section gives two curves, the next section's first curve takes position 2.
            drawing::plots::Series line{label, detail::series_colour(series.size()), {}};
            for (const drawing::plots::SectionCurvePoint& p : c.points) {
                v.rows.push_back({label, drawing::common::fmt_num(p.phi, ".6g"), drawing::common::fmt_num(p.M * fm, ".6g"),
                                  drawing::common::fmt_num(p.EI * fei, ".6g")});
                // For "ei_m" the point is (moment, EI), otherwise (curvature, moment). The axis
                // titles given to PlotSpec below follow the same choice and must change with it.
                line.data.emplace_back(ei ? p.M * fm : p.phi, ei ? p.EI * fei : p.M * fm);
            }
            series.push_back(std::move(line));
        }
    }
    // Without a single curve there is nothing to chart, so a box comes instead: the failure texts,
    // one per line, if a section failed, else the plain message that no curve is available.
    if (series.empty()) {
        if (!failures.isEmpty())
            return info_plan(title, QStringLiteral("The moment-curvature curve cannot be computed:\n\n") +
                                        failures.join(QLatin1Char('\n')));
        return info_plan(title, QStringLiteral("No nonlinear section curve is available for this axial thrust."));
    }
    const QString ul = detail::unit(project, "length"), um = detail::unit(project, "moment_k"),
                  uei = detail::unit(project, "ei_k");
    v.title = title;
    v.headers = {QStringLiteral("Section"), "Curvature (1/" + ul + ")", "Moment (" + um + ")", "EI (" + uei + ")"};
    // Only the first column is text; the default of 2 would leave the curvature column out of the
    // right-aligned numbers.
    v.numeric_from = 1;
    v.size = QSize(820, 620);
    v.note = QStringLiteral("Axial thrust: ") +
             drawing::common::fmt_num(core::units::to_display(inputs.units, "force_k", inputs.axial), ".6g") + " " +
             detail::unit(project, "force_k") + QStringLiteral(" (first load case / combination).");
    if (inputs.has_elastic_capacity)
        v.note += QStringLiteral(" Plastic plateau shown to 4\u00D7 yield curvature; endpoint is not a failure limit.");
    v.plots = {PlotSpec{std::move(series), ei ? "Moment (" + um + ")" : "Curvature (1/" + ul + ")",
                        ei ? "Bending stiffness EI (" + uei + ")" : "Moment (" + um + ")", false, {}}};
    return view_plan(std::move(v));
}

void show_section_curves(std::string_view kind, const core::Project& project, const RunContext& context,
                         QWidget* parent) {
    const QString title = section_curve_title(kind);
    // Gathered once before the run and used again for the view, so the thrust in the note is the
    // one the curves were computed with.
    const SectionCurveInputs inputs = section_curve_inputs(project);
    std::vector<SectionCurves> job;
    const auto status = [&context](const QString& text) {
        // The status callback is optional; without one the messages are dropped.
        if (context.report.status) context.report.status(text);
    };
    try {
        // The lambda writes to job and reads inputs by reference, and job is read as soon as run
        // returns, so the work must be finished by then.
        context.run(title, [&] { job = compute_section_curves(inputs); });
    } catch (const runs::RunInProgress&) {
        status(QStringLiteral("An analysis is already running \u2014 wait for it to finish or cancel it."));
        return;
    } catch (const runs::Cancelled&) {
        status(title + QStringLiteral(" cancelled."));
        return;
    }
    // Checked after the run and before anything is shown, because the view also reads unit names
    // from the project. A context without this callback skips the check and the result is shown.
    if (context.still_current && !context.still_current()) {
        status(QStringLiteral("The project changed while ") + title +
               QStringLiteral(" was running \u2014 result discarded; run again."));
        return;
    }
    show_plan(section_curves_view(kind, job, inputs, project), parent);
}

}  // namespace kelvara::ui::dialogs::special_results
