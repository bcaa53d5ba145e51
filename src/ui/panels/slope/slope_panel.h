// The Slope & Batter step: the ground slope angle (one for both sides, or
// a right and a left one), the pile batter angle and whether the slope lies
// in the direction of loading. The angles are degrees in both unit systems
// and are stored exactly as typed.
#pragma once

#include "ui/panels/base/step_panel.h"

class QCheckBox;

namespace kelvara::ui::panels {

// The steepest slope or batter the fields accept, either way, degrees.
inline constexpr double MAX_ANGLE = 60.0;

class SlopePanel : public StepPanel {
public:
    explicit SlopePanel(PanelHost& host);

    QWidget* build() override;
    void fill() override;

    common::NumericLineEdit* slope_edit() const { return slope_; }
    common::NumericLineEdit* slope_left_edit() const { return slope_left_; }
    common::NumericLineEdit* batter_edit() const { return batter_; }
    QCheckBox* left_right_box() const { return left_right_; }
    QCheckBox* direction_box() const { return direction_; }
    QWidget* slope_left_row() const { return slope_left_row_; }

private:
    void left_right_toggled(bool on);
    void direction_toggled(bool on);

    common::NumericLineEdit* slope_ = nullptr;
    common::NumericLineEdit* slope_left_ = nullptr;
    common::NumericLineEdit* batter_ = nullptr;
    QCheckBox* left_right_ = nullptr;
    QCheckBox* direction_ = nullptr;
    QWidget* slope_left_row_ = nullptr;
};

}  // namespace kelvara::ui::panels
