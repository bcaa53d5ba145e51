/*
 * Shows the project's p-y modifiers as an editable three-column table. build and fill bind the
 * table to the same project list through project_rows, with new_modifier supplying added rows.
 */
#include "ui/panels/modifiers/modifiers_panel.h"

#include <QVBoxLayout>

#include "ui/form_kit/data_table.h"
#include "ui/panels/base/project_rows.h"
#include "ui/panels/base/panel_frame.h"

namespace kelvara::ui::panels {

namespace {

// Multipliers of 1 leave a curve unchanged, so a new row has no effect until it is edited.
core::PyModifier new_modifier() { return core::PyModifier{0.0, 1.0, 1.0}; }

}  // namespace

std::vector<form_kit::Column> modifier_columns() {
    std::vector<form_kit::Column> columns(3);
    columns[0].header = "Depth";
    columns[0].attr = "depth";
    columns[0].unit = "depth";
    columns[1].header = "p-multiplier";
    columns[1].attr = "p_mult";
    columns[1].lo = 0.0;
    columns[2].header = "y-multiplier";
    columns[2].attr = "y_mult";
    columns[2].lo = 0.0;
    // A y-multiplier must lie above 0, whereas the p-multiplier may be exactly 0.
    columns[2].lo_open = true;
    return columns;
}

ModifiersPanel::ModifiersPanel(PanelHost& host) : StepPanel(Step::modifiers, host) {}

QWidget* ModifiersPanel::build() {
    auto [panel, lay] = panel_frame(QStringLiteral("p-y Modification Factors"),
                                       QStringLiteral("p-multiplier and y-multiplier vs depth (e.g. group action)."));
    table_ = data_table(modifier_columns(),
                        project_rows<core::PyModifier>(document(), &core::Project::py_modifiers, new_modifier));
    lay->addWidget(table_);
    lay->addStretch(1);
    return panel;
}

void ModifiersPanel::fill() {
    // Before build there is no table to refill.
    if (table_ == nullptr) return;
    table_->set_rows(project_rows<core::PyModifier>(document(), &core::Project::py_modifiers, new_modifier));
}

}  // namespace kelvara::ui::panels
