#include "ui/window_keeper/activation_keeper.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace kelvara::ui::window_keeper {

namespace {

// How long after a dialog closed, and how often, the window given the
// activation back asks for it again when the window manager hands it on
// elsewhere.
constexpr int RETURN_MS = 2000;
constexpr int MAX_RETURN_ASKS = 2;
// How long after a dialog closed the window given the activation back, once
// it has had it, still takes it back from the manager's handover.
constexpr int HANDOVER_MS = 800;

// A window of the program a person works in: a top-level window that the
// window manager activates, not a menu, a tooltip or a list popping up.
bool takes_activation(const QWidget& w) {
    if (!w.isWindow()) return false;
    const Qt::WindowType type = w.windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop &&
           !w.testAttribute(Qt::WA_ShowWithoutActivating);
}

// The window the platform has given the keyboard to, once no popup holds
// Qt in its popup mode, made Qt's active window if Qt took no note of it.
void reclaim_focus_window() {
    if (QApplication::activePopupWidget() != nullptr) return;
    const QWindow* focus = QGuiApplication::focusWindow();
    if (focus == nullptr) return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->windowHandle() == focus) {
            reclaim_activation(*w);
            return;
        }
    }
}

}  // namespace

ActivationKeeper::ActivationKeeper(QObject* parent) : QObject(parent) {
    // A handover that came while a popup was open (a file dialog's list of
    // completions, closed with the dialog) is ignored by Qt; on a busy
    // machine it comes later than any one turn of the loop, so it is taken
    // up whenever the platform's focus moves and whenever a popup closes.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [] { reclaim_focus_window(); },
            Qt::QueuedConnection);
}

void reclaim_activation(QWidget& window) {
    if (!window.isVisible() || !window.isWindow()) return;
    const QWidget* active = QApplication::activeWindow();
    if (active != nullptr && active->isVisible()) return;
    if (QGuiApplication::focusWindow() == nullptr || QGuiApplication::focusWindow() != window.windowHandle()) return;
    QApplication::setActiveWindow(&window);
}

void ActivationKeeper::to_front(QWidget& window) {
    drop(window);
    fronts_.emplace_back(&window);
}

void ActivationKeeper::drop(const QWidget& window) {
    std::erase_if(fronts_, [&window](const QPointer<QWidget>& w) { return w == nullptr || w == &window; });
}

QWidget* ActivationKeeper::frontmost() const {
    for (auto it = fronts_.rbegin(); it != fronts_.rend(); ++it) {
        if (*it != nullptr && (*it)->isVisible()) return *it;
    }
    return nullptr;
}

bool ActivationKeeper::eventFilter(QObject* obj, QEvent* ev) {
    const QEvent::Type type = ev->type();
    const bool input = type == QEvent::KeyPress || type == QEvent::MouseButtonPress;
    if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::WindowActivate && !input) return false;
    if (!obj->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(obj);
    if (type == QEvent::Hide && widget->isWindow() && widget->windowType() == Qt::Popup) {
        // Still Qt's active popup while it hides.
        QTimer::singleShot(0, this, [] { reclaim_focus_window(); });
    }
    if (input) {
        // The person works in a window: which window is active is theirs
        // from now on.
        returning_ = nullptr;
        return false;
    }
    // Activation comes from the platform; a spontaneous showing or hiding
    // is the desktop's (a window restored from the task bar), not a window
    // opened or closed.
    if (type != QEvent::WindowActivate && ev->spontaneous()) return false;
    if (type == QEvent::WindowActivate && widget->isWindow() && returning_ != nullptr && asked_back(*widget)) {
        return false;
    }
    if (takes_activation(*widget)) {
        // A window shown comes to the front before the window manager,
        // in its own time, activates it.
        if (type == QEvent::Hide) {
            drop(*widget);
        } else if (type == QEvent::WindowActivate || qobject_cast<QDialog*>(widget) == nullptr) {
            to_front(*widget);
        }
    }
    auto* dialog = qobject_cast<QDialog*>(obj);
    if (dialog == nullptr || !dialog->isWindow()) return false;
    if (type == QEvent::Show) {
        shown(*dialog);
    } else if (type == QEvent::Hide) {
        hidden(*dialog);
    }
    return false;
}

bool ActivationKeeper::asked_back(const QWidget& window) {
    if (&window == returning_) {
        returned_ = true;
        return false;
    }
    // The window manager hands the activation of a closed dialog to its
    // parent window in its own time, on a busy desktop after the window
    // the activation was given back to took it: that window asks again.
    // Once it has been active, only a handover that follows soon is the
    // manager's: a later activation is the program's or the person's own.
    const qint64 limit = returned_ ? HANDOVER_MS : RETURN_MS;
    if (returning_shows_ == shows_ && returning_->isVisible() && returning_asks_ < MAX_RETURN_ASKS &&
        returning_since_.elapsed() < limit) {
        ++returning_asks_;
        QTimer::singleShot(0, returning_, [w = returning_] {
            if (w != nullptr && QApplication::activeWindow() != w) w->activateWindow();
        });
        return true;
    }
    returning_ = nullptr;
    return false;
}

void ActivationKeeper::shown(QDialog& dialog) {
    ++shows_;
    // The control that has the focus as the dialog comes up opened it (a
    // button, a menu's window, a shortcut's field), unless the program
    // brought another window to the front meanwhile, whose activation has
    // not come yet (the Results pop-up a run opens before its message):
    // that window's own focus then.
    QWidget* opener = QApplication::focusWidget();
    QWidget* front = frontmost();
    if (front != nullptr && front != &dialog && (opener == nullptr || opener->window() != front)) {
        opener = front->focusWidget() != nullptr ? front->focusWidget() : front;
    }
    if (opener == nullptr || dialog.isAncestorOf(opener)) {
        opener = QApplication::activeWindow();
        if (opener == &dialog) opener = nullptr;
    }
    opened_.shown({&dialog, opener});
    if (takes_activation(dialog)) to_front(dialog);
}

void ActivationKeeper::hidden(QDialog& dialog) {
    const Opener* opened = opened_.find(dialog);
    QPointer<QWidget> opener = opened != nullptr ? opened->opener : QPointer<QWidget>();
    opened_.forget(dialog);
    // The window that was in front before the dialog: where the person was
    // working, or what the program brought up while the dialog was open
    // (the Results pop-up of a run typed in the Command Line). The window
    // manager would hand the activation to the dialog's parent window.
    QPointer<QWidget> back = frontmost();
    if (back == nullptr && opener != nullptr) back = opener->window();
    if (back == nullptr || back == &dialog) return;
    if (opener != nullptr && opener->window() != back) opener = nullptr;
    // After the platform and the window manager have handed the activation
    // on, unless another dialog came up meanwhile, which then keeps it.
    QTimer::singleShot(0, back, [this, back, opener, shows = shows_] {
        if (back == nullptr || shows != shows_ || !back->isVisible()) return;
        // Watched for a while even when it is active already: the manager's
        // own handover to the dialog's parent window can come after it.
        returning_ = back;
        returning_since_.start();
        returning_shows_ = shows_;
        returning_asks_ = 0;
        returned_ = QApplication::activeWindow() == back;
        if (!returned_) back->activateWindow();
        // The window's own focus stays where it is: a field the dialog's
        // caller put the focus on, or else the opener.
        QWidget* kept = back->focusWidget();
        if (kept == nullptr || !kept->isVisible() || !kept->isEnabled()) kept = opener;
        if (kept != nullptr && kept->isVisible() && QApplication::focusWidget() != kept) {
            kept->setFocus(Qt::OtherFocusReason);
        }
    });
}

}  // namespace kelvara::ui::window_keeper
