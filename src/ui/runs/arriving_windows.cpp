#include "ui/runs/arriving_windows.h"

#include <algorithm>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>

#include "ui/accessibility/modal_boxes.h"
#include "ui/runs/background_worker.h"
#include "ui/runs/run_end_keys.h"
#include "ui/runs/user_input.h"

namespace kelvara::ui::runs {

namespace {

// Posted at the lowest priority when the quiet second is up: by the time it
// is handled, the events that came in before it have been.
const QEvent::Type PAUSE_LOOK = static_cast<QEvent::Type>(QEvent::registerEventType());

bool plain(const QKeyEvent& key) {
    return !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool is_modifier(int key) {
    switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_Multi_key:
            return true;
        default:
            // The group switch and the dead keys lead to a letter.
            return (key >= Qt::Key_Dead_Grave && key <= Qt::Key_Dead_Longsolidusoverlay) ||
                   key == Qt::Key_Mode_switch || key == 0 || key == Qt::Key_unknown;
    }
}

}  // namespace

// Windows that come and go with the pointer or a menu, not ones a person
// reads and closes; and those that open without taking the keyboard (a
// run's progress).
bool ArrivingWindows::is_passing(const QWidget* w) {
    const Qt::WindowType type = w->windowType();
    return type == Qt::ToolTip || type == Qt::Popup || type == Qt::SplashScreen ||
           w->testAttribute(Qt::WA_ShowWithoutActivating);
}

bool takes_text(const QWidget* widget) {
    if (widget == nullptr || !widget->isEnabled()) return false;
    if (const auto* line = qobject_cast<const QLineEdit*>(widget)) return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget)) return !text->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget)) return !text->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget)) return !spin->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->isEditable();
    if (const auto* view = qobject_cast<const QAbstractItemView*>(widget)) return edits_by_typing(*view);
    return false;
}

bool edits_by_typing(const QAbstractItemView& view) {
    // The window's tables open the current cell's editor with the key typed
    // whatever their triggers say (form_kit's cell editing); Qt's own do on
    // AnyKeyPressed.
    if (!view.isEnabled() || view.editTriggers() == QAbstractItemView::NoEditTriggers) return false;
    const QModelIndex at = view.currentIndex();
    return at.isValid() && at.flags().testFlag(Qt::ItemIsEditable) && at.flags().testFlag(Qt::ItemIsEnabled);
}

ArrivingWindows& ArrivingWindows::instance() {
    static ArrivingWindows* watcher = new ArrivingWindows;  // lives as long as the process
    return *watcher;
}

ArrivingWindows::ArrivingWindows() {
    clock_.start();
    // A Wayland compositor decides who has the keyboard, and Weston gives
    // it to each window it maps: asking for none (as on X) is not heard.
    // Whether it hands the keyboard on when asked is told by what it offers.
    mapping_takes_keyboard_ = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    way_ = runs::arriving_way(mapping_takes_keyboard_, mapping_takes_keyboard_ ? wayland_globals()
                                                                               : std::vector<std::string>{});
    quiet_.setSingleShot(true);
    connect(&quiet_, &QTimer::timeout, this,
            [this] { QCoreApplication::postEvent(this, new QEvent(PAUSE_LOOK), Qt::LowEventPriority); });
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
    connect(&RunWatch::instance(), &RunWatch::running_changed, this, [this](bool running) {
        if (!running) work_ended_ = true;
    });
}

QWidget* ArrivingWindows::modal_box() {
    QWidget* modal = QApplication::activeModalWidget();
    const ArrivingWindows& self = instance();
    for (auto it = self.arrived_.crbegin(); it != self.arrived_.crend(); ++it) {
        if (!it->window || !it->window->isVisible() || it->modality == Qt::NonModal) continue;
        // The later of the two is in front.
        if (modal == nullptr || std::find(it->under.cbegin(), it->under.cend(), modal) != it->under.cend())
            return it->window;
        break;
    }
    return modal;
}

ArrivingWindows::Arrived* ArrivingWindows::arrived_as(const QWidget* window) {
    for (Arrived& a : arrived_) {
        if (a.window == window) return &a;
    }
    return nullptr;
}

const ArrivingWindows::Arrived* ArrivingWindows::arrived_as(const QWidget* window) const {
    return const_cast<ArrivingWindows*>(this)->arrived_as(window);
}

bool ArrivingWindows::typed_lately_in(const QWidget* window) const {
    return typed_at_ && typed_at_->window() == window && key_at_ >= 0 && clock_.elapsed() - key_at_ < pause_ms_;
}

bool ArrivingWindows::guards(const QWidget* window) const {
    const Arrived* a = arrived_as(window);
    return a != nullptr && a->waiting;
}

const ArrivingWindows::Arrived* ArrivingWindows::blocking(const QWidget* widget) const {
    const QWidget* window = widget->window();
    for (auto it = arrived_.crbegin(); it != arrived_.crend(); ++it) {
        if (!it->window || !it->window->isVisible() || it->modality == Qt::NonModal) continue;
        if (std::find(it->under.cbegin(), it->under.cend(), window) != it->under.cend()) return &*it;
    }
    return nullptr;
}

bool ArrivingWindows::stale_for(const QWidget* target) const {
    if (target == nullptr || takes_text(target)) return false;
    return std::any_of(arrived_.cbegin(), arrived_.cend(), [target](const Arrived& a) {
        return a.window && a.window != target->window() && a.window->isVisible();
    });
}

void ArrivingWindows::note_request(const QWidget* target, const QKeyEvent* key) {
    if (key != nullptr) {
        // Typing in a field opens nothing (its Return may: a command).
        if (is_modifier(key->key())) return;
        const bool text = !key->text().isEmpty() && key->text().at(0).isPrint();
        if (plain(*key) && takes_text(target) &&
            (text || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete))
            return;
    }
    work_ended_ = false;
}

void ArrivingWindows::note_typed(QWidget* target, const QKeyEvent& key) {
    key_at_ = clock_.elapsed();
    if (target != nullptr && arrived_as(target->window()) == nullptr) {
        typed_at_ = target;
        if (key.timestamp() != 0) last_stamp_ = key.timestamp();
    }
    look_for_pause();
}

void ArrivingWindows::note_typed_during_work(QWidget* target, const QKeyEvent& key) { note_typed(target, key); }

void ArrivingWindows::window_shown(QWidget* window) {
    if (is_passing(window) || arrived_as(window) != nullptr) return;
    // A window made during the work is one the work's own steps show; one
    // the user asked for since the work ended takes the keys typed next.
    if (!work_ended_ || background_run_active()) return;
    // The keyboard in a field: typing may begin any moment. Elsewhere (a
    // button): only while keys come, or the actions of keys typed during
    // the work wait to be carried out.
    QWidget* typed = QApplication::focusWidget();
    if (!takes_text(typed)) {
        const bool typing = (key_at_ >= 0 && clock_.elapsed() - key_at_ < pause_ms_) || RunEndKeys::instance().pending();
        typed = typed_at_;
        if (typed == nullptr || (!takes_text(typed) && !typing)) return;
    }
    if (!typed->isVisible() || typed->window() == window) return;
    Arrived a;
    a.window = window;
    a.typed_at = typed;
    a.modality = window->windowModality();
    a.showed_without_activating = window->testAttribute(Qt::WA_ShowWithoutActivating);
    a.shown_at = clock_.elapsed();
    a.stamp_at_show = last_stamp_;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // One that came up under the typing before it stands under it too,
        // though it is shown without the keyboard for now.
        if (w == window || !w->isVisible() || (is_passing(w) && arrived_as(w) == nullptr)) continue;
        bool under = a.modality == Qt::ApplicationModal;
        // A window-modal box blocks the windows it belongs to.
        for (const QWidget* up = window->parentWidget(); up != nullptr && !under; up = up->parentWidget())
            under = up->window() == w;
        if (under) a.under.emplace_back(w);
    }
    // Before Qt maps it: the window system is asked not to give it the
    // keyboard, and Qt blocks no window for it.
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    if (QWindow* handle = window->windowHandle()) {
        handle->setProperty("_q_showWithoutActivating", true);
        // Window managers that activate a dialog on showing whatever its
        // time says (Fluxbox) respect a window that takes no keyboard.
        a.took_no_focus = handle->flags().testFlag(Qt::WindowDoesNotAcceptFocus);
        handle->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    }
    if (a.modality != Qt::NonModal) {
        window->setWindowModality(Qt::NonModal);
        // It blocks the windows under it all the same: assistive tools are
        // told it is modal.
        window->setProperty(accessibility::BLOCKS_AS_MODAL_PROPERTY, true);
    }
    // Qt maps no window that is not to be shown on screen, and sends it
    // all else a shown window gets: a box's loop runs as it would.
    if (way_ == ArrivingWay::off_screen_until_read && !window->testAttribute(Qt::WA_DontShowOnScreen)) {
        window->setAttribute(Qt::WA_DontShowOnScreen, true);
        a.off_screen = true;
    }
    arrived_.push_back(std::move(a));
    look_for_pause();
}

void ArrivingWindows::map_now(Arrived& arrived) {
    if (!arrived.off_screen || !arrived.window) return;
    arrived.off_screen = false;
    arrived.window->setAttribute(Qt::WA_DontShowOnScreen, false);
    // Shown to Qt already, so the window handle is shown: that maps it now
    // (and sends it a second Show, which this watcher knows it by).
    if (QWindow* handle = arrived.window->windowHandle()) handle->setVisible(true);
}

void ArrivingWindows::window_hidden(QWidget* window) {
    auto it = std::find_if(arrived_.begin(), arrived_.end(), [window](const Arrived& a) { return a.window == window; });
    if (it == arrived_.end()) return;
    const Arrived a = *it;
    arrived_.erase(it);
    // Shown again (a pop-up kept for later), it is what it was.
    if (a.off_screen) window->setAttribute(Qt::WA_DontShowOnScreen, false);
    window->setAttribute(Qt::WA_ShowWithoutActivating, a.showed_without_activating);
    if (QWindow* handle = window->windowHandle()) {
        handle->setProperty("_q_showWithoutActivating", a.showed_without_activating);
        handle->setFlag(Qt::WindowDoesNotAcceptFocus, a.took_no_focus);
    }
    if (a.modality != Qt::NonModal) {
        window->setProperty(accessibility::BLOCKS_AS_MODAL_PROPERTY, false);
        window->setWindowModality(a.modality);
    }
    look_for_pause();
}

void ArrivingWindows::set_pause_ms(int ms) {
    pause_ms_ = ms;
    look_for_pause();
}

void ArrivingWindows::look_for_pause() {
    qint64 since = key_at_;
    bool waiting = false;
    for (const Arrived& a : arrived_) {
        if (!a.waiting || !a.window) continue;
        waiting = true;
        since = std::max(since, a.shown_at);
    }
    if (!waiting) {
        quiet_.stop();
        return;
    }
    quiet_.start(static_cast<int>(std::max<qint64>(0, since + pause_ms_ - clock_.elapsed())));
}

bool ArrivingWindows::event(QEvent* ev) {
    if (ev->type() != PAUSE_LOOK) return QObject::event(ev);
    // One more turn of the event loop, so that keys the window system has
    // already sent are seen before the pause is taken.
    QTimer::singleShot(0, this, &ArrivingWindows::pause_seen);
    return true;
}

void ArrivingWindows::pause_seen() {
    for (const Arrived& a : arrived_) {
        if (a.waiting && a.window && a.window->isVisible() &&
            clock_.elapsed() - std::max(key_at_, a.shown_at) < pause_ms_) {
            look_for_pause();
            return;
        }
    }
    // In the order they came, as the window manager would have activated
    // them: the last keeps the keyboard, over the ones before it (the
    // Results pop-up under the run's box).
    for (Arrived& a : arrived_) {
        if (a.waiting && a.window && a.window->isVisible()) give_keyboard(a);
        a.waiting = false;
    }
}

void ArrivingWindows::release(Arrived& arrived) {
    arrived.waiting = false;
    if (!arrived.window) return;
    // From now on it is a window as any other (the window keeper hands the
    // activation back to it when a box over it closes).
    arrived.window->setAttribute(Qt::WA_ShowWithoutActivating, arrived.showed_without_activating);
    if (QWindow* handle = arrived.window->windowHandle()) {
        handle->setProperty("_q_showWithoutActivating", arrived.showed_without_activating);
        handle->setFlag(Qt::WindowDoesNotAcceptFocus, arrived.took_no_focus);
    }
    map_now(arrived);
    arrived.window->raise();
}

void ArrivingWindows::give_keyboard(Arrived& arrived) {
    // Those that came before it stand under it: they stop waiting too, put
    // on the screen first (where mapping a window hands it the keyboard),
    // and none of them takes the keyboard from it later.
    for (Arrived& before : arrived_) {
        if (&before == &arrived) break;
        if (before.waiting && before.window && before.window->isVisible()) release(before);
        before.waiting = false;
    }
    release(arrived);
    if (arrived.window) arrived.window->activateWindow();
}

}  // namespace kelvara::ui::runs
