#include "ui/runs/run_end_keys.h"

#include <algorithm>
#include <utility>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include "ui/runs/arriving_windows.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::runs {

namespace {

constexpr Qt::KeyboardModifiers COMMAND_KEYS = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// A text that takes Return as a new line, and Tab as a tab unless told
// to move the focus.
bool multi_line(const QWidget* widget, bool* tab_moves = nullptr) {
    bool moves = true;
    bool takes = false;
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) {
        takes = !plain->isReadOnly();
        moves = plain->tabChangesFocus();
    } else if (const auto* rich = qobject_cast<const QTextEdit*>(widget)) {
        takes = !rich->isReadOnly();
        moves = rich->tabChangesFocus();
    }
    if (tab_moves != nullptr) *tab_moves = moves;
    return takes && widget->isEnabled();
}

// The table whose cell widget edits, or none: a cell editor's Return and
// Tab are its table's.
QAbstractItemView* cell_editor_of(QWidget* widget) {
    for (QWidget* up = widget->parentWidget(); up != nullptr && !up->isWindow(); up = up->parentWidget()) {
        if (auto* table = qobject_cast<QAbstractItemView*>(up)) return table;
    }
    return nullptr;
}

bool is_button(const QWidget* widget) { return qobject_cast<const QAbstractButton*>(widget) != nullptr; }

// A spin box or an editable list whose value an arrow key steps.
bool steps_value(const QWidget* widget) {
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget)) return !spin->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->isEditable();
    return false;
}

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

// Leaving the field runs its own commit; the keyboard comes back to it.
void commit(QWidget* field) {
    const QPointer<QWidget> kept(field);
    const QPointer<QLineEdit> line(qobject_cast<QLineEdit*>(field));
    const int cursor = line ? line->cursorPosition() : 0;
    field->clearFocus();
    if (!kept || !kept->isVisible() || !kept->isEnabled()) return;
    kept->setFocus(Qt::OtherFocusReason);
    if (line) line->setCursorPosition(cursor);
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
// the dialog's own reject.
void escape(QWidget* window) {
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

}  // namespace

bool is_key_event(int type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
            return true;
        default:
            return false;
    }
}

RunEndKeys::Kind RunEndKeys::kind_of(const QWidget* widget, const QKeyEvent& key, bool keeps_typing) {
    if (keeps_typing) return Kind::typing;
    const bool plain = (key.modifiers() & COMMAND_KEYS) == Qt::NoModifier;
    bool tab_moves = true;
    switch (key.key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (!plain) return Kind::dropped;
            return multi_line(widget, &tab_moves) && !tab_moves ? Kind::typing : Kind::acting;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (multi_line(widget)) return Kind::typing;
            return plain ? Kind::acting : Kind::dropped;
        case Qt::Key_Escape:
            return plain ? Kind::acting : Kind::dropped;
        case Qt::Key_Space:
            if (is_button(widget) && !takes_text(widget)) return plain ? Kind::acting : Kind::dropped;
            break;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (steps_value(widget)) return plain ? Kind::acting : Kind::dropped;
            break;
        default:
            break;
    }
    return takes_text(widget) || multi_line(widget) ? Kind::typing : Kind::dropped;
}

RunEndKeys& RunEndKeys::instance() {
    static RunEndKeys* keys = new RunEndKeys;  // lives as long as the process
    return *keys;
}

void RunEndKeys::keep(QWidget* widget, const QKeyEvent& key) {
    kept_.push_back({widget, key.key(), key.key() == Qt::Key_Backtab || (key.modifiers() & Qt::ShiftModifier)});
}

void RunEndKeys::perform_soon() {
    if (pending()) QTimer::singleShot(0, this, [this] { perform(); });
}

void RunEndKeys::perform_now(const std::function<bool(const QWidget*)>& mine) {
    if (pending() && mine) perform(mine);
}

void RunEndKeys::perform(const std::function<bool(const QWidget*)>& mine) {
    // An action that opens a box (an invalid entry's warning) serves the
    // event loop: the actions behind it wait for it, in their order.
    if (performing_) {
        asked_again_ = true;
        return;
    }
    performing_ = true;
    while (!kept_.empty() && !background_run_active()) {
        if (mine && (kept_.front().widget == nullptr || !mine(kept_.front().widget))) break;
        const Kept next = kept_.front();
        kept_.pop_front();
        act(next);
    }
    performing_ = false;
    // Asked for meanwhile from the event loop: the rest are its.
    if (std::exchange(asked_again_, false)) perform_soon();
}

void RunEndKeys::act(const Kept& kept) {
    QWidget* at = kept.widget;
    // The window it was typed in has gone.
    if (at == nullptr || !at->isVisible() || !at->isEnabled()) return;
    QWidget* window = at->window();
    // The keys before it may have moved the focus in its window.
    QWidget* here = window->focusWidget();
    if (here == nullptr || !here->isVisible() || !here->isEnabled()) here = at;
    // A key for a button, typed before a window came up over it, presses
    // nothing the user did not see coming.
    if (ArrivingWindows::instance().stale_for(here)) return;
    switch (kept.key) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (QAbstractItemView* table = cell_editor_of(here)) {
                // The cell's edit is committed as the keyboard goes back
                // to its table.
                table->setFocus(Qt::TabFocusReason);
                return;
            }
            move_focus(here, !kept.backwards);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A push button that takes Return presses itself; at any other
            // button Return is the dialog's.
            if (auto* button = qobject_cast<QPushButton*>(here);
                button != nullptr && (button->autoDefault() || button->isDefault())) {
                button->click();
                return;
            }
            if (takes_text(here)) commit(here);
            if (cell_editor_of(here) != nullptr || qobject_cast<QDialog*>(window) == nullptr) return;
            if (QPushButton* ok = default_button(window)) ok->click();
            return;
        case Qt::Key_Escape:
            escape(window);
            return;
        case Qt::Key_Space:
            if (is_button(here)) static_cast<QAbstractButton*>(here)->click();
            return;
        default:
            if (steps_value(here)) step_value(here, kept.key);
            return;
    }
}

}  // namespace kelvara::ui::runs
