// The editable table of the input panels and dialogs (p-y modifiers, curve
// points, loads, output depths, ...): typed columns shown in the display
// units of the table's unit system, "Add Row", "Insert Row" and "Delete Row"
// above it, and every accepted edit written straight into the owner's own
// row records. The owner's snapshot callback runs before each change (its
// undo step) and its commit callback after it (mark modified, redraw); a
// refused number is marked on its cell and changes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QStringList>
#include <QWidget>

#include "core/base/value.h"
#include "ui/common/table_look.h"
#include "ui/form_kit/table_columns.h"

class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace kelvara::ui::common {
class RowWidgets;
}

namespace kelvara::ui::form_kit {

class CellEditing;

// How a table is built. A table with stretch_rows grows with its window
// rather than with its rows: it asks room for min_rows rows whatever the
// row count, and its whole body is white.
struct DataTableOptions {
    std::string system = "SI";
    std::function<void()> snapshot;
    std::function<void()> commit;
    QWidget* parent = nullptr;
    int min_rows = 2;
    bool stretch_rows = false;
};

class DataTable : public QWidget {
    Q_OBJECT

public:
    using Options = DataTableOptions;

    // The widest minimum width the table asks for, and the most the
    // contents of one column count towards it.
    static constexpr int MAX_MIN_WIDTH = 720;
    static constexpr int MAX_COLUMN_CONTENT = 190;
    // Rows the minimum height of a growing table makes room for at most.
    static constexpr int MAX_FITTED_ROWS = 12;

    DataTable(std::vector<Column> columns, std::unique_ptr<RowList> rows, Options options = {});
    // The view hears no more from the table as both are taken down.
    ~DataTable() override;

    // Shows the rows in another unit system: new header suffixes, choices
    // rebuilt by choices_fn, cells refilled. The numbers in the rows are the
    // owner's to convert. Nothing happens for the current system. Without
    // write_rows the cells are left as they are for a whole refresh to
    // come: the window's refill after a unit switch gives each table its
    // system first and lets the panels write their own tables once.
    void set_system(const std::string& system, bool write_rows = true);
    // Whether the cells were last written in another system than the table's.
    bool rows_in_older_system() const { return rows_in_older_system_; }
    // Makes rows the table's row list and refills the cells.
    void set_rows(std::unique_ptr<RowList> rows);
    // Rebuilds every cell from the rows, then sizes the table. Error marks
    // and refused texts go; the stored values show again.
    void refresh();
    // Rebuilds the cells of these rows only (of a row count unchanged since
    // the last refresh), as refresh does: for a large table whose other rows
    // still show what their records hold.
    void refresh_rows(const std::vector<int>& rows);
    // Rows were added or removed at the end only, the rows before `first`
    // still showing what their records hold: the row count follows the
    // list and the rows from `first` on are rebuilt, so that a row added
    // to a large table (or taken off its end) costs one row, not the table.
    void refresh_from(int first);
    // How many rows the table has written from their records.
    std::uint64_t rows_filled() const { return rows_filled_; }
    // From the next refill on, a table of more than EAGER_ROWS rows writes
    // the rest only as they come into view (or become current): a refill
    // after New or Open costs a screen of rows, not the project's
    // thousands. Only for an owner that reads the rows' values from its
    // records, never from the cells.
    void write_rows_when_seen() { when_seen_ = true; }
    // Whether row r was left to be written from its record when it is
    // seen: what its record holds now shows then, whatever it was before.
    bool waits_to_be_seen(int r) const {
        return r >= 0 && static_cast<std::size_t>(r) < written_.size() && !written_[static_cast<std::size_t>(r)];
    }
    static constexpr int EAGER_ROWS = 64;
    // Rows beyond the view on either side written ahead of a scroll.
    static constexpr int WRITTEN_AHEAD = 32;
    // Writes row r from its record if it was not written since its record
    // was last given to the table.
    void ensure_written(int r);
    // The width the cells of column c need to show what they hold uncut:
    // the widest value written so far (a number column's longest text), a
    // box of the widest choice, a button of the longest label. Measured in
    // the table's font as it is now from those few texts, never over the
    // rows, so that sizing the table costs the same at any row count.
    int content_width(int c) const;
    // How many times the view measured a column over its rows (Qt's own
    // measure, which visits up to a thousand rows a column).
    std::uint64_t columns_measured() const;

    void add_row();
    // Inserts a new row before the current one, or appends without one.
    void insert_row();
    // Deletes the current row; nothing without one.
    void delete_row();

    // The header texts for the current system: the title with " (suffix)".
    QStringList header_labels() const;

    QTableWidget* table() const { return t_; }
    // Owners may change a column's choices in place and call refresh.
    std::vector<Column>& columns() { return columns_; }
    RowList& rows() { return *rows_; }
    const std::string& system() const { return system_; }
    QPushButton* action_button(const QString& text) const;
    // Where a window holds several tables, each table and its row buttons
    // are announced with the table's title ("Add Row (Distributed)").
    void set_accessible_title(const QString& title);

    // Gives one table the fixed light palette, viewport included: on a dark
    // desktop a table inside a dialog would otherwise be drawn black.
    static void force_light_table(QTableWidget* tbl);

signals:
    // A choice box or button was put into the cell: at a refill for the
    // first rows, later as the row scrolls into view.
    void cell_widget_made(int row, int column);

private:
    void apply_header_items();
    void fit();
    void fit_width();
    void fit_choice_columns();
    void update_actions();
    void cell_changed(QTableWidgetItem* item);
    void combo_changed(int r, int c, const core::Value& value);
    void fill_cell(int r, int c);
    // The cells of row r from its record, choices and buttons their texts.
    void fill_row(int r);
    void make_row_widgets(int r);
    // The choice box of cell (r, c), the cell's persistent editor.
    QWidget* make_choice_box(QWidget* parent, int r, int c);
    QWidget* make_cell_button(QWidget* parent, int r, int c);
    // A screen reader's press on a button cell presses its button.
    void offer_button_presses();
    // What a click on the button of column c in row does.
    void button_clicked(std::size_t row, int c);
    // Presses the button of cell (r, c) as a click does, for a screen reader.
    void press_cell_button(int r, int c);
    // Puts a button cell's label in the cell, which a screen reader reads.
    void show_button_text(int r, int c);
    // A choice cell whose text was set (by a screen reader): the box and
    // the row follow, or the text goes back when it names no choice.
    void choice_text_changed(QTableWidgetItem* item);
    // The text of choice cell (r, c), that of the item the row holds;
    // returns the item's index.
    int show_choice_text(int r, int c);

    // Writes the rows in view, and the rows just beyond, not written yet.
    void write_rows_in_view();
    // After a refill from `first` on: those rows are written again only
    // where a person sees them.
    void write_shown_from(int first);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The width of one cell showing text, as the view's delegate measures it.
    int cell_width(const QString& text) const;
    // The size hint's width of a box or button made only to be measured,
    // kept for as long as what it shows and the font stay the same.
    int probe_width(int c, const QString& key, const std::function<int()>& measure) const;
    // Keeps text as the widest a value cell of column c shows, if it is.
    void note_shown(int c, const QString& text);

    std::vector<Column> columns_;
    std::unique_ptr<RowList> rows_;
    std::string system_;
    bool rows_in_older_system_ = false;
    std::function<void()> snapshot_;
    std::function<void()> commit_;
    // Per column: the widest text its value cells were written with since
    // the last whole refill, and the last probe's key and width.
    std::vector<QString> widest_shown_;
    mutable std::vector<std::pair<QString, int>> probes_;
    // True while refresh fills the cells: edits reported meanwhile are its own.
    bool filling_ = false;
    int min_rows_;
    bool stretch_rows_;
    std::map<QString, QPushButton*> action_buttons_;
    QTableWidget* t_ = nullptr;
    // The columns of choice boxes and buttons, made per row as rows show.
    std::vector<int> widget_columns_;
    common::RowWidgets* row_widgets_ = nullptr;
    CellEditing* editing_ = nullptr;
    std::uint64_t rows_filled_ = 0;
    // Per row: whether its cells show its record as it was last given.
    std::vector<bool> written_;
    bool when_seen_ = false;
    // The rows a refill writes whether seen or not.
    int eager_rows() const { return when_seen_ ? EAGER_ROWS : std::numeric_limits<int>::max(); }
};

// The editor of a numeric cell: a NumericLineEdit with the column's limits
// that refuses a blank. Deriving from the table look's delegate keeps the
// numeric cells painted like the others. An exclusive lower limit is
// enforced only when the cell is committed.
class NumericCellDelegate : public common::TableCellDelegate {
    Q_OBJECT

public:
    NumericCellDelegate(const Column& column, QObject* parent = nullptr);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

private:
    std::optional<double> lo_;
    std::optional<double> hi_;
};

}  // namespace kelvara::ui::form_kit
