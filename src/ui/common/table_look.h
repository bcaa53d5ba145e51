// The one look of every table: flat grey headers with wrapped titles and
// only the current column tinted, white cells (or the model's own
// background) whatever the selection, the current row marked only in the
// row-number column, a thin frame around the current cell, and a white body
// for an empty table but a dark band below the last row of a filled one.
#pragma once

#include <initializer_list>

#include <optional>

#include <QHeaderView>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QTableView;
class QTableWidget;

namespace kelvara::ui::common {

// Dynamic properties: the stylesheet keys the empty-table body on the
// first; the second records that the look is installed.
inline constexpr const char* EMPTY_TABLE_PROPERTY = "kosong";
inline constexpr const char* TABLE_LOOK_PROPERTY = "_gaya_vesk";

// Paints cells in their model background (else field_bg), never in the
// selection colour; row-number cells of the current row in rownum_aktif,
// of other rows in rownum_bg; a 1 px frame inside the current cell. The
// view it paints for is its parent.
class TableCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// A horizontal header of flat sections with centred, word-wrapped titles;
// the section of the current cell's column is tinted.
class TableHeader : public QHeaderView {
    Q_OBJECT

public:
    using QHeaderView::QHeaderView;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    QString title(int logicalIndex) const;
};

// Sets the empty mark from the row count, re-polishing when it changed;
// returns whether the table has no rows.
bool mark_table_empty(QTableWidget* table);
// Keeps the empty mark in step with the rows of the table's present model
// and sets it once now. Call once per table.
void keep_table_empty_mark(QTableWidget* table);
// 0 when the view's first column is the row-number column ("No", "#", ...).
std::optional<int> row_number_column(const QAbstractItemView* view);
// Replaces t's horizontal header by a TableHeader, keeping resize modes,
// the widths of interactive and fixed columns, and clickability.
void install_table_header(QTableView* t);
// Installs the look once; returns false when t already had it.
bool install_table_look(QTableView* t);
// Widens the given columns to what their texts need, and the table with
// them, so that none of those texts is cut; a column that stretches gets
// at least that from the rest of the table's width.
void fit_columns_to_texts(QTableView& t, std::initializer_list<int> columns);

}  // namespace kelvara::ui::common
