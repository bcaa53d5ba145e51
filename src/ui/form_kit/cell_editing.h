// The one way the editable tables of the window take keys and clicks, as a
// spreadsheet does. An editor opened by moving onto a cell, by a click on
// it or by typing replaces the value with what is typed, and the arrow
// keys commit it and move to the neighbouring cell; F2, a double click or a
// click into the editor's text enters the text, where the arrow keys move
// the cursor. Enter commits and keeps the cell current; Tab commits and
// leaves the table, which is one stop of the window's focus chain. Space
// on a cell that holds a value selects its row and types nothing.
//
// A choice cell (its choice box is the cell's widget) opens its list on
// F2, F4, Alt+Down or Space; typing a choice's first letters chooses it;
// in the open list the arrows move, Enter chooses and Escape cancels. A
// button cell is pressed by Space. The cells' widgets take no focus: the
// table keeps it, so the arrow keys go on through the cells. A screen
// reader's Toggle or SetFocus on a cell makes it the current cell, and a
// choice cell offers one action per choice.
#pragma once

#include <map>

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QKeyEvent;
class QLineEdit;
class QModelIndex;
class QTableView;

namespace kelvara::ui::form_kit {

class CellEditing : public QObject {
    Q_OBJECT

public:
    // Takes over view's editing keys, once; the filter is the view's child.
    static CellEditing* install(QTableView* view);
    // The one installed on view, or null.
    static CellEditing* of(const QTableView* view);

    // The labels of the choices of column's cells, in the order of the
    // column's list; choosing one sets the cell's text to it, which the
    // table's owner turns into the choice. An empty list: no choices.
    void set_choices(int column, QStringList labels);
    QStringList choices(int column) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CellEditing(QTableView* view);

    bool view_key(QKeyEvent* key);
    bool choice_key(const QModelIndex& index, QKeyEvent* key);
    bool editor_key(QLineEdit* editor, QKeyEvent* key);
    void editor_entered(QLineEdit* editor);
    // Commits the open editor of the current cell and closes it, as Enter does.
    void commit_and_close(QLineEdit* editor);
    void choose(const QModelIndex& index, const QString& label);
    // The choice whose label starts with what was typed lately, or -1.
    int typed_choice(const QStringList& labels, int now, const QString& text);
    bool editable(const QModelIndex& index) const;
    void make_current(const QModelIndex& index);

    QPointer<QTableView> view_;
    std::map<int, QStringList> choices_;
    // The next editor to open enters the text rather than replacing it.
    bool enter_next_ = false;
    QString typed_;
    QElapsedTimer typed_at_;
};

}  // namespace kelvara::ui::form_kit
