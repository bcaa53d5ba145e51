#include "ui/runs/run_end_keys.h"

#include <utility>

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include "ui/runs/arriving_windows.h"
#include "ui/runs/background_worker.h"
#include "ui/runs/user_input.h"

namespace kelvara::ui::runs {

namespace {

using detail::cell_editor_of;
using detail::is_button;
using detail::steps_value;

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

}  // namespace

RunEndKeys::Kind RunEndKeys::kind_of(const QWidget* widget, const QKeyEvent& key, bool keeps_typing) {
    if (keeps_typing) return Kind::typing;
    const bool plain = (key.modifiers() & COMMAND_KEYS) == Qt::NoModifier;
    // A table cell's editor ends its edit itself, in its table.
    const bool in_cell = cell_editor_of(widget) != nullptr;
    bool tab_moves = true;
    switch (key.key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (!plain) return Kind::dropped;
            return multi_line(widget, &tab_moves) && !tab_moves ? Kind::typing : Kind::moving;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (multi_line(widget)) return Kind::typing;
            if (!plain) return Kind::dropped;
            return in_cell ? Kind::moving : Kind::acting;
        case Qt::Key_Escape:
            if (!plain) return Kind::dropped;
            return in_cell ? Kind::moving : Kind::acting;
        case Qt::Key_Space:
            if (is_button(widget) && !takes_text(widget)) return plain ? Kind::acting : Kind::dropped;
            break;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (steps_value(widget)) return plain ? Kind::moving : Kind::dropped;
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
    const Kind kind = kind_of(widget, key, false);
    if (kind == Kind::dropped) return;
    KeptKey kept{widget, key.key(), key.key() == Qt::Key_Backtab || key.modifiers().testFlag(Qt::ShiftModifier)};
    // Typing behind a key that acts: what it typed goes in after it.
    if (kind == Kind::typing) {
        kept.typing = true;
        kept.text = key.text();
    }
    kept_.push_back(std::move(kept));
    if (!filtering_) {
        filtering_ = true;
        qApp->installEventFilter(this);
    }
}

bool RunEndKeys::keeps_keys_of(const QWidget* widget) const {
    const QWidget* window = widget->window();
    for (const KeptKey& k : kept_)
        if (k.widget != nullptr && k.widget->window() == window) return true;
    return false;
}

bool RunEndKeys::eventFilter(QObject* watched, QEvent* ev) {
    const QEvent::Type type = ev->type();
    // Composed text goes where it was composed for.
    if (!is_key_event(type) || type == QEvent::InputMethod || !watched->isWidgetType() || !ev->spontaneous())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->property(KEEPS_TYPING_PROPERTY).toBool()) return false;
    // A key the window manager handed a waiting box is the field's.
    if (QWidget* field = ArrivingWindows::instance().field_for(widget->window())) widget = field;
    if (!keeps_keys_of(widget)) return false;
    if (type == QEvent::ShortcutOverride) {
        ev->accept();  // no shortcut fires among keys kept
        return true;
    }
    if (type == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*ev);
        ArrivingWindows::instance().note_typed_during_work(widget, key);
        keep(widget, key);
    }
    return true;
}

void RunEndKeys::tell_not_taken() {
    QApplication::beep();
    emit not_taken();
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
        const KeptKey next = kept_.front();
        kept_.pop_front();
        if (!carry_out(next)) tell_not_taken();
    }
    performing_ = false;
    if (kept_.empty() && filtering_) {
        filtering_ = false;
        qApp->removeEventFilter(this);
    }
    // Asked for meanwhile from the event loop: the rest are its.
    if (std::exchange(asked_again_, false)) perform_soon();
}

}  // namespace kelvara::ui::runs
