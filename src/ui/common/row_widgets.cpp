/*
 * Keeps a set of the rows whose cell widgets exist and brings it in line with the view whenever
 * the table scrolls, resizes or is shown. Each pass drops rows the table no longer has, makes the
 * missing widgets in and around the view, and removes distant ones once too many have gathered.
 * The set must match the table, so a changed row count has to be reported or followed by another
 * pass.
 */
#include "ui/common/row_widgets.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QTableWidget>

namespace kelvara::ui::common {

RowWidgets::RowWidgets(QTableWidget* table, std::vector<int> columns, std::function<void(int row)> make)
    : QObject(table), table_(table), columns_(std::move(columns)), make_(std::move(make)) {
    connect(table_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { ensure_shown(); });
    // Kept as a plain pointer so that the event filter can compare it without calling the table.
    viewport_ = table_->viewport();
    viewport_->installEventFilter(this);
}

// Only the record is cleared; no cell widget is touched here.
void RowWidgets::forget_from(int rows) { made_.erase(made_.lower_bound(std::max(rows, 0)), made_.end()); }

bool RowWidgets::eventFilter(QObject* watched, QEvent* event) {
    // The viewport also has events while the table is being destroyed;
    // ensure_shown then asks the table nothing.
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Show) && watched == viewport_) ensure_shown();
    return QObject::eventFilter(watched, event);
}

void RowWidgets::ensure_shown() {
    // A table being destroyed is no table any more (and has no rows to show).
    if (qobject_cast<QTableWidget*>(parent()) == nullptr) return;
    const int rows = table_->rowCount();
    forget_from(rows);
    if (rows == 0) return;
    const auto make = [this](int r) {
        // The row is recorded before make_ runs, so a nested pass set off by it does not build the
        // row twice.
        if (made_.insert(r).second) make_(r);
    };
    for (int r = 0; r < std::min(rows, FIRST_ROWS); ++r) make(r);
    if (rows <= FIRST_ROWS) return;
    int top = table_->rowAt(0);
    if (top < 0) top = 0;
    int bottom = table_->rowAt(std::max(table_->viewport()->height() - 1, 0));
    // No row at the lower edge means the rows end above it, so the last row is the bottom one.
    if (bottom < 0) bottom = rows - 1;
    const int first = std::max(top - AHEAD, 0);
    const int last = std::min(bottom + AHEAD, rows - 1);
    for (int r = first; r <= last; ++r) make(r);
    // Nothing goes until more than 320 rows hold widgets, which spares short scrolls back and
    // forth from rebuilding them.
    if (static_cast<int>(made_.size()) > FIRST_ROWS + KEPT_ROWS) give_back(first, last);
}

void RowWidgets::give_back(int first_kept, int last_kept) {
    const QWidget* focus = QApplication::focusWidget();
    for (auto it = made_.lower_bound(FIRST_ROWS); it != made_.end();) {
        const int r = *it;
        bool keep = r >= first_kept && r <= last_kept;
        for (int c : columns_) {
            const QWidget* w = table_->cellWidget(r, c);
            // The focus may sit in a child of the cell widget, so ancestors count too.
            keep = keep || (w != nullptr && focus != nullptr && (w == focus || w->isAncestorOf(focus)));
        }
        if (keep) {
            ++it;
            continue;
        }
        for (int c : columns_) table_->removeCellWidget(r, c);
        // A row erased here is built anew by make_ when it returns to view, so nothing may live in
        // its widgets alone.
        it = made_.erase(it);
    }
}

}  // namespace kelvara::ui::common
