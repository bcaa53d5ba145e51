// The Output Depths step: the elevation shift that moves the pile up or
// down against the soil profile (only the free length above the ground
// changes), the depth or elevation report of the pile and the layers, and
// the editor of the depths at which generated p-y curves are printed.
#pragma once

#include "ui/panels/base/step_panel.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace kelvara::ui::panels {

// Below this a shift or a free length counts as zero.
inline constexpr double SHIFT_EPS = 1e-12;

class OutputDepthsPanel : public StepPanel {
public:
    explicit OutputDepthsPanel(PanelHost& host);

    QWidget* build() override;
    void fill() override;
    void show() override { fill(); }

    // The shift button: applies the stored shift as one edit.
    void apply_shift();
    // The report button: the elevation report when "Elevations Relative to
    // Datum" is chosen, else the depth report.
    void view_report();
    // The output depths button.
    void edit_output_depths();

    common::NumericLineEdit* shift_edit() const { return shift_; }
    QPushButton* shift_button() const { return shift_button_; }
    QLabel* shift_label() const { return shift_label_; }
    common::NumericLineEdit* ground_edit() const { return ground_; }
    QRadioButton* depths_choice() const { return depths_; }
    QRadioButton* datum_choice() const { return datum_; }
    QPushButton* report_button() const { return report_button_; }
    // The report as it reads now: one owed while it was out of view is
    // written first.
    QPlainTextEdit* report() const;
    QPushButton* depths_button() const { return depths_button_; }
    QLabel* count_label() const { return count_; }

private:
    void write_report(bool datum);
    // Writes the depth report now, or when it is next shown or read if it
    // is out of view: at thousands of layers it is as long as they are.
    void owe_report();
    void pay_report() const;
    QString position_text() const;

    common::NumericLineEdit* shift_ = nullptr;
    QPushButton* shift_button_ = nullptr;
    QLabel* shift_label_ = nullptr;
    common::NumericLineEdit* ground_ = nullptr;
    QRadioButton* depths_ = nullptr;
    QRadioButton* datum_ = nullptr;
    QPushButton* report_button_ = nullptr;
    QPlainTextEdit* report_ = nullptr;
    QPushButton* depths_button_ = nullptr;
    QLabel* count_ = nullptr;
    // The depth report is written when it is next shown or read.
    mutable bool report_owed_ = false;
};

}  // namespace kelvara::ui::panels
