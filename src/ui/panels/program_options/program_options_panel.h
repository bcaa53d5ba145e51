// The Program Options step: a read-only summary of the analysis mode, the
// units, the loading, the analysis-control numbers and the switches that
// are on, and the button that opens the full options editor. The panel
// itself never changes the project.
#pragma once

#include <QString>

#include "ui/panels/base/step_panel.h"

class QLabel;
class QPushButton;

namespace kelvara::ui::panels {

// The summary's rich text, four lines.
QString options_summary(const core::Project& project);

class ProgramOptionsPanel : public StepPanel {
public:
    explicit ProgramOptionsPanel(PanelHost& host);

    QWidget* build() override;
    void fill() override;

    QLabel* summary_label() const { return summary_; }
    QPushButton* edit_button() const { return edit_; }

private:
    QLabel* summary_ = nullptr;
    QPushButton* edit_ = nullptr;
};

}  // namespace kelvara::ui::panels
