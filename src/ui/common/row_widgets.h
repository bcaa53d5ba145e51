// The per-row cell widgets of a table (choice boxes, buttons) made only for
// the rows a person can see: the first rows always, then the rows that
// scroll or resize into view. A styled widget costs about a millisecond
// and a good part of a megabyte, and the view lays out every one it holds
// at each scroll, so a table of thousands of rows holds items for all of
// them and widgets for a few screens only; widgets of rows long out of view
// are given back (never the one holding the focus).
#pragma once

#include <functional>
#include <set>
#include <vector>

#include <QObject>

class QTableWidget;

namespace kelvara::ui::common {

class RowWidgets : public QObject {
    Q_OBJECT

public:
    // Rows that get their widgets whether in view or not: a table of this
    // many rows or fewer is built exactly as one without this helper.
    static constexpr int FIRST_ROWS = 64;
    // Rows beyond the view on either side made ahead of a scroll.
    static constexpr int AHEAD = 16;
    // Widget rows outside the first rows kept before the far ones go.
    static constexpr int KEPT_ROWS = 256;

    // make(row) puts the widgets of row into the cells of columns; it is
    // called only for a row that has none.
    RowWidgets(QTableWidget* table, std::vector<int> columns, std::function<void(int row)> make);

    // The rows that hold widgets now, in ascending order.
    const std::set<int>& made() const { return made_; }
    // After the table's row count changed: rows at or past it hold nothing.
    void forget_from(int rows);
    // Makes the widgets of the first rows and the rows in view that lack
    // them, and gives back those of rows far from view.
    void ensure_shown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void give_back(int first_kept, int last_kept);

    QTableWidget* table_;
    QObject* viewport_ = nullptr;
    std::vector<int> columns_;
    std::function<void(int)> make_;
    std::set<int> made_;
};

}  // namespace kelvara::ui::common
