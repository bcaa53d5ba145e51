// The Assign step: one row per soil layer with its depth range and a
// choice of its material; each choice is one edit of the layer's material
// index, shown on the canvas at once.
#pragma once

#include <memory>

#include <QString>
#include <QStringList>

#include "ui/panels/base/step_panel.h"

class QComboBox;
class QLabel;
class QTableWidget;
class QTableWidgetItem;

namespace kelvara::ui::common {
class RowWidgets;
}

namespace kelvara::ui::panels {

struct AssignRows;

inline constexpr const char* NOT_ASSIGNED = "\u2014 not assigned \u2014";
inline constexpr const char* NO_LAYERS_YET = "No layers yet \u2014 add layers in the Geometry step.";

// The Detail text of layer i: "z 0.00–2.50 m".
QString layer_depth_range(const core::Project& project, std::size_t i);

class AssignPanel : public StepPanel {
public:
    explicit AssignPanel(PanelHost& host);

    QWidget* build() override;
    void fill() override;
    void show() override { fill(); }
    bool has_drawing() const override { return true; }
    bool draws_the_model() const override { return true; }
    drawing::canvas::DrawOutput draw(QGraphicsScene& scene, const drawing::canvas::DrawInput& in) override;

    QTableWidget* table() const { return table_; }
    QLabel* empty_label() const { return empty_; }
    QComboBox* material_box(int row) const;

private:
    // The No, Region and Detail cells: made for added rows only, and the
    // view told of the rows whose depths moved. old_count: the rows before.
    void fill_depths(int old_count);
    void choose(int row, QComboBox* box);
    void make_box(int row);
    void show_choice(int row, QComboBox* box) const;
    // The position in names_ of the row's material, -1 for no row.
    qsizetype choice_at(int row) const;
    // Shows the entry at of names_ in the cell, read whole by a screen reader.
    void label_cell(QTableWidgetItem* cell, qsizetype at) const;

    // What the No, Region and Detail cells show; they read it as shown.
    std::shared_ptr<AssignRows> rows_;
    QTableWidget* table_ = nullptr;
    common::RowWidgets* boxes_ = nullptr;
    // The box entries of the last fill: "not assigned", then the materials'
    // names as shown, and the same names whole.
    QStringList names_;
    QStringList whole_names_;
    QLabel* empty_ = nullptr;
};

}  // namespace kelvara::ui::panels
