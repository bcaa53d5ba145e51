/*
 * Condenses a run's results into one rich-text line and switches the buttons that depend on them.
 * A single pass gathers the solved count, the two maxima and the names of failed cases, from which
 * the line is then put together.
 */
#include "ui/runs/result_summary.h"

#include <algorithm>
#include <cmath>

#include <QAbstractButton>
#include <QLabel>
#include <QStringList>

#include "core/units/units.h"
#include "drawing/common/number_text.h"

namespace kelvara::ui::runs {

QString result_summary_text(const std::vector<core::runs::LoadCaseResult>& results, std::string_view units) {
    std::size_t converged = 0;
    double max_y = 0.0;
    double max_m = 0.0;
    bool combinations = false;
    QStringList unsolved;
    for (const core::runs::LoadCaseResult& r : results) {
        // Read before the convergence check, so a named case counts as a combination even when it
        // has no solution.
        combinations = combinations || !r.display_name.empty();
        // The last iterate of a case without a solution is no result: the
        // maxima are over the solved cases, and the others are named.
        if (!r.solve.converged) {
            // A case marked not_run is left unnamed but still counts in the total: one solved, LC2
            // failed and one not run give "3 load cases", "1 converged", "no solution: LC2".
            if (r.solve.abort_reason != "not_run")
                unsolved << (r.display_name.empty() ? QStringLiteral("LC%1").arg(r.index)
                                                    : QString::fromStdString(r.display_name));
            continue;
        }
        ++converged;
        // Magnitudes are compared, so -0.0125 beats 0.01 and shows as 0.0125; a NaN fails the
        // comparison and leaves the maximum as it was.
        max_y = std::max(max_y, std::fabs(r.top_deflection));
        max_m = std::max(max_m, std::fabs(r.max_moment));
    }
    const QString noun = QString::fromLatin1(combinations ? "combination" : "load case") +
                         (results.size() == 1 ? QString() : QStringLiteral("s"));
    return QStringLiteral("<b>") + QString::number(results.size()) + u' ' + noun + QStringLiteral("</b> \u00b7 ") +
           QString::number(converged) + QStringLiteral(" converged \u00b7 max |y_top| ") + drawing::common::fmt_num(max_y, ".4g") +
           u' ' + QString::fromStdString(core::units::u(units, "length")) + QStringLiteral(" \u00b7 max |M| ") +
           drawing::common::fmt_num(max_m, ".4g") + u' ' + QString::fromStdString(core::units::u(units, "moment")) +
           (unsolved.isEmpty() ? QString()
                               : QStringLiteral(" \u00b7 no solution: ") + unsolved.join(QStringLiteral(", ")));
}

void update_result_summary(const ResultSummaryWidgets& widgets, const std::vector<core::runs::LoadCaseResult>& results,
                           bool has_model, std::string_view units) {
    if (!widgets.label) return;
    widgets.label->setTextFormat(Qt::RichText);
    widgets.label->setText(result_summary_text(results, units));
    // Tests for results, not converged ones: a run whose cases all failed still enables the
    // buttons, and an empty list disables them again.
    const bool any = !results.empty();
    if (widgets.summary_button) widgets.summary_button->setEnabled(any);
    if (widgets.py_curves_button) widgets.py_curves_button->setEnabled(any && has_model);
    if (widgets.report_button) widgets.report_button->setEnabled(any);
    for (const QPointer<QAbstractButton>& b : widgets.plot_buttons)
        if (b) b->setEnabled(any);
}

}  // namespace kelvara::ui::runs
