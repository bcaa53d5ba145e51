/*
 * Supplies table cells whose text is worked out on demand from one shared AssignRows instead of
 * being stored in each cell. A cell keeps a text of its own only once setData() gives it a
 * different one, and its position is then noted in the shared touched list.
 */
#include "ui/panels/assign/assign_cells.h"

#include "core/units/units.h"
#include "drawing/common/number_text.h"

namespace kelvara::ui::panels {

namespace {

bool is_text_role(int role) { return role == Qt::DisplayRole || role == Qt::EditRole; }

}  // namespace

QString depth_range_text(const std::string& units, double top, double bottom) {
    const auto shown = [&units](double v) { return drawing::common::fmt_num(core::units::to_display(units, "depth", v), ".2f"); };
    return QStringLiteral("z ") + shown(top) + QString::fromUtf8("\u2013") + shown(bottom) + QStringLiteral(" ") +
           QString::fromStdString(core::units::u(units, "depth"));
}

QString AssignRows::text(int row, int column) const {
    // Only top is checked, so bottom must hold as many entries. Row 0 reads "L1", "Layer 1" and
    // then its depth range.
    if (row < 0 || static_cast<std::size_t>(row) >= top.size()) return {};
    if (column == 0) return QStringLiteral("L") + QString::number(row + 1);
    if (column == 1) return QStringLiteral("Layer ") + QString::number(row + 1);
    const auto r = static_cast<std::size_t>(row);
    return depth_range_text(units, top[r], bottom[r]);
}

AssignCell::AssignCell(std::shared_ptr<AssignRows> rows) : rows_(std::move(rows)) {
    setTextAlignment(Qt::AlignCenter);
}

QVariant AssignCell::data(int role) const {
    if (is_text_role(role)) {
        // A text set on the cell itself wins over the shared one.
        QVariant own = QTableWidgetItem::data(role);
        if (own.isValid()) return own;
        return rows_->text(row(), column());
    }
    return QTableWidgetItem::data(role);
}

void AssignCell::setData(int role, const QVariant& value) {
    // The text it shows already is no change, as for a cell that holds it.
    if (is_text_role(role) && value == data(role)) return;
    // A cell outside a table has no position to record.
    if (tableWidget() != nullptr) rows_->touched.emplace_back(row(), column());
    QTableWidgetItem::setData(role, value);
}

// The copy shares the same AssignRows.
QTableWidgetItem* AssignCell::clone() const { return new AssignCell(*this); }

}  // namespace kelvara::ui::panels
