#include "ui/form_kit/cell_editing.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QChildEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>
#include <QTimer>

#include "ui/common/cell_actions.h"

namespace kelvara::ui::form_kit {
namespace {

constexpr const char* EDITING_PROPERTY = "_kelvara_cell_editing";
// On an open editor: true while typing replaces the value and the arrow
// keys leave the cell, false once the text is entered.
constexpr const char* REPLACING_PROPERTY = "_kelvara_cell_replacing";

Qt::KeyboardModifiers plain(const QKeyEvent* key) { return key->modifiers() & ~Qt::KeypadModifier; }

bool is_arrow(int key) { return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down; }

// Text that types into a cell: printable, and no shortcut.
bool types_text(const QKeyEvent* key) {
    if ((plain(key) & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) return false;
    const QString text = key->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

// A cell with a check box, which Space and Qt's Toggle tick.
bool has_check(const QModelIndex& index) {
    return index.flags().testFlag(Qt::ItemIsUserCheckable) && index.data(Qt::CheckStateRole).isValid();
}

// The widget a cell shows over itself: a choice box or a button.
bool is_cell_widget(const QObject* w) {
    return qobject_cast<const QComboBox*>(w) != nullptr || qobject_cast<const QAbstractButton*>(w) != nullptr;
}

}  // namespace

CellEditing::CellEditing(QTableView* view) : QObject(view), view_(view) {}

CellEditing* CellEditing::of(const QTableView* view) {
    if (view == nullptr) return nullptr;
    return qobject_cast<CellEditing*>(view->property(EDITING_PROPERTY).value<QObject*>());
}

CellEditing* CellEditing::install(QTableView* view) {
    if (view == nullptr) return nullptr;
    if (CellEditing* made = of(view)) return made;
    auto* editing = new CellEditing(view);
    view->setProperty(EDITING_PROPERTY, QVariant::fromValue<QObject*>(editing));
    // Tab leaves the table: the cells are reached by the arrow keys.
    view->setTabKeyNavigation(false);
    view->installEventFilter(editing);
    view->viewport()->installEventFilter(editing);
    for (QObject* child : view->viewport()->children())
        if (child->isWidgetType()) child->installEventFilter(editing);

    const QPointer<CellEditing> self(editing);
    // A check box cell keeps Qt's Toggle, which ticks it.
    const auto enabled = [self](const QModelIndex& index) {
        return self != nullptr && index.isValid() && index.flags().testFlag(Qt::ItemIsEnabled) && !has_check(index);
    };
    common::CellAction toggle;
    toggle.name = QAccessibleActionInterface::toggleAction();
    toggle.offered = enabled;
    toggle.run = [self](const QModelIndex& index) {
        if (self) self->make_current(index);
    };
    common::CellAction focus;
    focus.name = QAccessibleActionInterface::setFocusAction();
    focus.offered = enabled;
    focus.run = [self](const QModelIndex& index) {
        if (!self || !self->view_) return;
        self->view_->setFocus(Qt::OtherFocusReason);
        self->make_current(index);
    };
    common::add_cell_actions(view, {std::move(toggle), std::move(focus)});
    common::CellChoices choices;
    choices.labels = [self](const QModelIndex& index) { return self ? self->choices(index.column()) : QStringList(); };
    choices.choose = [self](const QModelIndex& index, const QString& label) {
        if (!self) return;
        self->make_current(index);
        self->choose(index, label);
    };
    common::set_cell_choices(view, std::move(choices));
    return editing;
}

void CellEditing::set_choices(int column, QStringList labels) {
    if (labels.isEmpty())
        choices_.erase(column);
    else
        choices_[column] = std::move(labels);
}

QStringList CellEditing::choices(int column) const {
    const auto it = choices_.find(column);
    return it != choices_.end() ? it->second : QStringList();
}

bool CellEditing::eventFilter(QObject* watched, QEvent* event) {
    // Only these events are looked at. Any other passes before the view is
    // touched: a view being destroyed still sends its children's last events
    // here, when it is no longer a table view.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::FocusIn:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::ChildAdded:
    case QEvent::ChildPolished:
        break;
    default:
        return false;
    }
    if (view_ == nullptr) return false;
    QWidget* viewport = view_->viewport();
    if (watched == view_.data()) {
        return event->type() == QEvent::KeyPress && view_key(static_cast<QKeyEvent*>(event));
    }
    if (watched == viewport) {
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child == nullptr || !child->isWidgetType()) return false;
            // Polished when first shown, after the view gave an editor its
            // delegate's filter: installed again, this filter comes first.
            child->installEventFilter(this);
            auto* widget = static_cast<QWidget*>(child);
            if (event->type() == QEvent::ChildPolished && is_cell_widget(widget) &&
                view_->isPersistentEditorOpen(view_->indexAt(widget->geometry().center())))
                widget->setFocusPolicy(Qt::NoFocus);
            return false;
        }
        if (event->type() == QEvent::MouseButtonDblClick) {
            const QModelIndex index = view_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (!editable(index) || view_->indexWidget(index) != nullptr) return false;
            make_current(index);
            enter_next_ = true;
            view_->edit(index);
            enter_next_ = false;
            // The view still takes the double click: it ends the wait for
            // one that a click on the current cell began.
            return false;
        }
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->parentWidget() != viewport) return false;
    if (is_cell_widget(widget)) {
        // A click on a cell's box or button makes its cell current, as a
        // click on any other cell does.
        if (event->type() == QEvent::MouseButtonPress) make_current(view_->indexAt(widget->geometry().center()));
        return false;
    }
    auto* editor = qobject_cast<QLineEdit*>(widget);
    if (editor == nullptr) return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        editor_entered(editor);
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A click into the text places the cursor there: the text is entered.
        editor->setProperty(REPLACING_PROPERTY, false);
        return false;
    case QEvent::KeyPress:
        return editor_key(editor, static_cast<QKeyEvent*>(event));
    default:
        return false;
    }
}

bool CellEditing::editable(const QModelIndex& index) const {
    return index.isValid() && view_->editTriggers() != QAbstractItemView::NoEditTriggers &&
           index.flags().testFlag(Qt::ItemIsEditable) && index.flags().testFlag(Qt::ItemIsEnabled);
}

void CellEditing::make_current(const QModelIndex& index) {
    if (view_ == nullptr || !index.isValid()) return;
    if (view_->currentIndex() != index) {
        view_->setCurrentIndex(index);
        return;
    }
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    if (view_->selectionBehavior() == QAbstractItemView::SelectRows) flags |= QItemSelectionModel::Rows;
    if (view_->selectionBehavior() == QAbstractItemView::SelectColumns) flags |= QItemSelectionModel::Columns;
    view_->selectionModel()->select(index, flags);
}

bool CellEditing::view_key(QKeyEvent* key) {
    const QModelIndex index = view_->currentIndex();
    if (!index.isValid()) {
        // Space in a table without a current cell starts at its first row,
        // as the arrow keys do.
        if (key->key() != Qt::Key_Space || plain(key) != Qt::NoModifier || view_->model() == nullptr) return false;
        make_current(view_->model()->index(0, 0, view_->rootIndex()));
        return view_->currentIndex().isValid();
    }
    QWidget* shown = view_->indexWidget(index);
    if (qobject_cast<QComboBox*>(shown) != nullptr) return choice_key(index, key);
    if (auto* button = qobject_cast<QAbstractButton*>(shown)) {
        if (key->key() != Qt::Key_Space || plain(key) != Qt::NoModifier) return false;
        if (button->isEnabled()) button->click();
        return true;
    }
    if (shown != nullptr) return false;
    if (key->key() == Qt::Key_Space && plain(key) == Qt::NoModifier && !has_check(index)) {
        // Space selects the row of the current cell, as over a list; it
        // never replaces a value by a blank.
        make_current(index);
        return true;
    }
    if (!editable(index)) return false;
    if (key->key() == Qt::Key_F2 && plain(key) == Qt::NoModifier) {
        enter_next_ = true;
        view_->edit(index);
        enter_next_ = false;
        return true;
    }
    if (!types_text(key)) return false;
    view_->edit(index);
    auto* editor = qobject_cast<QLineEdit*>(view_->indexWidget(index));
    if (editor == nullptr) return false;
    editor_entered(editor);
    editor->selectAll();
    QCoreApplication::sendEvent(editor, key);
    return true;
}

bool CellEditing::choice_key(const QModelIndex& index, QKeyEvent* key) {
    auto* box = qobject_cast<QComboBox*>(view_->indexWidget(index));
    if (box == nullptr || !box->isEnabled()) return false;
    const int k = key->key();
    const Qt::KeyboardModifiers mods = plain(key);
    const bool opens = ((k == Qt::Key_F2 || k == Qt::Key_F4 || k == Qt::Key_Space) && mods == Qt::NoModifier) ||
                       ((k == Qt::Key_Down || k == Qt::Key_Up) && mods == Qt::AltModifier);
    if (opens) {
        make_current(index);
        box->showPopup();
        return true;
    }
    if (!types_text(key)) return false;
    QStringList labels = choices(index.column());
    if (labels.isEmpty())
        for (int i = 0; i < box->count(); ++i) labels << box->itemText(i);
    const int at = typed_choice(labels, static_cast<int>(labels.indexOf(index.data().toString())), key->text());
    if (at >= 0) choose(index, labels[at]);
    return true;
}

int CellEditing::typed_choice(const QStringList& labels, int now, const QString& text) {
    const bool fresh = !typed_at_.isValid() || typed_at_.elapsed() > QApplication::keyboardInputInterval();
    typed_ = fresh ? text : typed_ + text;
    typed_at_.start();
    // One letter, or the same letter again and again, steps on through the
    // choices it begins; more letters narrow the choice from the shown one.
    const bool stepping = typed_.count(typed_.front()) == typed_.size();
    const QString wanted = stepping ? typed_.left(1) : typed_;
    const int n = static_cast<int>(labels.size());
    const int from = stepping ? now + 1 : now;
    for (int k = 0; k < n; ++k) {
        const int i = ((from + k) % n + n) % n;
        if (labels[i].startsWith(wanted, Qt::CaseInsensitive)) return i;
    }
    return -1;
}

void CellEditing::choose(const QModelIndex& index, const QString& label) {
    if (view_ == nullptr || view_->model() == nullptr || !index.isValid()) return;
    if (index.data().toString() == label) return;
    view_->model()->setData(index, label, Qt::EditRole);
}

void CellEditing::editor_entered(QLineEdit* editor) {
    if (editor->property(REPLACING_PROPERTY).isValid()) return;
    const bool replacing = !enter_next_;
    enter_next_ = false;
    editor->setProperty(REPLACING_PROPERTY, replacing);
    if (replacing) return;
    // The cursor goes to the end of the text, after the selection that
    // entering the editor makes on the next turn.
    editor->deselect();
    editor->end(false);
    QTimer::singleShot(0, editor, [guard = QPointer<QLineEdit>(editor)] {
        if (guard && !guard->property(REPLACING_PROPERTY).toBool() && !guard->isModified()) {
            guard->deselect();
            guard->end(false);
        }
    });
}

bool CellEditing::editor_key(QLineEdit* editor, QKeyEvent* key) {
    const int k = key->key();
    const Qt::KeyboardModifiers mods = plain(key);
    if ((k == Qt::Key_Tab && mods == Qt::NoModifier) || k == Qt::Key_Backtab ||
        (k == Qt::Key_Tab && mods == Qt::ShiftModifier)) {
        // Tab ends the edit and leaves the table, to the next control.
        commit_and_close(editor);
        QKeyEvent leave(QEvent::KeyPress, k, key->modifiers());
        QCoreApplication::sendEvent(view_, &leave);
        return true;
    }
    if (!editor->property(REPLACING_PROPERTY).toBool()) return false;
    if (k == Qt::Key_F2 && mods == Qt::NoModifier) {
        editor->setProperty(REPLACING_PROPERTY, false);
        editor->deselect();
        editor->end(false);
        return true;
    }
    if (k == Qt::Key_Space && mods == Qt::NoModifier && !editor->isModified()) {
        make_current(view_->currentIndex());
        return true;
    }
    if (!is_arrow(k) || mods != Qt::NoModifier) return false;
    commit_and_close(editor);
    QKeyEvent move(QEvent::KeyPress, k, key->modifiers());
    QCoreApplication::sendEvent(view_, &move);
    return true;
}

void CellEditing::commit_and_close(QLineEdit* editor) {
    QModelIndex index = view_->currentIndex();
    if (view_->indexWidget(index) != editor) index = view_->indexAt(editor->geometry().center());
    QAbstractItemDelegate* delegate = view_->itemDelegateForIndex(index);
    if (delegate == nullptr || view_->indexWidget(index) != editor) return;
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

}  // namespace kelvara::ui::form_kit
