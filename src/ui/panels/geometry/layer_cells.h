// The cells of the Geometry layer table. Each cell reads its text from the
// rows' figures when it is shown, rather than holding it: a change of one
// layer's thickness shifts the depths of every layer below it, and only
// the rows in view are ever written out. A cell given a text of its own
// (typed, or marked as refused) shows that text until the next fill puts
// a fresh cell in its place.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QString>
#include <QTableWidgetItem>

namespace kelvara::ui::panels {

// The figures the layer table shows, in stored units.
struct LayerRows {
    std::vector<double> thickness;
    // The depth of each layer's bottom, summed from the top down.
    std::vector<double> bottom;
    // The depth unit's display factor.
    double factor = 1.0;
    // A blank project shows no figures.
    bool blank = false;
    // The cells that took a text or a mark of their own since the last fill.
    std::vector<std::pair<int, int>> touched;

    // The text of the cell at row, column (0: the row's number).
    QString text(int row, int column) const;
};

class LayerCell : public QTableWidgetItem {
public:
    LayerCell(std::shared_ptr<LayerRows> rows, int column);

    QVariant data(int role) const override;
    void setData(int role, const QVariant& value) override;
    QTableWidgetItem* clone() const override;

private:
    std::shared_ptr<LayerRows> rows_;
};

}  // namespace kelvara::ui::panels
