/*
 * Stands in for a step's form with a title label, and passes any drawing request on to the host.
 */
#include "ui/panels/base/placeholder_panel.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/panels/base/panel_host.h"

namespace kelvara::ui::panels {

PlaceholderPanel::PlaceholderPanel(Step step, PanelHost& host, bool draws_model)
    : StepPanel(step, host), draws_model_(draws_model) {}

QWidget* PlaceholderPanel::build() {
    auto* panel = new QWidget;
    auto* lay = new QVBoxLayout(panel);
    lay->addWidget(new QLabel(common::step_label(step()), panel));
    lay->addStretch(1);
    return panel;
}

drawing::canvas::DrawOutput PlaceholderPanel::draw(QGraphicsScene& scene, const drawing::canvas::DrawInput& in) {
    // The flag is not checked here: has_drawing reports it, and the caller is expected to ask that
    // first.
    return host().draw_model(scene, in);
}

}  // namespace kelvara::ui::panels
