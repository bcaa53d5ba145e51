// The headers and labels of the panels that carry a unit: each panel adds
// its own when it builds them, and every refill re-titles them in the
// project's unit system. A widget that is gone by then is passed over.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QPointer>
#include <QString>

class QLabel;
class QTableWidget;

namespace kelvara::ui::form_kit {
class DataTable;
}

namespace kelvara::ui::panels {

// One column header: before, then (when quantity is not empty) the unit of
// quantity and after: "Top (" "depth" ")" reads "Top (m)".
struct UnitHeader {
    QString before;
    std::string quantity;
    QString after;
};

class UnitLabels {
public:
    UnitLabels();
    ~UnitLabels();

    // The first headers.size() column headers of table; a table with fewer
    // columns keeps its own.
    void add_table(QTableWidget* table, std::vector<UnitHeader> headers);
    // A label that shows the unit of quantity.
    void add_label(QLabel* label, std::string quantity);
    // A form-kit table, shown in the unit system of every refill.
    void add_data_table(form_kit::DataTable* table);
    // Re-titles everything added, in the unit system units ("SI", "US").
    // Without write_rows the form-kit tables keep their cells until their
    // panels refill them, or write_rows_left does.
    void refresh(std::string_view units, bool write_rows = true) const;
    // Refills the form-kit tables whose cells still show another system.
    void write_rows_left() const;

private:
    std::vector<std::pair<QPointer<QTableWidget>, std::vector<UnitHeader>>> tables_;
    std::vector<std::pair<QPointer<QLabel>, std::string>> labels_;
    std::vector<QPointer<form_kit::DataTable>> data_tables_;
};

}  // namespace kelvara::ui::panels
