#include "ui/common/cell_actions.h"

#include <map>
#include <utility>

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QModelIndex>
#include <QPointer>
#include <QVariant>

namespace kelvara::ui::common {
namespace {

constexpr const char* CELL_ACTIONS_PROPERTY = "_kelvara_cell_actions";

// The actions of one view, owned by the view; the view forgets them as
// they go, before the view itself goes.
class CellActionList : public QObject {
public:
    using QObject::QObject;
    ~CellActionList() override {
        if (QObject* view = parent()) view->setProperty(CELL_ACTIONS_PROPERTY, QVariant());
    }
    CellActionList(const CellActionList&) = delete;
    CellActionList& operator=(const CellActionList&) = delete;
    std::vector<CellAction> actions;
    CellChoices choices;
};

CellActionList* actions_of(const QAbstractItemView* view) {
    if (view == nullptr) return nullptr;
    return static_cast<CellActionList*>(view->property(CELL_ACTIONS_PROPERTY).value<QObject*>());
}

// The model index of one of Qt's cells of view; invalid for a header cell
// or anything else that is no cell.
QModelIndex index_of_cell(const QAbstractItemView* view, QAccessibleInterface* cell) {
    if (view == nullptr || cell == nullptr || view->model() == nullptr) return {};
    QAccessibleTableCellInterface* place = cell->tableCellInterface();
    if (place == nullptr) return {};
    return view->model()->index(place->rowIndex(), place->columnIndex(), view->rootIndex());
}

// The view's own actions that the cell at index has now: none while the
// view is disabled, as a click or a key does nothing then.
std::vector<const CellAction*> offered_at(const QAbstractItemView* view, const QModelIndex& index) {
    std::vector<const CellAction*> out;
    const CellActionList* list = actions_of(view);
    if (list == nullptr || !index.isValid() || !view->isEnabled()) return out;
    for (const CellAction& action : list->actions)
        if (action.offered && action.run && action.offered(index)) out.push_back(&action);
    return out;
}

// The labels of the choices the cell at index offers now: none while the
// view is disabled.
QStringList choices_at(const QAbstractItemView* view, const QModelIndex& index) {
    const CellActionList* list = actions_of(view);
    if (list == nullptr || !index.isValid() || !view->isEnabled() || !list->choices.labels || !list->choices.choose)
        return {};
    return list->choices.labels(index);
}

QString choice_action(const QString& label) { return QString::fromLatin1(CHOOSE_PREFIX) + label; }

// One cell with actions of its own: everything else is asked of Qt's cell,
// which is known by its id, since Qt deletes its cells at a model change.
class ActionCell final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ActionCell(QAbstractItemView* view, QAccessible::Id qt_cell) : view_(view), qt_cell_(qt_cell) {}

    QAccessibleInterface* qt_cell() const { return QAccessible::accessibleInterface(qt_cell_); }

    bool isValid() const override {
        QAccessibleInterface* qt = qt_cell();
        return view_ != nullptr && qt != nullptr && qt->isValid();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return isValid() ? qt_cell()->window() : nullptr; }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
        return isValid() ? qt_cell()->relations(match) : QList<QPair<QAccessibleInterface*, QAccessible::Relation>>();
    }
    QAccessibleInterface* focusChild() const override { return isValid() ? qt_cell()->focusChild() : nullptr; }
    QAccessibleInterface* childAt(int x, int y) const override { return isValid() ? qt_cell()->childAt(x, y) : nullptr; }
    QAccessibleInterface* parent() const override { return isValid() ? qt_cell()->parent() : nullptr; }
    QAccessibleInterface* child(int index) const override { return isValid() ? qt_cell()->child(index) : nullptr; }
    int childCount() const override { return isValid() ? qt_cell()->childCount() : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return isValid() ? qt_cell()->indexOfChild(child) : -1;
    }
    QString text(QAccessible::Text t) const override { return isValid() ? qt_cell()->text(t) : QString(); }
    void setText(QAccessible::Text t, const QString& text) override {
        if (isValid()) qt_cell()->setText(t, text);
    }
    QRect rect() const override { return isValid() ? qt_cell()->rect() : QRect(); }
    QAccessible::Role role() const override { return isValid() ? qt_cell()->role() : QAccessible::NoRole; }
    QAccessible::State state() const override { return isValid() ? qt_cell()->state() : QAccessible::State(); }
    QColor foregroundColor() const override { return isValid() ? qt_cell()->foregroundColor() : QColor(); }
    QColor backgroundColor() const override { return isValid() ? qt_cell()->backgroundColor() : QColor(); }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        return isValid() ? qt_cell()->interface_cast(t) : nullptr;
    }

    // The view's own actions first, the first of them the default one; then
    // Qt's that they do not replace.
    QStringList actionNames() const override {
        QStringList names;
        if (!isValid()) return names;
        for (const CellAction* action : own()) names << action->name;
        for (const QString& label : choices_at(view_, index_of_cell(view_, qt_cell()))) names << choice_action(label);
        if (QAccessibleActionInterface* qt = qt_cell()->actionInterface()) {
            for (const QString& name : qt->actionNames())
                if (!names.contains(name)) names << name;
        }
        return names;
    }
    void doAction(const QString& name) override {
        if (!isValid()) return;
        const QModelIndex index = index_of_cell(view_, qt_cell());
        for (const CellAction* action : offered_at(view_, index)) {
            if (action->name == name) {
                action->run(index);
                return;
            }
        }
        for (const QString& label : choices_at(view_, index)) {
            if (choice_action(label) == name) {
                actions_of(view_)->choices.choose(index, label);
                return;
            }
        }
        if (QAccessibleActionInterface* qt = qt_cell()->actionInterface()) qt->doAction(name);
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        if (!isValid()) return {};
        for (const CellAction* action : own())
            if (action->name == name) return {};
        if (name.startsWith(QLatin1String(CHOOSE_PREFIX))) return {};
        QAccessibleActionInterface* qt = qt_cell()->actionInterface();
        return qt != nullptr ? qt->keyBindingsForAction(name) : QStringList();
    }

private:
    std::vector<const CellAction*> own() const { return offered_at(view_, index_of_cell(view_, qt_cell())); }

    QPointer<QAbstractItemView> view_;
    QAccessible::Id qt_cell_;
};

// The interface of a view with cell actions: Qt's own interface of the
// view does the work, under its own id; the cells it hands out are swapped
// for cells with their actions where the view has some for them.
class ActionView final : public QAccessibleInterface, public QAccessibleTableInterface {
public:
    ActionView(QAbstractItemView* view, QAccessible::Id qt_view) : view_(view), qt_view_(qt_view) {}
    ~ActionView() override {
        for (const auto& [qt_cell, own] : cells_) QAccessible::deleteAccessibleInterface(own);
        QAccessible::deleteAccessibleInterface(qt_view_);
    }
    ActionView(const ActionView&) = delete;
    ActionView& operator=(const ActionView&) = delete;

    bool isValid() const override {
        QAccessibleInterface* qt = qt_view();
        return view_ != nullptr && qt != nullptr && qt->isValid();
    }
    QObject* object() const override { return view_.data(); }
    QWindow* window() const override { return isValid() ? qt_view()->window() : nullptr; }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
        return isValid() ? qt_view()->relations(match) : QList<QPair<QAccessibleInterface*, QAccessible::Relation>>();
    }
    QAccessibleInterface* focusChild() const override { return isValid() ? with_actions(qt_view()->focusChild()) : nullptr; }
    QAccessibleInterface* childAt(int x, int y) const override {
        return isValid() ? with_actions(qt_view()->childAt(x, y)) : nullptr;
    }
    QAccessibleInterface* parent() const override { return isValid() ? qt_view()->parent() : nullptr; }
    QAccessibleInterface* child(int index) const override {
        return isValid() ? with_actions(qt_view()->child(index)) : nullptr;
    }
    int childCount() const override { return isValid() ? qt_view()->childCount() : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!isValid()) return -1;
        if (const auto* own = dynamic_cast<const ActionCell*>(child)) return qt_view()->indexOfChild(own->qt_cell());
        return qt_view()->indexOfChild(child);
    }
    QString text(QAccessible::Text t) const override { return isValid() ? qt_view()->text(t) : QString(); }
    void setText(QAccessible::Text t, const QString& text) override {
        if (isValid()) qt_view()->setText(t, text);
    }
    QRect rect() const override { return isValid() ? qt_view()->rect() : QRect(); }
    QAccessible::Role role() const override { return isValid() ? qt_view()->role() : QAccessible::NoRole; }
    QAccessible::State state() const override { return isValid() ? qt_view()->state() : QAccessible::State(); }
    QColor foregroundColor() const override { return isValid() ? qt_view()->foregroundColor() : QColor(); }
    QColor backgroundColor() const override { return isValid() ? qt_view()->backgroundColor() : QColor(); }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (!isValid()) return nullptr;
        if (t == QAccessible::TableInterface)
            return qt_table() != nullptr ? static_cast<QAccessibleTableInterface*>(this) : nullptr;
        return qt_view()->interface_cast(t);
    }

    QAccessibleInterface* caption() const override { return qt_table() ? qt_table()->caption() : nullptr; }
    QAccessibleInterface* summary() const override { return qt_table() ? qt_table()->summary() : nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        return qt_table() ? with_actions(qt_table()->cellAt(row, column)) : nullptr;
    }
    int selectedCellCount() const override { return qt_table() ? qt_table()->selectedCellCount() : 0; }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells;
        if (qt_table() == nullptr) return cells;
        for (QAccessibleInterface* cell : qt_table()->selectedCells()) cells << with_actions(cell);
        return cells;
    }
    QString columnDescription(int column) const override {
        return qt_table() ? qt_table()->columnDescription(column) : QString();
    }
    QString rowDescription(int row) const override { return qt_table() ? qt_table()->rowDescription(row) : QString(); }
    int selectedColumnCount() const override { return qt_table() ? qt_table()->selectedColumnCount() : 0; }
    int selectedRowCount() const override { return qt_table() ? qt_table()->selectedRowCount() : 0; }
    int columnCount() const override { return qt_table() ? qt_table()->columnCount() : 0; }
    int rowCount() const override { return qt_table() ? qt_table()->rowCount() : 0; }
    QList<int> selectedColumns() const override { return qt_table() ? qt_table()->selectedColumns() : QList<int>(); }
    QList<int> selectedRows() const override { return qt_table() ? qt_table()->selectedRows() : QList<int>(); }
    bool isColumnSelected(int column) const override { return qt_table() && qt_table()->isColumnSelected(column); }
    bool isRowSelected(int row) const override { return qt_table() && qt_table()->isRowSelected(row); }
    bool selectRow(int row) override { return qt_table() && qt_table()->selectRow(row); }
    bool selectColumn(int column) override { return qt_table() && qt_table()->selectColumn(column); }
    bool unselectRow(int row) override { return qt_table() && qt_table()->unselectRow(row); }
    bool unselectColumn(int column) override { return qt_table() && qt_table()->unselectColumn(column); }
    // Qt drops or renumbers its cells here; cells of ours whose Qt cell went
    // go with it, as Qt's own would.
    void modelChange(QAccessibleTableModelChangeEvent* event) override {
        if (qt_table() != nullptr) qt_table()->modelChange(event);
        for (auto it = cells_.begin(); it != cells_.end();) {
            if (QAccessible::accessibleInterface(it->first) == nullptr) {
                QAccessible::deleteAccessibleInterface(it->second);
                it = cells_.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    QAccessibleInterface* qt_view() const { return QAccessible::accessibleInterface(qt_view_); }
    QAccessibleTableInterface* qt_table() const {
        QAccessibleInterface* qt = qt_view();
        return qt != nullptr && view_ != nullptr ? qt->tableInterface() : nullptr;
    }

    // Qt's cell as it is, or, where the view has actions for it, the cell
    // of ours over it (one per Qt cell, kept while that lives).
    QAccessibleInterface* with_actions(QAccessibleInterface* cell) const {
        if (cell == nullptr) return cell;
        const QModelIndex index = index_of_cell(view_, cell);
        if (offered_at(view_, index).empty() && choices_at(view_, index).isEmpty()) return cell;
        const QAccessible::Id qt_cell = QAccessible::uniqueId(cell);
        if (const auto it = cells_.find(qt_cell); it != cells_.end()) {
            if (QAccessibleInterface* own = QAccessible::accessibleInterface(it->second)) return own;
            cells_.erase(it);
        }
        auto* own = new ActionCell(view_, qt_cell);
        cells_[qt_cell] = QAccessible::registerAccessibleInterface(own);
        return own;
    }

    QPointer<QAbstractItemView> view_;
    QAccessible::Id qt_view_;
    // Qt's cell id to the id of the cell of ours over it.
    mutable std::map<QAccessible::Id, QAccessible::Id> cells_;
};

// True while Qt's own interface of a view is made for the view's interface
// of ours: the factory leaves that asking to Qt.
bool asking_qt_for_view = false;

}  // namespace

namespace {

// The view's list of actions, made on first asking. An interface made for
// the view before it had actions goes: the next asking makes the one with
// them.
CellActionList* list_of(QAbstractItemView* view) {
    CellActionList* list = actions_of(view);
    if (list == nullptr) {
        list = new CellActionList(view);
        view->setProperty(CELL_ACTIONS_PROPERTY, QVariant::fromValue<QObject*>(list));
    }
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(view);
    if (made != nullptr && dynamic_cast<ActionView*>(made) == nullptr)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    return list;
}

}  // namespace

void set_cell_actions(QAbstractItemView* view, std::vector<CellAction> actions) {
    if (view == nullptr) return;
    list_of(view)->actions = std::move(actions);
}

void add_cell_actions(QAbstractItemView* view, std::vector<CellAction> actions) {
    if (view == nullptr) return;
    CellActionList* list = list_of(view);
    for (CellAction& action : actions) list->actions.push_back(std::move(action));
}

void set_cell_choices(QAbstractItemView* view, CellChoices choices) {
    if (view == nullptr) return;
    list_of(view)->choices = std::move(choices);
}

CellAction check_toggle_action() {
    CellAction action;
    action.name = QAccessibleActionInterface::toggleAction();
    action.offered = [](const QModelIndex& index) {
        const Qt::ItemFlags flags = index.flags();
        return flags.testFlag(Qt::ItemIsUserCheckable) && flags.testFlag(Qt::ItemIsEnabled) &&
               index.data(Qt::CheckStateRole).isValid();
    };
    // The turn the item delegate gives a check on Space or a click.
    action.run = [](const QModelIndex& index) {
        auto state = static_cast<Qt::CheckState>(index.data(Qt::CheckStateRole).toInt());
        if (index.flags().testFlag(Qt::ItemIsUserTristate))
            state = static_cast<Qt::CheckState>((state + 1) % 3);
        else
            state = state == Qt::Checked ? Qt::Unchecked : Qt::Checked;
        const_cast<QAbstractItemModel*>(index.model())->setData(index, state, Qt::CheckStateRole);
    };
    return action;
}

QAccessibleInterface* cell_action_view(QObject* object) {
    auto* view = qobject_cast<QAbstractItemView*>(object);
    if (asking_qt_for_view || actions_of(view) == nullptr) return nullptr;
    // Qt's interface is made and registered as Qt makes it; the view's entry
    // in the cache then names ours, and Qt's stays under its own id until
    // ours is deleted with the view.
    asking_qt_for_view = true;
    QAccessibleInterface* qt = QAccessible::queryAccessibleInterface(view);
    asking_qt_for_view = false;
    if (qt == nullptr) return nullptr;
    return new ActionView(view, QAccessible::uniqueId(qt));
}

}  // namespace kelvara::ui::common
