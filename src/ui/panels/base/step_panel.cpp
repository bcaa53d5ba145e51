#include "ui/panels/base/step_panel.h"

#include "core/units/units.h"
#include "ui/common/number_text.h"
#include "ui/document/project_document.h"
#include "ui/panels/base/panel_host.h"

namespace kelvara::ui::panels {

StepPanel::StepPanel(Step step, PanelHost& host) : step_(step), host_(host) {}

StepPanel::~StepPanel() = default;

document::ProjectDocument& StepPanel::document() const { return host_.document(); }

canvas::DrawOutput StepPanel::draw(QGraphicsScene&, const canvas::DrawInput&) { return {}; }

bool StepPanel::edit(const std::function<void(core::Project&)>& change, Then then) {
    if (!host_.document().edit(change)) return false;
    if (then == Then::refill) {
        host_.refill(false);
    } else {
        host_.redraw();
    }
    return true;
}

form_kit::DataTableOptions StepPanel::table_options(QWidget* parent) const {
    form_kit::DataTableOptions options;
    options.system = host_.document().project().options.units;
    options.parent = parent;
    PanelHost* host = &host_;
    options.snapshot = [host] { host->document().begin_edit(); };
    options.commit = [host] {
        if (host->document().finish_edit()) host->redraw();
    };
    return options;
}

QString StepPanel::number_text(double v) const {
    return common::field_value_text(core::Value(v), host_.document().project().is_blank_project);
}

QString StepPanel::units(std::string_view quantity) const {
    return QString::fromStdString(core::units::u(host_.document().project().options.units, quantity));
}

}  // namespace kelvara::ui::panels
