// The chart window of one kind of the project's input: distributed lateral
// loads ("dist"), p- and y-multipliers ("mod"), soil movement ("move"),
// soil movement beside the computed pile deflections ("movecmp") and the
// p-y curves typed for user-curve materials ("userpy"), each against depth
// (downward) but the last. Drawn once, from the project and the results as
// they are when the dialog is built; it edits nothing and hands nothing back.
#pragma once

#include <memory>
#include <vector>

#include <QDialog>
#include <QString>

#include "core/project/records.h"
#include "core/runs/load_case_result.h"

class QLabel;

namespace kelvara::drawing::plots {
class PlotWidget;
}

namespace kelvara::ui::dialogs::input_data {

// The window title of a kind; a kind not known is its own title.
QString input_profile_title(const QString& kind);

class InputProfileDialog : public QDialog {
    Q_OBJECT

public:
    using Results = std::vector<core::runs::LoadCaseResult>;

    // results: the latest run's, read by "movecmp" only (none: no results).
    InputProfileDialog(const core::Project& project, std::shared_ptr<const Results> results, const QString& kind,
                       QWidget* parent = nullptr);

    drawing::plots::PlotWidget* chart() const { return chart_; }
    QLabel* caption() const { return caption_; }

private:
    void plot_dist(const core::Project& project);
    void plot_mod(const core::Project& project);
    void plot_movement(const core::Project& project, const Results* results, bool with_deflections);
    void plot_user_curves(const core::Project& project);

    double fz_ = 1.0;
    QString depth_title_;
    QString caption_text_;
    drawing::plots::PlotWidget* chart_ = nullptr;
    QLabel* caption_ = nullptr;
};

}  // namespace kelvara::ui::dialogs::input_data
