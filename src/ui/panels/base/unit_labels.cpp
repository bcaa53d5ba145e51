/*
 * Holds guarded pointers to the panels' widgets and writes unit texts into those still alive.
 * Panels register through the add methods; refresh then serves plain tables, labels and form-kit
 * tables in turn, and write_rows_left catches up on rows that refresh was told to leave.
 */
#include "ui/panels/base/unit_labels.h"

#include <QLabel>
#include <QTableWidget>

#include "core/units/units.h"
#include "ui/form_kit/data_table.h"

namespace kelvara::ui::panels {

UnitLabels::UnitLabels() = default;
UnitLabels::~UnitLabels() = default;

void UnitLabels::add_table(QTableWidget* table, std::vector<UnitHeader> headers) {
    tables_.emplace_back(table, std::move(headers));
}

void UnitLabels::add_label(QLabel* label, std::string quantity) { labels_.emplace_back(label, std::move(quantity)); }

void UnitLabels::add_data_table(form_kit::DataTable* table) { data_tables_.emplace_back(table); }

void UnitLabels::refresh(std::string_view units, bool write_rows) const {
    const auto unit = [units](const std::string& quantity) { return QString::fromStdString(core::units::u(units, quantity)); };
    for (const auto& [table, headers] : tables_) {
        // Tested once for the whole table, so a table with too few columns is never re-titled in
        // part.
        if (table == nullptr || table->columnCount() < static_cast<int>(headers.size())) continue;
        for (int c = 0; c < static_cast<int>(headers.size()); ++c) {
            const UnitHeader& h = headers[static_cast<std::size_t>(c)];
            // With m as the unit of depth, "Top z (" and ")" give "Top z (m)". Without a quantity,
            // before stands alone and after is ignored.
            const QString text = h.quantity.empty() ? h.before : h.before + unit(h.quantity) + h.after;
            if (QTableWidgetItem* item = table->horizontalHeaderItem(c)) {
                item->setText(text);
            } else {
                // A column has no header item until one is set; the table takes ownership of the
                // new one.
                table->setHorizontalHeaderItem(c, new QTableWidgetItem(text));
            }
        }
    }
    for (const auto& [label, quantity] : labels_) {
        if (label) label->setText(unit(quantity));
    }
    for (const QPointer<form_kit::DataTable>& table : data_tables_) {
        if (table) table->set_system(std::string(units), write_rows);
    }
}

void UnitLabels::write_rows_left() const {
    for (const QPointer<form_kit::DataTable>& table : data_tables_) {
        if (table && table->rows_in_older_system()) table->refresh();
    }
}

}  // namespace kelvara::ui::panels
