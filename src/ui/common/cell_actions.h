// The accessible actions of an item view's cells where Qt's own do less
// than a click or a key: Qt gives every cell one action, which selects it,
// so a screen reader or a test robot could never tick a checkable row of a
// list without selection, press the button drawn over a table cell, or
// choose the cell that is already current. A view given cell actions is
// announced through an interface that hands Qt's own the view's work and
// each cell's name, role, text, state and table place; only the actions of
// the cells that have some of their own are added ahead of Qt's. The
// window's one accessibility factory (ui/accessibility) makes it.
#pragma once

#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

class QAbstractItemView;
class QAccessibleInterface;
class QModelIndex;
class QObject;

namespace kelvara::ui::common {

// One action of a view's cells: its name (QAccessibleActionInterface's
// pressAction(), toggleAction(), ...), which cells have it and what it does
// to a cell.
struct CellAction {
    QString name;
    std::function<bool(const QModelIndex&)> offered;
    std::function<void(const QModelIndex&)> run;
};

// Gives view's cells these actions in place of those set before; a cell
// that has none of them keeps Qt's own interface.
void set_cell_actions(QAbstractItemView* view, std::vector<CellAction> actions);
// Adds actions after those the view's cells have already.
void add_cell_actions(QAbstractItemView* view, std::vector<CellAction> actions);

// The choices of the cells whose value is one of a list: each such cell
// offers one action per choice, named CHOOSE_PREFIX and the choice's
// label, which chooses it. labels gives a cell's choices, none for a cell
// without; choose makes the label the cell's choice.
inline constexpr const char* CHOOSE_PREFIX = "Choose ";
struct CellChoices {
    std::function<QStringList(const QModelIndex&)> labels;
    std::function<void(const QModelIndex&, const QString&)> choose;
};
void set_cell_choices(QAbstractItemView* view, CellChoices choices);

// The toggle of a checkable cell: its check flips as Space or a click on
// the box flips it, through the model, with the same signals.
CellAction check_toggle_action();

// The accessible interface of a view given cell actions; null for any
// other object. Only the accessibility factory asks.
QAccessibleInterface* cell_action_view(QObject* object);

}  // namespace kelvara::ui::common
