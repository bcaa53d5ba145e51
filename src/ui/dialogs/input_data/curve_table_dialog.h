// The pop-up table of one of the project's lists (tip and side resistance
// curves, load-test profiles, distributed-load segments, LRFD loads and
// combinations): the table kit's data table over the dialog's own copy of
// the list, a live chart of the second column against the first when both
// are numeric, and the whole table exchanged with the clipboard as
// tab-separated text (a paste is checked whole before it replaces
// anything).
//
// The dialog works on a copy and changes nothing else. It has only Close:
// however it is closed, the list it hands back holds every accepted edit,
// and its opener commits that list (one undo step) when edited() is true.
// A typed value a cell refuses is said on a line above Close, and closing
// over it asks first, since the row keeps its stored value.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QDialog>
#include <QString>
#include <QStringList>

#include "ui/dialogs/input_data/table_rows.h"
#include "ui/form_kit/refusal_line.h"
#include "ui/form_kit/table_columns.h"

class QLabel;
class QPushButton;
class QShowEvent;

namespace kelvara::ui::form_kit {
class DataTable;
}
namespace kelvara::drawing::plots {
class PlotWidget;
}

namespace kelvara::ui::dialogs::input_data {

class CurveTableDialog : public QDialog {
    Q_OBJECT

public:
    // title: window title and the label above the table; system: the
    // project's unit system, in which the table, chart and clipboard show
    // the stored numbers.
    CurveTableDialog(const QString& title, std::vector<form_kit::Column> columns, std::unique_ptr<TableRows> rows,
                     std::string system, QWidget* parent = nullptr);
    ~CurveTableDialog() override;

    // The list as edited so far.
    const TableRows& rows() const { return *rows_; }
    template <class Record>
    const std::vector<Record>& records() const {
        return records_of<Record>(*rows_);
    }
    // Whether an edit or a paste was accepted since the dialog opened (a
    // paste counts even when it brought the same rows).
    bool edited() const { return edited_; }

    form_kit::DataTable* table() const { return table_; }
    // Null for a table without chart.
    drawing::plots::PlotWidget* chart() const { return chart_; }
    QPushButton* paste_button() const { return paste_button_; }
    QPushButton* copy_button() const { return copy_button_; }
    // The line above Close that says which typed value was refused and
    // what the row keeps; hidden while no cell is refused.
    form_kit::RefusalLine* refusal_line() const { return refusal_line_; }

    // The buttons' actions: the clipboard's text replaces every row, or
    // the warning "Paste" says why nothing changed; the rows go to the
    // clipboard, or the warning "Copy" says why not.
    void paste_clipboard();
    void copy_clipboard();
    // Draws the chart anew from the rows.
    void refresh_chart();
    // What each refused cell says: its row and column, the refused text,
    // the rule and the value the row keeps; in table order.
    QStringList refused_cells() const;

    // Closed over a refused cell, the dialog first asks whether to close
    // keeping the stored values; No leaves it open on that cell.
    void done(int result) override;

signals:
    // After every accepted edit and every paste.
    void rows_edited();

protected:
    // Shown narrower than its rows of buttons need (the size rule's width
    // for a one-column list), it widens to that need: the style sheet lets
    // a button shrink below its text.
    // Also makes the chart tall enough for its vertical axis title.
    void showEvent(QShowEvent* ev) override;

private:
    void rows_changed();
    void update_refusal_line();
    void make_room_for_axis_title();

    std::vector<form_kit::Column> columns_;
    std::unique_ptr<TableRows> rows_;
    std::string system_;
    bool edited_ = false;
    form_kit::DataTable* table_ = nullptr;
    drawing::plots::PlotWidget* chart_ = nullptr;
    QPushButton* paste_button_ = nullptr;
    QPushButton* copy_button_ = nullptr;
    form_kit::RefusalLine* refusal_line_ = nullptr;
};

}  // namespace kelvara::ui::dialogs::input_data
