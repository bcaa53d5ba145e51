// The panel of a step whose form does not exist yet: the step's title over
// an empty area. A step that shows the model on the canvas draws it with
// the window's model drawing.
#pragma once

#include "ui/panels/base/step_panel.h"

namespace kelvara::ui::panels {

class PlaceholderPanel : public StepPanel {
public:
    PlaceholderPanel(Step step, PanelHost& host, bool draws_model);

    QWidget* build() override;
    bool has_drawing() const override { return draws_model_; }
    drawing::canvas::DrawOutput draw(QGraphicsScene& scene, const drawing::canvas::DrawInput& in) override;

private:
    bool draws_model_;
};

}  // namespace kelvara::ui::panels
