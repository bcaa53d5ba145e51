#include "ui/command_line/kept_typing.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <QWindow>

namespace kelvara::ui::command_line {

namespace {

// Windows that come and go with the pointer or a menu, not ones a person
// reads and closes.
bool is_passing(const QWidget* w) {
    const Qt::WindowType type = w->windowType();
    return type == Qt::ToolTip || type == Qt::Popup || type == Qt::SplashScreen;
}

}  // namespace

KeptTyping::KeptTyping(QLineEdit* line) : QObject(line), line_(line) {
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

KeptTyping::~KeptTyping() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool KeptTyping::for_the_line(const QKeyEvent& key) const {
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    switch (key.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Backspace:
            // Ends or mends the line; with the line empty it is the
            // window's own (Return closes a box that was read).
            return !line_->text().isEmpty();
        default:
            break;
    }
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

// A modal box blocks every other window, and the window system's keys
// for a blocked window are dropped before any filter sees them: those
// typed while the box came up would be lost. The line's window is made
// the box's own for as long as it is up, which a box does not block.
void KeptTyping::keep_line_open(QWidget* box) {
    QWindow* line_window = line_->window()->windowHandle();
    QWindow* box_window = box->windowHandle();
    if (line_window == nullptr || box_window == nullptr || opened_by_) return;
    opened_by_ = box;
    line_parent_ = line_window->transientParent();
    line_window->setTransientParent(box_window);
}

void KeptTyping::reopen_line() {
    opened_by_ = nullptr;
    if (QWindow* line_window = line_->window()->windowHandle()) line_window->setTransientParent(line_parent_);
    line_parent_ = nullptr;
}

bool KeptTyping::eventFilter(QObject* watched, QEvent* ev) {
    const QEvent::Type type = ev->type();
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    switch (type) {
        case QEvent::Show:
            if (typing_ && widget->isWindow() && widget != line_->window() && !is_passing(widget)) {
                raised_.insert(widget);
                if (widget->testAttribute(Qt::WA_ShowModal) || widget->windowModality() != Qt::NonModal)
                    keep_line_open(widget);
            }
            return false;
        case QEvent::Hide:
            raised_.remove(widget);
            if (widget == opened_by_) reopen_line();
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::NonClientAreaMouseButtonPress: {
            const QWidget* window = widget->window();
            raised_.remove(window);
            typing_ = window == line_->window();
            return false;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            break;
        default:
            return false;
    }
    auto* key = static_cast<QKeyEvent*>(ev);
    if (type == QEvent::ShortcutOverride) {
        // A key carried to the line fires no shortcut of the window it
        // was aimed at (its press, and so its letter, would never come).
        if (widget == line_ || !raised_.contains(widget->window()) || !for_the_line(*key)) return false;
        ev->accept();
        return true;
    }
    if (widget == line_) {
        if (type == QEvent::KeyPress) typing_ = true;
        return false;
    }
    const QWidget* window = widget->window();
    if (!raised_.contains(window)) {
        // Typing elsewhere; the key's own release is not a choice.
        if (type == QEvent::KeyPress && window != line_->window()) typing_ = false;
        return false;
    }
    if (type == QEvent::KeyRelease) {
        if (!carried_.contains(key->key())) return false;
        if (!key->isAutoRepeat()) carried_.remove(key->key());
    } else if (!for_the_line(*key)) {
        // The user turns to the window.
        raised_.remove(window);
        typing_ = false;
        return false;
    } else {
        carried_.insert(key->key());
    }
    QKeyEvent carried(type, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                      static_cast<ushort>(key->count()));
    QCoreApplication::sendEvent(line_, &carried);
    return true;
}

}  // namespace kelvara::ui::command_line
