// The No, Region and Detail cells of the Assign table. Each reads its text
// from the layers' depths when it is shown rather than holding it: a
// change of one layer's thickness shifts the depth range of every layer
// below it, and only the rows in view are ever written out. A cell given a
// text of its own shows that text until the next fill puts a fresh cell in
// its place.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QString>
#include <QTableWidgetItem>

namespace kelvara::ui::panels {

// The depths the Assign table shows, in stored units.
struct AssignRows {
    std::vector<double> top;
    std::vector<double> bottom;
    // The project's unit system, which the depth ranges are shown in.
    std::string units;
    // The cells that took a text of their own since the last fill.
    std::vector<std::pair<int, int>> touched;

    // The text of the cell at row, column (0 to 2).
    QString text(int row, int column) const;
};

// The depth range "z 0.00–2.50 m" from a top and a bottom in stored units.
QString depth_range_text(const std::string& units, double top, double bottom);

class AssignCell : public QTableWidgetItem {
public:
    explicit AssignCell(std::shared_ptr<AssignRows> rows);

    QVariant data(int role) const override;
    void setData(int role, const QVariant& value) override;
    QTableWidgetItem* clone() const override;

private:
    std::shared_ptr<AssignRows> rows_;
};

}  // namespace kelvara::ui::panels
