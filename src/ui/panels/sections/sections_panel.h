// The Pile Sections step: the table of the pile's sections (name, top and
// bottom), whose rows a double-click on a section drawn on the canvas
// selects. The section editor itself comes with its dialog.
#pragma once

#include <string>
#include <vector>

#include "ui/panels/base/step_panel.h"
#include "ui/panels/base/unit_labels.h"

class QTableWidget;

namespace kelvara::ui::panels {

// The headers of the full sections table, re-titled in the project's units.
const std::vector<UnitHeader>& section_table_headers();

class SectionsPanel : public StepPanel {
public:
    explicit SectionsPanel(PanelHost& host);

    QWidget* build() override;
    void fill() override;
    bool has_drawing() const override { return true; }
    canvas::DrawOutput draw(QGraphicsScene& scene, const canvas::DrawInput& in) override;

    // Selects row i of the table and edits that section.
    void edit_section(int i);
    QTableWidget* table() const { return table_; }

protected:
    // The edit of the table's current row; nothing until the section
    // editor exists.
    virtual void edit_current_section() {}

private:
    QTableWidget* table_ = nullptr;
};

}  // namespace kelvara::ui::panels
