// The width a table column's cells need, as Qt's own measure of a plain
// table finds it, at the cost of its distinct cells rather than its rows.
#pragma once

class QTableView;

namespace kelvara::ui::main_window {

// QTableView::sizeHintForColumn(column) of table: the same rows (those in
// view, then out from them, up to the header's precision), each through
// its persistent editor and its delegate. A cell that shows only a text
// (no icon, no size of its own) through one of the delegates that measure
// a cell from its data alone is measured once per distinct text, font,
// alignment and check state: a column of thousands of rows repeating a few
// names costs a few measures. The width is kept, for the pop-up asks
// again at each step of its growing, until the model's rows or data, an
// editor, the table's font or style, or the rows measured change, and
// whenever the table is hidden or shown. A table of a class of its own,
// which may measure otherwise, is asked as Qt asks it.
int column_content_width(const QTableView& table, int column);

}  // namespace kelvara::ui::main_window
