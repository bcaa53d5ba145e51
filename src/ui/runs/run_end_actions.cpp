#include "ui/runs/run_end_actions.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QWidget>

#include "ui/common/select_all.h"
#include "ui/runs/arriving_windows.h"

namespace kelvara::ui::runs {

namespace detail {

QAbstractItemView* cell_editor_of(const QWidget* widget) {
    for (QWidget* up = widget->parentWidget(); up != nullptr && !up->isWindow(); up = up->parentWidget()) {
        if (auto* table = qobject_cast<QAbstractItemView*>(up)) return table;
    }
    return nullptr;
}

bool is_button(const QWidget* widget) { return qobject_cast<const QAbstractButton*>(widget) != nullptr; }

bool steps_value(const QWidget* widget) {
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget)) return !spin->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->isEditable();
    return false;
}

}  // namespace detail

namespace {

using detail::cell_editor_of;
using detail::is_button;
using detail::steps_value;

void move_focus(QWidget* from, bool forward) {
    QWidget* window = from->window();
    for (QWidget* w = forward ? from->nextInFocusChain() : from->previousInFocusChain(); w != nullptr && w != from;
         w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (w->window() != window || !w->isVisibleTo(window) || !w->isEnabled() || w->focusProxy() != nullptr)
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus) continue;
        w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
    }
}

QPushButton* default_button(QWidget* window) {
    const QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
    const auto it = std::find_if(buttons.cbegin(), buttons.cend(), [window](const QPushButton* b) {
        return b->isDefault() && b->isVisibleTo(window) && b->isEnabled();
    });
    return it == buttons.cend() ? nullptr : *it;
}

// What Escape does in window: the message box's escape button, the
// dialog's rejecting button (a step pop-up's Cancel, which may refuse), or
// the dialog's own reject; in a table's cell editor, the cell's edit is
// dropped.
void escape(QWidget* here, QWidget* window) {
    if (QAbstractItemView* table = cell_editor_of(here)) {
        emit table->itemDelegate()->closeEditor(here, QAbstractItemDelegate::RevertModelCache);
        return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
        QAbstractButton* out = box->escapeButton();
        if (out == nullptr && box->buttons().size() == 1) out = box->buttons().front();
        if (out != nullptr) out->click();
        return;
    }
    auto* dialog = qobject_cast<QDialog*>(window);
    if (dialog == nullptr) return;
    for (QDialogButtonBox* row : dialog->findChildren<QDialogButtonBox*>()) {
        for (QAbstractButton* b : row->buttons()) {
            if (row->buttonRole(b) == QDialogButtonBox::RejectRole && b->isVisibleTo(dialog) && b->isEnabled()) {
                b->click();
                return;
            }
        }
    }
    dialog->reject();
}

void step_value(QWidget* widget, int key) {
    const int by = key == Qt::Key_Up ? 1 : key == Qt::Key_Down ? -1 : key == Qt::Key_PageUp ? 10 : -10;
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) {
        spin->stepBy(by);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // The list's arrows walk it one entry at a time, down the list on Down.
        const int next = std::clamp(combo->currentIndex() - (by > 0 ? 1 : -1), 0, combo->count() - 1);
        combo->setCurrentIndex(next);
    }
}

// The line a field types into: its own, a spin box's or an editable list's.
QLineEdit* line_of(QWidget* field) {
    if (auto* line = qobject_cast<QLineEdit*>(field)) return line;
    if (auto* combo = qobject_cast<QComboBox*>(field)) return combo->lineEdit();
    if (qobject_cast<QAbstractSpinBox*>(field) != nullptr) return field->findChild<QLineEdit*>();
    return nullptr;
}

// The text a key typed, or its edit (Backspace, Delete, the cursor's
// moves), done on line.
void type_into_line(QLineEdit& line, const KeptKey& kept) {
    switch (kept.key) {
        case Qt::Key_Backspace:
            line.backspace();
            return;
        case Qt::Key_Delete:
            line.del();
            return;
        case Qt::Key_Left:
            line.cursorBackward(false);
            return;
        case Qt::Key_Right:
            line.cursorForward(false);
            return;
        case Qt::Key_Home:
            line.home(false);
            return;
        case Qt::Key_End:
            line.end(false);
            return;
        default:
            if (!kept.text.isEmpty()) line.insert(kept.text);
            return;
    }
}

void type_into_text(QTextCursor cursor, const KeptKey& kept) {
    if (kept.key == Qt::Key_Backspace)
        cursor.deletePreviousChar();
    else if (kept.key == Qt::Key_Delete)
        cursor.deleteChar();
    else if (!kept.text.isEmpty())
        cursor.insertText(kept.text);
}

// The typing kept behind a key that acted, done at field; false when field
// takes no text.
bool type_into(QWidget* field, const KeptKey& kept) {
    if (auto* view = qobject_cast<QAbstractItemView*>(field); view != nullptr && edits_by_typing(*view)) {
        // The cell's editor opens, as the key would have opened it.
        view->edit(view->currentIndex());
        field = view->window()->focusWidget();
        if (field == nullptr || field == view) return false;
    }
    if (!takes_text(field)) return false;
    if (QLineEdit* line = line_of(field)) {
        type_into_line(*line, kept);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) {
        QTextCursor cursor = plain->textCursor();
        type_into_text(cursor, kept);
        plain->setTextCursor(cursor);
    } else if (auto* rich = qobject_cast<QTextEdit*>(field)) {
        QTextCursor cursor = rich->textCursor();
        type_into_text(cursor, kept);
        rich->setTextCursor(cursor);
    } else {
        return false;
    }
    return true;
}

// Return at here, in window.
void press_return(QWidget* here, QWidget* window) {
    // A push button that takes Return presses itself; at any other button
    // Return is the dialog's.
    if (auto* button = qobject_cast<QPushButton*>(here); button != nullptr && (button->autoDefault() || button->isDefault())) {
        button->click();
        return;
    }
    if (takes_text(here)) common::commit_in_place(here);
    if (cell_editor_of(here) != nullptr || qobject_cast<QDialog*>(window) == nullptr) return;
    if (QPushButton* ok = default_button(window)) ok->click();
}

}  // namespace

bool carry_out(const KeptKey& kept) {
    QWidget* at = kept.widget;
    // The window it was typed in has gone.
    if (at == nullptr || !at->isVisible() || !at->isEnabled()) return !kept.typing;
    QWidget* window = at->window();
    // The keys before it may have moved the focus in its window.
    QWidget* here = window->focusWidget();
    if (here == nullptr || !here->isVisible() || !here->isEnabled()) here = at;
    if (kept.typing) return type_into(here, kept);
    // A key for a button, typed before a window came up over it, presses
    // nothing the user did not see coming.
    if (ArrivingWindows::instance().stale_for(here)) return true;
    switch (kept.key) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (QAbstractItemView* table = cell_editor_of(here)) {
                // The cell's edit is committed as the keyboard goes back
                // to its table.
                table->setFocus(Qt::TabFocusReason);
                return true;
            }
            move_focus(here, !kept.backwards);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            press_return(here, window);
            return true;
        case Qt::Key_Escape:
            escape(here, window);
            return true;
        case Qt::Key_Space:
            if (is_button(here)) static_cast<QAbstractButton*>(here)->click();
            return true;
        default:
            if (steps_value(here)) step_value(here, kept.key);
            return true;
    }
}

}  // namespace kelvara::ui::runs
