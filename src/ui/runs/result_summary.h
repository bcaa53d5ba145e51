// The one-line summary of a run's results in the Results step and the
// result buttons that need results: the count of load cases (or LRFD
// combinations) and of converged ones, and the largest pile-head
// deflection and moment in their stored units.
#pragma once

#include <string_view>
#include <vector>

#include <QPointer>
#include <QString>

#include "core/runs/load_case_result.h"

class QAbstractButton;
class QLabel;

namespace kelvara::ui::runs {

// "<b>3 load cases</b> · 2 converged · max |y_top| 0.0125 m · max |M| 250
// kN·m · no solution: LC1": "combination" when any result carries a
// display name, the maxima over the converged cases only, in the format
// .4g with the display decimal separator, and the cases that ran without
// a solution named at the end.
QString result_summary_text(const std::vector<core::runs::LoadCaseResult>& results, std::string_view units);

// The widgets the summary reaches; any of them may be missing.
struct ResultSummaryWidgets {
    QPointer<QLabel> label;
    QPointer<QAbstractButton> summary_button;
    QPointer<QAbstractButton> py_curves_button;
    QPointer<QAbstractButton> report_button;
    std::vector<QPointer<QAbstractButton>> plot_buttons;
};

// Writes the summary into the label and enables the buttons that need a
// result (the p-y curves button also needs the model); without a label,
// nothing changes at all.
void update_result_summary(const ResultSummaryWidgets& widgets, const std::vector<core::runs::LoadCaseResult>& results,
                           bool has_model, std::string_view units);

}  // namespace kelvara::ui::runs
