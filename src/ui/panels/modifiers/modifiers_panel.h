// The p-y Modifiers step: the project's table of p- and y-multipliers
// against depth, edited in place through the table kit (the model builder
// applies them while the program option says so).
#pragma once

#include <vector>

#include "ui/form_kit/table_columns.h"
#include "ui/panels/base/step_panel.h"

namespace kelvara::ui::form_kit {
class DataTable;
}

namespace kelvara::ui::panels {

// The table's columns, a fresh copy at each call.
std::vector<form_kit::Column> modifier_columns();

class ModifiersPanel : public StepPanel {
public:
    explicit ModifiersPanel(PanelHost& host);

    QWidget* build() override;
    void fill() override;

    form_kit::DataTable* table() const { return table_; }

private:
    form_kit::DataTable* table_ = nullptr;
};

}  // namespace kelvara::ui::panels
