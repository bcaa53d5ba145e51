// The Analysis step: a short summary of the model and the options the run
// will use, and the button that starts the window's run (the same action as
// F9). The panel edits nothing; its summary is rebuilt from the project each
// time the step is opened and whenever the window refills its panels.
#pragma once

#include <functional>

#include <QString>

#include "ui/panels/base/step_panel.h"

class QLabel;
class QPushButton;

namespace kelvara::ui::panels {

// The summary's rich text for a project: mode and units, the counts of
// sections, soil materials and layers, the water table, the loads the mode
// runs (LRFD loads and combinations, axial thrusts, or pile-head load
// cases) and the loading type, one line each.
QString analysis_summary_html(const core::Project& project, const QString& water_table_text);

class AnalysisPanel : public StepPanel {
public:
    // run: the window's Run Analysis; none leaves the button without effect.
    explicit AnalysisPanel(PanelHost& host, std::function<void()> run = {});

    QWidget* build() override;
    void fill() override { refresh_summary(); }
    void show() override { refresh_summary(); }

    QLabel* summary_label() const { return summary_; }
    QPushButton* run_button() const { return run_button_; }

private:
    void refresh_summary();

    std::function<void()> run_;
    QLabel* summary_ = nullptr;
    QPushButton* run_button_ = nullptr;
};

}  // namespace kelvara::ui::panels
