// "Summary Charts": the pile-head response against the applied load, one
// point per load case of the last run, as four charts (head deflection,
// maximum moment, maximum shear and head rotation against pile-head shear)
// or as one chart chosen by a key of single_charts() (summary_data.h). Built
// once from the results it is given; it does not follow later runs.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>

#include "core/project/records.h"
#include "core/runs/load_case_result.h"
#include "ui/dialogs/summary_charts/summary_data.h"

class QLabel;

namespace kelvara::drawing::plots {
class PlotWidget;
}

namespace kelvara::ui::dialogs::summary_charts {

class SummaryChartsDialog : public QDialog {
    Q_OBJECT

public:
    // results may be null or empty (no run); single is a key of
    // single_charts(), none for the four charts.
    SummaryChartsDialog(const core::Project& project,
                        std::shared_ptr<const std::vector<core::runs::LoadCaseResult>> results,
                        std::optional<std::string> single = std::nullopt, QWidget* parent = nullptr);

    const std::vector<SummaryChart>& chart_data() const { return data_; }
    const std::vector<drawing::plots::PlotWidget*>& charts() const { return charts_; }
    // "Run an analysis (F9) first." when there are no results, else null.
    QLabel* no_results_label() const { return no_results_; }

private:
    std::vector<SummaryChart> data_;
    std::vector<drawing::plots::PlotWidget*> charts_;
    QLabel* no_results_ = nullptr;
};

}  // namespace kelvara::ui::dialogs::summary_charts
