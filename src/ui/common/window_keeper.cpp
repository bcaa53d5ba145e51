#include "ui/common/window_keeper.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "ui/common/content_scroll.h"

namespace kelvara::ui::common {

namespace {

// A title bar's worth, for a desktop whose manager has framed no window yet.
constexpr QMargins UNKNOWN_FRAME{4, 30, 4, 4};
// How long the window manager must have left an opening dialog where it is
// before the dialog counts as placed, in milliseconds.
constexpr int OPENING_QUIET_MS = 1500;
// How often, in one showing, a dialog is brought back onto the screen after
// its opening: a manager that keeps putting it where it was is left to it
// rather than fought.
constexpr int MAX_LATE_FIXES = 2;
// How long after a dialog closed, and how often, the window given the
// activation back asks for it again when the window manager hands it on
// elsewhere.
constexpr int RETURN_MS = 2000;
constexpr int MAX_RETURN_ASKS = 2;
// How long after a dialog closed the window given the activation back, once
// it has had it, still takes it back from the manager's handover.
constexpr int HANDOVER_MS = 800;
// Marks a window whose content has been put in a scroll area.
constexpr const char* SCROLLED_PROPERTY = "_kelvara_scrolled";

int clamp_low_first(int value, int low, int high) { return std::max(low, std::min(value, high)); }

bool has_manager_frames() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

QMargins own_frame(const QWidget& w) {
    const QWindow* handle = w.windowHandle();
    return handle != nullptr ? handle->frameMargins() : QMargins();
}

// The frame the window manager last put round a dialog: the best guess for
// the next, which it frames alike (a maximised main window has none at its
// sides).
QMargins& last_dialog_frame() {
    static QMargins margins;
    return margins;
}

QRect free_area(const QWidget& window) {
    const QScreen* screen = QGuiApplication::screenAt(window.geometry().center());
    if (screen == nullptr) screen = window.screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

// Puts the content of window, all but a button box at its foot (which stays
// in reach), in a scroll area, so that the window can be smaller than its
// content's least size.
void scroll_content(QWidget& window) {
    // A window that made its scroll area with its content only lets it
    // shrink: nothing moves.
    if (auto* ready = window.findChild<ContentScroll*>(QString(), Qt::FindDirectChildrenOnly)) {
        ready->let_shrink();
        return;
    }
    QLayout* top = window.layout();
    if (top == nullptr || window.property(SCROLLED_PROPERTY).toBool()) return;
    window.setProperty(SCROLLED_PROPERTY, true);
    // Moving the controls into the area takes the focus off them.
    const QPointer<QWidget> focus = window.focusWidget();
    const QMargins margins = top->contentsMargins();
    QWidget* buttons = nullptr;
    if (auto* box = qobject_cast<QBoxLayout*>(top); box != nullptr && box->count() > 0) {
        QWidget* last = box->itemAt(box->count() - 1)->widget();
        if (qobject_cast<QDialogButtonBox*>(last) != nullptr) {
            buttons = last;
            box->removeWidget(buttons);
        }
    }
    auto* inner = new QWidget;
    // Takes the layout, and the widgets in it, off the window.
    inner->setLayout(top);
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(inner);
    // The controls inside take the focus, each scrolled into sight as it
    // does; the area round them is no stop of its own.
    area->setFocusPolicy(Qt::NoFocus);
    auto* outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, buttons != nullptr ? margins.bottom() : 0);
    outer->setSpacing(0);
    outer->addWidget(area, 1);
    if (buttons != nullptr) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(margins.left(), margins.bottom(), margins.right(), 0);
        row->addWidget(buttons);
        outer->addLayout(row);
    }
    // The area and what it holds show on a later turn of the event loop,
    // and the focus goes back once they do.
    if (focus != nullptr && focus != &window) {
        QTimer::singleShot(0, focus, [focus] {
            if (focus->isVisible()) focus->setFocus(Qt::OtherFocusReason);
        });
    }
}

// A window of the program a person works in: a top-level window that the
// window manager activates, not a menu, a tooltip or a list popping up.
bool takes_activation(const QWidget& w) {
    if (!w.isWindow()) return false;
    const Qt::WindowType type = w.windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop &&
           !w.testAttribute(Qt::WA_ShowWithoutActivating);
}

class WindowKeeper final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    struct Opened {
        QPointer<QDialog> dialog;
        QPointer<QWidget> opener;
        // While the window opens, each placement the window manager
        // reports is checked (the frame on the free area, by the manager's
        // own margins); the opening ends once it has been framed and left
        // where it is for a while, or the person works in it.
        bool opening = true;
        std::uint64_t placements = 0;
        int late_fixes = 0;
    };
    void shown(QDialog& dialog);
    void hidden(QDialog& dialog);
    // A placement of an opening dialog: fitted again when framed, and the
    // end of the opening put off.
    void check_placement(QDialog& dialog, Opened& opened);
    // A placement the manager reports after the opening ended.
    void late_placement(QDialog& dialog, Opened& opened);
    Opened* find(const QDialog& dialog);
    // The opened dialog widget lies in.
    Opened* find_window(const QWidget& widget);
    // Keeps the order in which the program's windows came to the front.
    void to_front(QWidget& window);
    void drop(const QWidget& window);
    // The window most recently brought to the front that is still on show.
    QWidget* frontmost() const;

    std::vector<Opened> opened_;
    // Oldest first: each window activated or shown, as it came to the
    // front, whether or not the window manager has yet said so.
    std::vector<QPointer<QWidget>> fronts_;
    std::uint64_t shows_ = 0;
    // The window the activation is being given back to after a dialog
    // closed, since when, at which showing, and how often it was asked
    // for again.
    QPointer<QWidget> returning_;
    QElapsedTimer returning_since_;
    std::uint64_t returning_shows_ = 0;
    int returning_asks_ = 0;
    // Whether it has been active since the dialog closed.
    bool returned_ = false;
};

WindowKeeper::Opened* WindowKeeper::find(const QDialog& dialog) {
    for (Opened& o : opened_) {
        if (o.dialog == &dialog) return &o;
    }
    return nullptr;
}

void WindowKeeper::to_front(QWidget& window) {
    drop(window);
    fronts_.emplace_back(&window);
}

void WindowKeeper::drop(const QWidget& window) {
    std::erase_if(fronts_, [&window](const QPointer<QWidget>& w) { return w == nullptr || w == &window; });
}

QWidget* WindowKeeper::frontmost() const {
    for (auto it = fronts_.rbegin(); it != fronts_.rend(); ++it) {
        if (*it != nullptr && (*it)->isVisible()) return *it;
    }
    return nullptr;
}

bool WindowKeeper::eventFilter(QObject* obj, QEvent* ev) {
    const QEvent::Type type = ev->type();
    const bool placed = type == QEvent::Move || type == QEvent::Resize;
    const bool input = type == QEvent::KeyPress || type == QEvent::MouseButtonPress;
    if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::WindowActivate && !placed && !input) return false;
    if (!obj->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(obj);
    if (input) {
        // The person works in the window: where it is is theirs from now
        // on, and so is which window is active.
        returning_ = nullptr;
        if (!opened_.empty()) {
            if (Opened* o = find_window(*widget)) o->opening = false;
        }
        return false;
    }
    // Activation comes from the platform; a spontaneous showing or hiding
    // is the desktop's (a window restored from the task bar), not a window
    // opened or closed. A spontaneous move or resize is the window manager
    // placing the window, framed by then.
    const bool ours = type == QEvent::WindowActivate || !ev->spontaneous();
    if (type == QEvent::WindowActivate && widget->isWindow() && returning_ != nullptr && widget == returning_) {
        returned_ = true;
    } else if (type == QEvent::WindowActivate && widget->isWindow() && returning_ != nullptr) {
        // The window manager hands the activation of a closed dialog to its
        // parent window in its own time, on a busy desktop after the window
        // the activation was given back to took it: that window asks again.
        // Once it has been active, only a handover that follows soon is
        // the manager's: a later activation is the program's or the
        // person's own.
        const qint64 limit = returned_ ? HANDOVER_MS : RETURN_MS;
        if (returning_shows_ == shows_ && returning_->isVisible() && returning_asks_ < MAX_RETURN_ASKS &&
            returning_since_.elapsed() < limit) {
            ++returning_asks_;
            QTimer::singleShot(0, returning_, [w = returning_] {
                if (w != nullptr && QApplication::activeWindow() != w) w->activateWindow();
            });
            return false;
        }
        returning_ = nullptr;
    }
    if (ours && !placed && takes_activation(*widget)) {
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
    if (!ours && !placed) return false;
    if (type == QEvent::Show) {
        shown(*dialog);
    } else if (type == QEvent::Hide) {
        hidden(*dialog);
    } else if (Opened* o = find(*dialog); o != nullptr) {
        // The program's own moves are not the window manager's placement.
        if (placed && !ev->spontaneous()) return false;
        if (o->opening) {
            check_placement(*dialog, *o);
        } else if (placed) {
            late_placement(*dialog, *o);
        }
    }
    return false;
}

WindowKeeper::Opened* WindowKeeper::find_window(const QWidget& widget) {
    const auto* dialog = qobject_cast<const QDialog*>(widget.window());
    return dialog != nullptr ? find(*dialog) : nullptr;
}

void WindowKeeper::check_placement(QDialog& dialog, Opened& opened) {
    // The manager frames and places a window in its own time, and on a busy
    // machine after the program has placed, sized and grown it: a request
    // of the program's made with a place the manager had not yet reported
    // can land after the manager's placement and put the title bar above
    // the screen. So every placement it reports while the window opens is
    // checked, not just the first framed one.
    const QMargins own = own_frame(dialog);
    const std::uint64_t placement = ++opened.placements;
    if (!own.isNull()) {
        last_dialog_frame() = own;
        keep_on_screen(dialog);
    }
    // Once the manager has said nothing more for a while, one last look, by
    // then at the place it really gave; a window not framed yet is looked
    // at again later.
    QTimer::singleShot(OPENING_QUIET_MS, &dialog, [this, d = QPointer<QDialog>(&dialog), placement] {
        Opened* o = d != nullptr ? find(*d) : nullptr;
        if (o == nullptr || !o->opening || o->placements != placement || !d->isVisible()) return;
        if (own_frame(*d).isNull()) {
            check_placement(*d, *o);
            return;
        }
        keep_on_screen(*d);
        o->opening = false;
    });
}

void WindowKeeper::late_placement(QDialog& dialog, Opened& opened) {
    // On a busy machine the manager can answer a request of the program's
    // seconds late, after the opening has ended (a resize, too, carries the
    // place Qt knew of when it was made), and put the title bar above the
    // screen. A person drags a window by its title bar, which stays under
    // the pointer on the screen: a frame whose top is above the free area, or
    // that lies wholly off it, is the manager's doing, and the person could
    // not take hold of it again. Any other place, partly past a side
    // included, is left where it is: the person may have put it there.
    const QRect area = free_area(dialog);
    if (area.isEmpty() || opened.late_fixes >= MAX_LATE_FIXES) return;
    const QRect frame = dialog.geometry().marginsAdded(expected_frame_margins(dialog));
    if (frame.top() >= area.top() && frame.intersects(area)) return;
    ++opened.late_fixes;
    keep_on_screen(dialog);
}

void WindowKeeper::shown(QDialog& dialog) {
    ++shows_;
    std::erase_if(opened_, [&dialog](const Opened& o) { return o.dialog == nullptr || o.dialog == &dialog; });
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
    opened_.push_back({&dialog, opener});
    if (takes_activation(dialog)) to_front(dialog);
    keep_on_screen(dialog);
    check_placement(dialog, opened_.back());
}

void WindowKeeper::hidden(QDialog& dialog) {
    QPointer<QWidget> opener;
    if (Opened* o = find(dialog)) opener = o->opener;
    std::erase_if(opened_, [&dialog](const Opened& o) { return o.dialog == nullptr || o.dialog == &dialog; });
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

}  // namespace

QRect fit_on_screen(QSize wanted, QPoint frame_top_left, const QRect& available, const QMargins& frame) {
    const int across = frame.left() + frame.right();
    const int down = frame.top() + frame.bottom();
    const QSize size(std::max(1, std::min(wanted.width(), available.width() - across)),
                     std::max(1, std::min(wanted.height(), available.height() - down)));
    const int x = clamp_low_first(frame_top_left.x(), available.left(),
                                  available.left() + available.width() - size.width() - across);
    const int y = clamp_low_first(frame_top_left.y(), available.top(),
                                  available.top() + available.height() - size.height() - down);
    return {QPoint(x + frame.left(), y + frame.top()), size};
}

QMargins expected_frame_margins(const QWidget& window) {
    if (const QMargins own = own_frame(window); !own.isNull()) return own;
    if (!has_manager_frames()) return {};
    if (!last_dialog_frame().isNull()) return last_dialog_frame();
    QMargins seen = UNKNOWN_FRAME;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w == &window || !w->isVisible()) continue;
        const QMargins m = own_frame(*w);
        seen = QMargins(std::max(seen.left(), m.left()), std::max(seen.top(), m.top()),
                        std::max(seen.right(), m.right()), std::max(seen.bottom(), m.bottom()));
    }
    return seen;
}

void keep_on_screen(QWidget& window) {
    const QRect available = free_area(window);
    if (available.isEmpty()) return;
    const QMargins frame = expected_frame_margins(window);
    const QRect now = window.geometry();
    const QRect fitted =
        fit_on_screen(now.size(), now.topLeft() - QPoint(frame.left(), frame.top()), available, frame);
    if (fitted == now) return;
    const QSize least = window.minimumSize();
    if (least.width() > fitted.width() || least.height() > fitted.height()) {
        const QLayout* layout = window.layout();
        if (layout != nullptr) {
            const QSize content = layout->totalMinimumSize();
            if (content.width() > fitted.width() || content.height() > fitted.height()) scroll_content(window);
        }
        window.setMinimumSize(least.boundedTo(fitted.size()));
    }
    window.resize(fitted.size());
    // The frame Qt knows of, which is what move reckons with, not the one
    // guessed here: a window shown again has none until the manager frames
    // it anew, and placing it by the guess would put its client area where
    // its frame was meant to go, the title bar above the screen.
    const QMargins known(now.left() - window.frameGeometry().left(), now.top() - window.frameGeometry().top(), 0, 0);
    window.move(move_target(fitted.topLeft(), known, frame, window.testAttribute(Qt::WA_WState_Created)));
}

QPoint move_target(QPoint client_top_left, const QMargins& known, const QMargins& expected, bool created) {
    const QMargins& frame = created ? known : expected;
    return client_top_left - QPoint(frame.left(), frame.top());
}

QObject* install_window_keeper(QObject* app) {
    static QPointer<QObject> keeper;
    if (keeper != nullptr && keeper->parent() == app) return keeper;
    keeper = new WindowKeeper(app);
    app->installEventFilter(keeper);
    return keeper;
}

}  // namespace kelvara::ui::common
