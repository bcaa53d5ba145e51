/*
 * Builds the slope and batter fields and keeps them and the project in step. The three number
 * fields write to the project through the accessors bound in build, and the two check boxes
 * through their toggled handlers. In the other direction fill copies the project into the widgets
 * under a filling guard, which both handlers test so that a refill is not taken for an edit. The
 * widget pointers are null until build has run, and fill does nothing before that.
 */
#include "ui/panels/slope/slope_panel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include "ui/common/numeric_line_edit.h"
#include "ui/document/project_document.h"
#include "ui/panels/base/panel_frame.h"
#include "ui/panels/base/panel_host.h"

namespace kelvara::ui::panels {

namespace {

const char* const LEFT_RIGHT_TIP =
    "Each side has its own slope angle. The RIGHT angle governs load cases pushing in the positive direction, "
    "the LEFT angle those pushing the other way; a load case only ever sees the side it faces.";

}  // namespace

SlopePanel::SlopePanel(PanelHost& host) : StepPanel(Step::slope, host) {}

QWidget* SlopePanel::build() {
    auto [panel, lay] = panel_frame(QStringLiteral("Pile Batter and Ground Slope"),
                                       QStringLiteral("Angles modify the ultimate soil resistance of the p-y curves."));
    auto [box, box_lay] = group_box(QStringLiteral("Angles"));
    slope_ = number_box({}, 90, QStringLiteral("0"));
    batter_ = number_box({}, 90, QStringLiteral("0"));
    slope_left_ = number_box({}, 90);
    for (common::NumericLineEdit* e : {slope_, batter_, slope_left_}) e->configure_range(-MAX_ANGLE, MAX_ANGLE, true);
    // The project holds this angle and the batter as plain numbers, so a setter handed no value
    // stores 0.
    bind_number(slope_, {[](const core::Project& p) { return std::optional<double>(p.ground_slope_angle); },
                         [](core::Project& p, std::optional<double> v) { p.ground_slope_angle = v.value_or(0.0); },
                         {}, 0.0});
    bind_number(batter_, {[](const core::Project& p) { return std::optional<double>(p.pile_batter_angle); },
                          [](core::Project& p, std::optional<double> v) { p.pile_batter_angle = v.value_or(0.0); },
                          {}, 0.0});
    // The left angle is optional in the project: no value is stored as no value, not as 0, and
    // fill then shows the right angle in its place.
    bind_number(slope_left_, {[](const core::Project& p) { return p.ground_slope_angle_left; },
                              [](core::Project& p, std::optional<double> v) { p.ground_slope_angle_left = v; },
                              {}, std::nullopt});

    left_right_ = new QCheckBox(QStringLiteral("Use different angle for left and right sides"));
    left_right_->setToolTip(QString::fromLatin1(LEFT_RIGHT_TIP));
    direction_ = new QCheckBox(QStringLiteral("Slope is in the direction of loading"));
    slope_left_row_ = field_row(QString::fromUtf8("Ground Slope Angle (Left) (\u00B0)"), slope_left_);

    box_lay->addWidget(field_row(QString::fromUtf8("Ground Slope Angle (Right) (\u00B0)"), slope_));
    box_lay->addWidget(left_right_);
    box_lay->addWidget(slope_left_row_);
    box_lay->addWidget(field_row(QString::fromUtf8("Pile Batter Angle (\u00B0)"), batter_));
    box_lay->addWidget(direction_);
    // Each box is also the context of its connection, which therefore ends with the box. The panel
    // is captured by pointer and must outlive both boxes.
    QObject::connect(left_right_, &QCheckBox::toggled, left_right_, [this](bool on) { left_right_toggled(on); });
    QObject::connect(direction_, &QCheckBox::toggled, direction_, [this](bool on) { direction_toggled(on); });
    lay->addWidget(box);
    lay->addStretch(1);
    return panel;
}

void SlopePanel::left_right_toggled(bool on) {
    // setChecked in fill emits toggled whenever the state differs; without this return, showing a
    // project would write to it.
    if (document().filling()) return;
    // Switching off drops the left angle, so that a project whose switch
    // is off never behaves as if its two sides differed.
    if (!edit([on](core::Project& p) {
            p.slope_left_enabled = on;
            if (!on) {
                p.ground_slope_angle_left.reset();
            } else if (!p.ground_slope_angle_left) {
                // The left side starts from the right angle: with 15 on the right and no left
                // angle, the left becomes 15. A left angle already stored is kept.
                p.ground_slope_angle_left = p.ground_slope_angle;
            }
        }, Then::nothing))
        return;
    // The edit asks for no follow-up of its own, so the left row and its text are brought up to
    // date here, after the edit has succeeded.
    fill();
    host().redraw();
}

void SlopePanel::direction_toggled(bool on) {
    if (document().filling()) return;
    edit([on](core::Project& p) { p.slope_in_direction_of_loading = on; });
}

void SlopePanel::fill() {
    if (slope_ == nullptr) return;
    // Must be in place before the first setter below, and lasts to the end of the function.
    const document::ProjectDocument::Guard filling(document(), document::ProjectDocument::Guard::filling);
    const core::Project& p = document().project();
    slope_->setText(number_text(p.ground_slope_angle));
    batter_->setText(number_text(p.pile_batter_angle));
    direction_->setChecked(p.slope_in_direction_of_loading);
    left_right_->setChecked(p.slope_left_enabled);
    slope_left_row_->setVisible(p.slope_left_enabled);
    // With no left angle the right one is shown; this is display only, and the project still holds
    // none.
    slope_left_->setText(number_text(p.ground_slope_angle_left.value_or(p.ground_slope_angle)));
}

}  // namespace kelvara::ui::panels
