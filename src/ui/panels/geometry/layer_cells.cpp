/*
 * Draws the layer table's texts on demand from one shared set of figures: a cell asks its base
 * item for a text of its own first, then computes one from its current row and column. Changes
 * made through a cell are logged in those same shared figures.
 */
#include "ui/panels/geometry/layer_cells.h"

#include "drawing/common/number_text.h"

namespace kelvara::ui::panels {

namespace {

const char* const BOTTOM_TIP =
    "Depth to the BOTTOM of this layer. Editing it changes this layer's thickness; the layers below keep "
    "theirs and shift down.";

bool is_text_role(int role) { return role == Qt::DisplayRole || role == Qt::EditRole; }

}  // namespace

QString LayerRows::text(int row, int column) const {
    // A cell outside a table reports row -1 and gets an empty text.
    if (row < 0 || static_cast<std::size_t>(row) >= thickness.size()) return {};
    if (column == 0) return QString::number(row + 1);
    if (blank) return {};
    const auto r = static_cast<std::size_t>(row);
    // Thicknesses 2 and 3 give bottoms 2 and 5, so the second row's top is 2. `bottom` must be as
    // long as `thickness`.
    const double top = r == 0 ? 0.0 : bottom[r - 1];
    const double value = column == 1 ? thickness[r] : column == 2 ? top : bottom[r];
    return drawing::common::fmt_num(value * factor, ".2f");
}

LayerCell::LayerCell(std::shared_ptr<LayerRows> rows, int column) : rows_(std::move(rows)) {
    setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (column == 0 || column == 2) setFlags(Qt::ItemIsEnabled);
    if (column == 3) setToolTip(QString::fromLatin1(BOTTOM_TIP));
}

QVariant LayerCell::data(int role) const {
    if (is_text_role(role)) {
        QVariant own = QTableWidgetItem::data(role);
        if (own.isValid()) return own;
        return rows_->text(row(), column());
    }
    return QTableWidgetItem::data(role);
}

void LayerCell::setData(int role, const QVariant& value) {
    // The text it shows already is no change, as for a cell that holds it.
    if (is_text_role(role) && value == data(role)) return;
    // Logged before the base call, which notifies the table. The constructor's own settings go
    // unlogged, as no table holds the cell yet.
    if (tableWidget() != nullptr) rows_->touched.emplace_back(row(), column());
    QTableWidgetItem::setData(role, value);
}

QTableWidgetItem* LayerCell::clone() const { return new LayerCell(*this); }

}  // namespace kelvara::ui::panels
