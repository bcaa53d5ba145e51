/*
 * Edits the soil layers as a table of thicknesses and running depths. The cells share one
 * LayerRows, which fill_table loads from the project before it tells the view which rows changed.
 * Typing goes the other way: cell_changed turns the text into a thickness in stored units, makes
 * one edit and queues a refill, which brings the depths below into line. A filling guard keeps
 * changes made by a fill from being taken for typing.
 */
#include "ui/panels/geometry/geometry_panel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include <QAbstractItemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/units/units.h"
#include "ui/common/cell_marks.h"
#include "ui/common/editing_table.h"
#include "drawing/common/number_text.h"
#include "ui/common/numeric_line_edit.h"
#include "drawing/common/palette.h"
#include "ui/common/table_look.h"
#include "ui/document/project_document.h"
#include "ui/form_kit/cell_editing.h"
#include "ui/form_kit/field_form.h"
#include "ui/panels/base/input_limits.h"
#include "ui/panels/base/panel_host.h"
#include "ui/panels/base/unit_labels.h"
#include "ui/panels/geometry/layer_cells.h"

namespace kelvara::ui::panels {

namespace {

// Display units per stored unit of depth: a stored depth is multiplied by it to be shown.
double factor(const core::Project& p) { return core::units::unit_display_factor(p.options.units, "depth"); }

QString unit_of(const core::Project& p) { return QString::fromStdString(core::units::u(p.options.units, "depth")); }

}  // namespace

QString layers_summary(const core::Project& project) {
    // Summed in stored units and scaled once at the end. Thicknesses 1.5 and 2 with a factor of 1
    // read as 2 layers and a total depth of 3.50.
    double total = 0.0;
    for (const core::Layer& l : project.layers) total += l.thickness;
    const std::size_t n = project.layers.size();
    return QStringLiteral("<b>Summary:</b>&nbsp; ") + QString::number(n) + QStringLiteral(" layer") +
           (n == 1 ? QString() : QStringLiteral("s")) + QString::fromUtf8(" &nbsp;\u00B7&nbsp; total depth ") +
           drawing::common::fmt_num(total * factor(project), ".2f") + QStringLiteral(" ") + unit_of(project);
}

// The shared rows exist before any cell does, since each LayerCell is handed this pointer. Later
// fills change the contents and keep the object, so existing cells see the new figures.
GeometryPanel::GeometryPanel(PanelHost& host)
    : StepPanel(Step::geometry, host), rows_(std::make_shared<LayerRows>()) {}

QWidget* GeometryPanel::build() {
    auto* panel = new QWidget;
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(8);
    outer->addWidget(form_kit::section_header(
        QStringLiteral("Geometry"),
        QStringLiteral("Soil layer thicknesses (downward from the soil top / pile head) and the water table.")));
    auto* body = new QWidget(panel);
    auto* body_lay = new QHBoxLayout(body);
    body_lay->setContentsMargins(12, 4, 12, 8);
    body_lay->setSpacing(10);
    auto* left = new QVBoxLayout;
    left->setSpacing(8);
    auto* buttons = new QHBoxLayout;
    add_ = new QPushButton(QStringLiteral("Add Soil Layer"));
    remove_ = new QPushButton(QStringLiteral("Remove Selected"));
    // The button is the connection's context, but the lambda uses this, so the panel must still
    // exist whenever the button can be clicked.
    QObject::connect(add_, &QPushButton::clicked, add_, [this] { add_layer(); });
    QObject::connect(remove_, &QPushButton::clicked, remove_, [this] { remove_layer(); });
    buttons->addWidget(add_);
    buttons->addWidget(remove_);
    buttons->addStretch(1);
    left->addLayout(buttons);

    auto* box = new QGroupBox(QStringLiteral("Soil Layers"));
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* box_lay = new QVBoxLayout(box);
    box_lay->setContentsMargins(8, 6, 8, 6);
    // Starts without rows; fill_table creates them and their cells.
    table_ = new common::EditingTable(0, 4);
    table_->verticalHeader()->setDefaultSectionSize(drawing::common::ROW_H_DATA);
    common::keep_table_empty_mark(table_);
    table_->verticalHeader()->hide();
    table_->setAlternatingRowColors(false);
    table_->horizontalHeader()->setStretchLastSection(false);
    const int widths[] = {42, 132, 116, 126};
    for (int c = 0; c < 4; ++c) table_->setColumnWidth(c, widths[c]);
    table_->setMaximumWidth(460);
    table_->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    form_kit::CellEditing::install(table_);
    // Changes that a fill makes to the table can raise this signal too, which is why cell_changed
    // checks the document's filling state first.
    QObject::connect(table_, &QTableWidget::itemChanged, table_, [this](QTableWidgetItem* item) { cell_changed(item); });
    // The headers follow the column numbers used elsewhere: 1 is the thickness and 3 the bottom,
    // the two columns cell_changed accepts, and 2 is the top.
    host().unit_labels().add_table(table_, {{QStringLiteral("No"), {}, {}},
                                            {QStringLiteral("Thickness t ("), "depth", QStringLiteral(")")},
                                            {QStringLiteral("Top z ("), "depth", QStringLiteral(")")},
                                            {QStringLiteral("Bottom z ("), "depth", QStringLiteral(")")}});
    box_lay->addWidget(table_);
    summary_ = new QLabel;
    summary_->setObjectName(QStringLiteral("Caption"));
    box_lay->addWidget(summary_);
    left->addWidget(box);
    left->addStretch(1);
    body_lay->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(build_water_box());
    right->addStretch(1);
    body_lay->addLayout(right);
    outer->addWidget(body, 1);
    return panel;
}

void GeometryPanel::fill() {
    // Before build there are no widgets to fill.
    if (table_ == nullptr) return;
    fill_table();
    // The guard inside fill_table ended when that method returned, so the water fields need one of
    // their own.
    const document::ProjectDocument::Guard filling(document(), document::ProjectDocument::Guard::filling);
    fill_water();
}

void GeometryPanel::fill_table() {
    const document::ProjectDocument::Guard filling(document(), document::ProjectDocument::Guard::filling);
    const core::Project& p = document().project();
    std::vector<double> thickness;
    std::vector<double> bottom;
    thickness.reserve(p.layers.size());
    bottom.reserve(p.layers.size());
    double cum = 0.0;
    for (const core::Layer& layer : p.layers) {
        // Thicknesses 2, 3 and 1.5 give bottoms 2, 5 and 6.5, all in stored units.
        cum = cum + layer.thickness;
        thickness.push_back(layer.thickness);
        bottom.push_back(cum);
    }
    const int old_count = table_->rowCount();
    const int count = static_cast<int>(p.layers.size());
    const double f = factor(p);
    // A new factor or blank state can change how every figure reads while the stored values stay
    // equal, so comparing values would miss it.
    const bool all_new = f != rows_->factor || p.is_blank_project != rows_->blank;
    // The figures shown so far, for telling which rows now read otherwise.
    LayerRows before;
    // The new figures go in before the row count changes or a cell is made, so a cell that is
    // asked for its text finds the current lists.
    before.thickness = std::exchange(rows_->thickness, std::move(thickness));
    before.bottom = std::exchange(rows_->bottom, std::move(bottom));
    rows_->factor = f;
    rows_->blank = p.is_blank_project;
    // Takes the list and leaves it empty, so that cells noted from here on count for the next
    // fill.
    std::vector<std::pair<int, int>> touched = std::exchange(rows_->touched, {});
    table_->setRowCount(count);
    // Rows that remain keep their items, and setRowCount has already deleted those of dropped
    // rows, so only added rows need cells.
    for (int row = old_count; row < count; ++row)
        for (int c = 0; c < 4; ++c) table_->setItem(row, c, new LayerCell(rows_, c));
    // A cell that took a text or a mark of its own makes way for a fresh
    // one, as every cell did when each fill made them all anew.
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (const auto& [row, c] : touched) {
        // A touched row may be gone by now, or have been made just above. Going from 5 rows to 3,
        // only touched cells in rows 0 to 2 are replaced.
        if (row < std::min(old_count, count)) table_->setItem(row, c, new LayerCell(rows_, c));
    }
    announce_changed_rows(before, std::min(old_count, count), all_new);
    summary_->setText(layers_summary(p));
    host().fit_table(table_);
}

void GeometryPanel::announce_changed_rows(const LayerRows& before, int rows, bool all) {
    // Only the rows whose figures read otherwise are told to the view (and
    // to a screen reader): a thickness changes its own cell, and the depths
    // of the rows below shift with it.
    QAbstractItemModel* model = table_->model();
    const auto tell = [model](int first, int last, int from_column, int to_column) {
        emit model->dataChanged(model->index(first, from_column), model->index(last, to_column));
    };
    // Each row is looked up in both the old and the new lists, so the count is cut to the
    // shortest.
    rows = std::min({rows, static_cast<int>(before.thickness.size()), static_cast<int>(rows_->thickness.size())});
    const auto runs = [rows](const auto& changed, const auto& told) {
        int first = -1;
        // Runs one step past the last row to close a run that reaches the end. With rows 1, 2 and
        // 4 of five changed, told gets 1 to 2, then 4 to 4.
        for (int row = 0; row <= rows; ++row) {
            const bool in = row < rows && changed(static_cast<std::size_t>(row));
            if (in && first < 0) first = row;
            if (!in && first >= 0) {
                told(first, row - 1);
                first = -1;
            }
        }
    };
    // Compares the bits, without a tolerance: a NaN equals the same NaN, while 0.0 and -0.0
    // differ.
    const auto differs = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) != 0; };
    runs([&](std::size_t r) { return all || differs(before.thickness[r], rows_->thickness[r]); },
         [&](int first, int last) { tell(first, last, 1, 1); });
    // A row's top is the bottom of the row above.
    const auto depth_moved = [&](std::size_t r) {
        // The row above is tested as well because a top can move while the bottom stays.
        // Thicknesses 2 and 3 changed to 1 and 4 leave the second bottom at 5, but its top goes
        // from 2 to 1.
        return all || differs(before.bottom[r], rows_->bottom[r]) ||
               (r > 0 && differs(before.bottom[r - 1], rows_->bottom[r - 1]));
    };
    runs(depth_moved, [&](int first, int last) { tell(first, last, 2, 3); });
}

void GeometryPanel::cell_changed(QTableWidgetItem* item) {
    if (document().filling() || document().restoring()) return;
    const int col = item->column();
    if (col != 1 && col != 3) return;
    const core::Project& p = document().project();
    const int r = item->row();
    if (r < 0 || r >= static_cast<int>(p.layers.size())) return;
    const std::string& units = p.options.units;
    const std::optional<double> typed = drawing::common::to_float(item->text());
    std::optional<double> thickness;
    QString message = QString::fromLatin1(THICKNESS_MESSAGE);
    double top = 0.0;
    // The top is the sum of the layers above. With layers of 2 and 3, typing 6 as the second
    // bottom gives a top of 2 and so a thickness of 4.
    for (int i = 0; i < r; ++i) top += p.layers[static_cast<std::size_t>(i)].thickness;
    if (typed) {
        const double v = core::units::from_display(units, "depth", *typed);
        thickness = col == 1 ? v : v - top;
    }
    if (col == 3) {
        message = QStringLiteral("Bottom depth must be greater than the top of this layer (") +
                  drawing::common::fmt_num(core::units::to_display(units, "depth", top), ".2f") + QStringLiteral(" ") +
                  unit_of(p) + QStringLiteral(").");
    }
    // A huge figure is a slip, and the sums of depths would overflow.
    if (typed && std::abs(*typed) > HUGE_INPUT) {
        thickness.reset();
        message = QStringLiteral("Enter a number less than or equal to ") + common::bound_text(HUGE_INPUT) +
                  QStringLiteral(".");
    }
    // Text that is no number leaves thickness empty and is refused here too. The negated
    // comparison also catches NaN. The cell is marked and the project stays as it was.
    if (!thickness || !(*thickness > 0.0) || !std::isfinite(*thickness)) {
        common::mark_cell_error(item, message, drawing::common::light_palette());
        return;
    }
    common::clear_cell_error(item);
    const double value = *thickness;
    // No redraw is asked for here, as the refill queued below draws too. A refused edit queues
    // nothing.
    if (!edit([r, value](core::Project& proj) { proj.layers[static_cast<std::size_t>(r)].thickness = value; },
              Then::nothing))
        return;
    // Refilling inside the table's own change notice would delete the item
    // it is still reporting.
    QTimer::singleShot(0, table_, [this] { host().refill(false); });
}

void GeometryPanel::add_layer() {
    edit([](core::Project& p) {
        core::Layer layer;
        // The size is read before the new layer goes in, so a third layer is named "Layer 3". Its
        // thickness of 1.0 is in stored units.
        layer.name = "Layer " + std::to_string(p.layers.size() + 1);
        layer.thickness = 1.0;
        // Index 0 is the first soil; with no soils the index stays empty rather than naming an
        // entry that does not exist.
        layer.soil_idx = p.soils.empty() ? std::nullopt : std::optional<std::int64_t>(0);
        p.layers.push_back(std::move(layer));
    }, Then::refill);
}

void GeometryPanel::remove_layer() {
    const int r = table_->currentRow();
    const int n = static_cast<int>(document().project().layers.size());
    // The current row is -1 when no cell is current. The last remaining layer cannot be removed.
    if (r < 0 || r >= n || n <= 1) return;
    edit([r](core::Project& p) { p.layers.erase(p.layers.begin() + r); }, Then::refill);
}

drawing::canvas::DrawOutput GeometryPanel::draw(QGraphicsScene& scene, const drawing::canvas::DrawInput& in) {
    // The inputs are handed on unchanged, which draws_the_model returning true depends on.
    return host().draw_model(scene, in);
}

}  // namespace kelvara::ui::panels
