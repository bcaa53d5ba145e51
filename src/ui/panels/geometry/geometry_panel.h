// The Geometry step: the soil layers from the soil top down, each typed
// as its thickness or as the depth of its bottom, and the water table box
// beside them (an elevation relative to the soil top, zero or below, or no
// water table at all).
#pragma once

#include <memory>

#include "ui/panels/base/step_panel.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace kelvara::ui::panels {

struct LayerRows;

// The texts of the water table's refusals and the layer cells' messages.
inline constexpr const char* WATER_REFUSED = "Correct the highlighted water-table elevation before continuing.";
inline constexpr const char* THICKNESS_MESSAGE = "Layer thickness must be greater than zero.";

// The caption under the layer table (rich text).
QString layers_summary(const core::Project& project);

class GeometryPanel : public StepPanel {
public:
    explicit GeometryPanel(PanelHost& host);

    QWidget* build() override;
    void fill() override;
    bool has_drawing() const override { return true; }
    bool draws_the_model() const override { return true; }
    drawing::canvas::DrawOutput draw(QGraphicsScene& scene, const drawing::canvas::DrawInput& in) override;

    void add_layer();
    void remove_layer();

    QTableWidget* table() const { return table_; }
    QLabel* summary_label() const { return summary_; }
    QCheckBox* no_water_box() const { return no_water_; }
    common::NumericLineEdit* water_edit() const { return water_; }
    QPushButton* add_button() const { return add_; }
    QPushButton* remove_button() const { return remove_; }

private:
    void fill_table();
    // Tells the view which of the first `rows` rows read otherwise than
    // they did with the figures before (every one when all).
    void announce_changed_rows(const LayerRows& before, int rows, bool all);
    void cell_changed(QTableWidgetItem* item);
    // The water table box (water_table.cpp).
    QWidget* build_water_box();
    void fill_water();
    void water_toggled(bool no_water);
    void water_committed();
    // The refusal in the status line goes with the field's mark.
    void water_error_gone();
    QString water_text(double depth) const;

    // What the layer table's cells show; they read it as they are shown.
    std::shared_ptr<LayerRows> rows_;
    QTableWidget* table_ = nullptr;
    QLabel* summary_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    QCheckBox* no_water_ = nullptr;
    common::NumericLineEdit* water_ = nullptr;
};

}  // namespace kelvara::ui::panels
