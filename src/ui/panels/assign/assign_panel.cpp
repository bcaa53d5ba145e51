#include "ui/panels/assign/assign_panel.h"
#include "ui/panels/base/panel_frame.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include <QAbstractItemModel>
#include <QComboBox>
#include <QStringList>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/units/units.h"
#include "drawing/common/number_text.h"
#include "drawing/common/palette.h"
#include "drawing/common/shown_text.h"
#include "ui/common/row_widgets.h"
#include "ui/document/project_document.h"
#include "ui/form_kit/cell_editing.h"
#include "ui/form_kit/choice_delegate.h"
#include "ui/form_kit/field_form.h"
#include "ui/panels/assign/assign_cells.h"
#include "ui/panels/base/panel_host.h"

namespace kelvara::ui::panels {

namespace {

bool differs(double a, double b) { return std::memcmp(&a, &b, sizeof a) != 0; }

}  // namespace

QString layer_depth_range(const core::Project& project, std::size_t i) {
    double top = 0.0;
    for (std::size_t k = 0; k < i; ++k) top += project.layers[k].thickness;
    return depth_range_text(project.options.units, top, top + project.layers.at(i).thickness);
}

AssignPanel::AssignPanel(PanelHost& host) : StepPanel(Step::assign, host), rows_(std::make_shared<AssignRows>()) {}

QWidget* AssignPanel::build() {
    auto [panel, lay] = panel_frame(
        QStringLiteral("Assign Materials"),
        QString::fromUtf8("Assign a soil material to each layer. Canvas badges match the No column (L1, L2, \u2026)."), 6);
    table_ = new QTableWidget(0, 4);
    table_->setHorizontalHeaderLabels(
        {QStringLiteral("No"), QStringLiteral("Region"), QStringLiteral("Detail"), QStringLiteral("Material")});
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(drawing::common::ROW_H_DATA);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->setColumnWidth(0, 58);
    table_->setColumnWidth(1, 110);
    table_->setColumnWidth(2, 190);
    table_->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    // Each Material cell shows its choice box as its persistent editor and
    // keeps the chosen name as its text, which a screen reader reads and
    // may set. Boxes are made for the rows in view only.
    table_->setItemDelegateForColumn(
        3, new form_kit::ChoiceDelegate(
               [](QWidget* parent, const QModelIndex&) -> QWidget* { return new QComboBox(parent); }, table_));
    boxes_ = new common::RowWidgets(table_, {3}, [this](int row) { make_box(row); });
    form_kit::CellEditing::install(table_);
    QObject::connect(table_, &QTableWidget::itemChanged, table_, [this](QTableWidgetItem* item) {
        if (item->column() != 3 || document().filling()) return;
        const int row = item->row();
        const int at = static_cast<int>(names_.indexOf(item->text().trimmed()));
        if (at < 0) {
            const QSignalBlocker quiet(table_);
            label_cell(item, choice_at(row));
            return;
        }
        if (QComboBox* box = material_box(row)) {
            box->setCurrentIndex(at);
            return;
        }
        // A row out of view has no box yet: the cell's text is the choice.
        const std::optional<std::int64_t> idx = at == 0 ? std::nullopt : std::optional<std::int64_t>(at - 1);
        edit([row, idx](core::Project& p) { p.layers[static_cast<std::size_t>(row)].soil_idx = idx; });
    });
    table_->setMinimumWidth(620);
    table_->setMaximumWidth(780);
    lay->addWidget(table_);
    empty_ = new QLabel(QString::fromUtf8(NO_LAYERS_YET));
    empty_->setObjectName(QStringLiteral("Caption"));
    lay->addWidget(empty_);
    lay->addStretch(1);
    return panel;
}

void AssignPanel::fill() {
    if (table_ == nullptr) return;
    const core::Project& p = document().project();
    empty_->setVisible(p.layers.empty());
    const document::ProjectDocument::Guard filling(document(), document::ProjectDocument::Guard::filling);
    table_->setUpdatesEnabled(false);
    // A row keeps its choice box from one fill to the next (making one
    // styled box costs about a millisecond); the box's entries and its
    // choice are set afresh every time, so nothing of the last fill shows.
    // Rows far from view get their box only when they come into it.
    const int old_count = table_->rowCount();
    table_->setRowCount(static_cast<int>(p.layers.size()));
    boxes_->forget_from(table_->rowCount());
    // A name far longer than a box has room for is shown by its beginning,
    // or every layout and painting of the table and its boxes would shape
    // all of it; a screen reader still reads it whole.
    names_ = QStringList{QString::fromUtf8(NOT_ASSIGNED)};
    whole_names_ = names_;
    for (const core::project::SoilMaterial& m : p.soils) {
        names_ << drawing::common::shown_text(std::string_view(m.name));
        whole_names_ << (drawing::common::cut_when_shown(m.name) ? QString::fromStdString(m.name) : names_.back());
    }
    form_kit::CellEditing::of(table_)->set_choices(3, names_);
    fill_depths(old_count);
    for (int row = 0; row < table_->rowCount(); ++row) {
        if (QTableWidgetItem* cell = table_->item(row, 3); cell == nullptr) {
            auto* fresh = new QTableWidgetItem;
            label_cell(fresh, choice_at(row));
            table_->setItem(row, 3, fresh);
        } else {
            label_cell(cell, choice_at(row));
        }
    }
    for (const int row : boxes_->made())
        if (QComboBox* box = material_box(row)) show_choice(row, box);
    boxes_->ensure_shown();
    table_->setUpdatesEnabled(true);
    host().fit_table(table_);
}

void AssignPanel::fill_depths(int old_count) {
    const core::Project& p = document().project();
    std::vector<double> top;
    std::vector<double> bottom;
    top.reserve(p.layers.size());
    bottom.reserve(p.layers.size());
    double z = 0.0;
    for (const core::Layer& layer : p.layers) {
        // The depths run on from the row above: one pass, not one sum per row.
        top.push_back(z);
        z = z + layer.thickness;
        bottom.push_back(z);
    }
    const bool all = p.options.units != rows_->units;
    AssignRows before;
    before.top = std::exchange(rows_->top, std::move(top));
    before.bottom = std::exchange(rows_->bottom, std::move(bottom));
    rows_->units = p.options.units;
    std::vector<std::pair<int, int>> touched = std::exchange(rows_->touched, {});
    const int count = table_->rowCount();
    for (int row = old_count; row < count; ++row)
        for (int c = 0; c < 3; ++c) table_->setItem(row, c, new AssignCell(rows_));
    // A cell that took a text of its own makes way for a fresh one, as
    // every cell did when each fill made them all anew.
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (const auto& [row, c] : touched) {
        if (row < std::min(old_count, count)) table_->setItem(row, c, new AssignCell(rows_));
    }
    // Only the rows whose depth range reads otherwise are told to the view
    // (and to a screen reader); their numbers stay with the row.
    QAbstractItemModel* model = table_->model();
    const int kept = std::min({old_count, count, static_cast<int>(before.top.size())});
    int first = -1;
    for (int row = 0; row <= kept; ++row) {
        const auto r = static_cast<std::size_t>(row);
        const bool moved = row < kept && (all || differs(before.top[r], rows_->top[r]) ||
                                          differs(before.bottom[r], rows_->bottom[r]));
        if (moved && first < 0) first = row;
        if (!moved && first >= 0) {
            emit model->dataChanged(model->index(first, 2), model->index(row - 1, 2));
            first = -1;
        }
    }
}

void AssignPanel::make_box(int row) {
    QTableWidgetItem* cell = table_->item(row, 3);
    if (cell == nullptr) {
        cell = new QTableWidgetItem;
        label_cell(cell, choice_at(row));
        table_->setItem(row, 3, cell);
    }
    if (!table_->isPersistentEditorOpen(cell)) table_->openPersistentEditor(cell);
    QComboBox* box = material_box(row);
    if (box == nullptr) return;
    show_choice(row, box);
    // Connected only now, so that showing the stored choice edits nothing.
    QObject::connect(box, &QComboBox::currentIndexChanged, box, [this, row, box](int) { choose(row, box); });
}

qsizetype AssignPanel::choice_at(int row) const {
    const core::Project& p = document().project();
    if (row < 0 || static_cast<std::size_t>(row) >= p.layers.size() || names_.isEmpty()) return -1;
    const std::optional<std::int64_t> idx = p.layers[static_cast<std::size_t>(row)].soil_idx;
    if (!idx || *idx < 0 || *idx + 1 >= names_.size()) return 0;
    return static_cast<qsizetype>(*idx + 1);
}

void AssignPanel::label_cell(QTableWidgetItem* cell, qsizetype at) const {
    const QString text = at >= 0 && at < names_.size() ? names_[at] : QString();
    if (cell->text() != text) cell->setText(text);
    const bool cut = at >= 0 && at < names_.size() && whole_names_[at] != text;
    const QVariant whole = cut ? QVariant(whole_names_[at]) : QVariant();
    if (cell->data(Qt::AccessibleTextRole) != whole) cell->setData(Qt::AccessibleTextRole, whole);
}

void AssignPanel::show_choice(int row, QComboBox* box) const {
    const core::Project& p = document().project();
    if (row < 0 || static_cast<std::size_t>(row) >= p.layers.size()) return;
    bool same = box->count() == names_.size();
    for (int k = 0; same && k < names_.size(); ++k) {
        const QString read = whole_names_[k] != names_[k] ? whole_names_[k] : QString();
        same = box->itemText(k) == names_[k] && box->itemData(k, Qt::AccessibleTextRole).toString() == read;
    }
    if (!same) {
        box->clear();
        box->addItem(names_[0], QVariant());
        for (int k = 1; k < names_.size(); ++k) {
            box->addItem(names_[k], QVariant::fromValue<qlonglong>(k - 1));
            if (whole_names_[k] != names_[k]) box->setItemData(k, whole_names_[k], Qt::AccessibleTextRole);
        }
    }
    const std::optional<std::int64_t> idx = p.layers[static_cast<std::size_t>(row)].soil_idx;
    const int at = idx ? box->findData(QVariant::fromValue<qlonglong>(*idx)) : 0;
    box->setCurrentIndex(at >= 0 ? at : 0);
}

QComboBox* AssignPanel::material_box(int row) const {
    return table_ != nullptr ? qobject_cast<QComboBox*>(table_->cellWidget(row, 3)) : nullptr;
}

void AssignPanel::choose(int row, QComboBox* box) {
    if (document().filling()) return;
    if (row < 0 || row >= static_cast<int>(document().project().layers.size())) return;
    if (QTableWidgetItem* cell = table_->item(row, 3); cell != nullptr) {
        const QSignalBlocker quiet(table_);
        label_cell(cell, box->currentIndex());
    }
    const QVariant data = box->currentData();
    const std::optional<std::int64_t> idx =
        data.isValid() ? std::optional<std::int64_t>(data.toLongLong()) : std::nullopt;
    edit([row, idx](core::Project& p) { p.layers[static_cast<std::size_t>(row)].soil_idx = idx; });
}

drawing::canvas::DrawOutput AssignPanel::draw(QGraphicsScene& scene, const drawing::canvas::DrawInput& in) {
    return host().draw_model(scene, in);
}

}  // namespace kelvara::ui::panels
