// The Tip & Side Resistance step: buttons that open the curve tables of
// the tip shear and tip moment resistance and the side friction along the
// pile, and a line that counts their points.
#pragma once

#include "ui/panels/base/step_panel.h"

class QLabel;
class QPushButton;

namespace kelvara::ui::panels {

// The summary line of the three lists' point counts.
QString resistance_summary(const core::Project& project);

class ResistancePanel : public StepPanel {
public:
    explicit ResistancePanel(PanelHost& host);

    QWidget* build() override;
    void fill() override;

    // What the three buttons do: 0 tip shear, 1 tip moment, 2 side resistance.
    void open_list(int which);

    QLabel* summary_label() const { return summary_; }
    QPushButton* button(int which) const { return buttons_[which]; }

private:
    QLabel* summary_ = nullptr;
    QPushButton* buttons_[3] = {nullptr, nullptr, nullptr};
};

}  // namespace kelvara::ui::panels
