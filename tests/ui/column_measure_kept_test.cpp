// A column's measured width is kept while nothing it depends on changes,
// and measured again, as Qt measures it, after each change that could.
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QFont>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "ui/main_window/column_measure.h"

namespace kelvara::ui::main_window {
namespace {

// A delegate that counts how often a cell is measured through it.
class CountingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        ++measures;
        return QStyledItemDelegate::sizeHint(option, index);
    }
    mutable int measures = 0;
};

// One that asks for more room beside every cell.
class WiderDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(1000, 0);
    }
};

void settle_kept_measure() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

int qt_width(const QTableWidget& t, int column) { return static_cast<const QAbstractItemView&>(t).sizeHintForColumn(column); }

// 1,500 rows, more than Qt measures a column over: the widest text lies
// beyond the first thousand rows, where a measure from the top never looks.
void fill_rows(QTableWidget& t) {
    t.setRowCount(1500);
    for (int r = 0; r < t.rowCount(); ++r) t.setItem(r, 0, new QTableWidgetItem(QStringLiteral("row %1").arg(r % 7)));
    t.item(1400, 0)->setText(QStringLiteral("the widest text of all the rows, far down"));
}

TEST(ColumnMeasureKept, KeptUntilAChangeAndThenMeasuredAsQtMeasures) {
    QTableWidget t(0, 1);
    auto* counting = new CountingDelegate(&t);
    t.setItemDelegateForColumn(0, counting);
    fill_rows(t);
    t.resize(400, 300);
    t.show();
    settle_kept_measure();

    struct Change {
        std::string what;
        std::function<void(QTableWidget&)> make;
    };
    const std::vector<Change> changes = {
        {"a cell's text", [](QTableWidget& w) { w.item(3, 0)->setText(QStringLiteral("a wider text in row three")); }},
        {"a row added", [](QTableWidget& w) {
             w.insertRow(5);
             w.setItem(5, 0, new QTableWidgetItem(QStringLiteral("a wider text still, in a row of its own")));
         }},
        {"a row removed", [](QTableWidget& w) { w.removeRow(5); }},
        {"the rows made anew", [](QTableWidget& w) {
             w.clear();
             fill_rows(w);
         }},
        {"scrolled to the end", [](QTableWidget& w) { w.scrollToBottom(); }},
        {"the font", [](QTableWidget& w) {
             QFont f = w.font();
             f.setPointSizeF(f.pointSizeF() * 1.5);
             w.setFont(f);
         }},
        {"an editor opened", [](QTableWidget& w) {
             w.openPersistentEditor(w.item(w.rowCount() - 2, 0));
             w.indexWidget(w.model()->index(w.rowCount() - 2, 0))->setMinimumWidth(777);
         }},
        // Hidden, the editor's new least width tells the table nothing.
        {"an editor widened while hidden", [](QTableWidget& w) {
             w.hide();
             w.indexWidget(w.model()->index(w.rowCount() - 2, 0))->setMinimumWidth(888);
             w.show();
         }},
        {"another delegate", [](QTableWidget& w) { w.setItemDelegateForColumn(0, new WiderDelegate(&w)); }},
    };
    int before = column_content_width(t, 0);
    EXPECT_EQ(before, qt_width(t, 0));
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const int measures = counting->measures;
        EXPECT_EQ(column_content_width(t, 0), before);
        EXPECT_EQ(counting->measures, measures) << "measured again though nothing changed";
        change.make(t);
        settle_kept_measure();
        const int after = column_content_width(t, 0);
        EXPECT_EQ(after, qt_width(t, 0));
        EXPECT_NE(after, before);
        before = after;
    }
}

}  // namespace
}  // namespace kelvara::ui::main_window
