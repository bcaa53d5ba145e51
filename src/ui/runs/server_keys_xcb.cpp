// The key hold on X, through the connection Qt holds to the server: a
// native event filter sees each key event before Qt translates it, so a
// key held back is the server's own event, sent again unchanged (but for
// the window it is sent to and a mark of its own) to the program itself,
// and Qt translates it then with the modifiers it was typed with.
#include "ui/runs/server_keys.h"

#include <cstdint>
#include <deque>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include "ui/runs/arriving_windows.h"

#if !QT_CONFIG(xcb)
#error "this Qt has no X11 interface: configure with -DKELVARA_WITH_XCB=OFF"
#endif

namespace kelvara::ui::runs {

namespace {

// Marks a key the hold sent again, in the event's unused last byte, which
// the server passes on as it was sent.
constexpr std::uint8_t SENT_AGAIN = 0x4b;
// How often the hold looks whether the box has the keyboard yet.
constexpr int LOOK_MS = 20;
// The longest a key is held back: a box the manager never activates, and
// the server will not give the keyboard, leaves the keys to Qt then.
constexpr qint64 HOLD_MOST_MS = 4000;
// A key sent again that has not come back by then never will (its window
// went): the keys after it no longer wait for it.
constexpr qint64 RETURN_MOST_MS = 1000;
// Keys held back whose first arrival the watcher may still ask for.
constexpr std::size_t ARRIVALS_KEPT = 256;

struct Arrival {
    quint64 time = 0;
    quint32 code = 0;
    qint64 at = 0;
};

QWindow* window_with_id(xcb_window_t id) {
    for (QWindow* w : QGuiApplication::allWindows()) {
        if (w->handle() != nullptr && static_cast<xcb_window_t>(w->winId()) == id) return w;
    }
    return nullptr;
}

class ServerKeyHold final : public QObject, public QAbstractNativeEventFilter {
public:
    ServerKeyHold(ArrivingWindows& watcher, xcb_connection_t* c) : QObject(&watcher), watcher_(watcher), c_(c) {
        timer_.setInterval(LOOK_MS);
        connect(&timer_, &QTimer::timeout, this, &ServerKeyHold::look);
        // The box given the keyboard: the keys held go to it at once.
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] {
            if (!held_.empty()) look();
        });
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        const std::uint8_t kind = event->response_type & 0x7f;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
        if ((event->response_type & 0x80) != 0 && key->pad0 == SENT_AGAIN) {
            if (in_flight_ > 0) --in_flight_;
            return false;
        }
        const qint64 now = watcher_.now_ms();
        if (in_flight_ > 0 && now - last_sent_at_ > RETURN_MOST_MS) in_flight_ = 0;
        // A key typed after keys held back, or sent again and not back
        // yet, waits behind them: the typing keeps its order.
        const bool behind = !held_.empty() || in_flight_ > 0;
        if (!behind && watcher_.box_blocking(target_of(*key)) == nullptr) return false;
        if (held_.empty()) {
            held_since_ = now;
            focus_asked_ = false;
        }
        held_.push_back(*key);
        if (kind == XCB_KEY_PRESS) {
            arrivals_.push_back({key->time, key->detail, now});
            if (arrivals_.size() > ARRIVALS_KEPT) arrivals_.pop_front();
        }
        look();
        if (!held_.empty()) timer_.start();
        return true;
    }

    std::optional<qint64> arrival(quint64 time, quint32 code) const {
        for (auto it = arrivals_.crbegin(); it != arrivals_.crend(); ++it) {
            if (it->time == time && it->code == code) return it->at;
        }
        return std::nullopt;
    }

private:
    // Where Qt sends a key the server sends now: its focus window, or the
    // window the server sent the key to.
    QWindow* target_of(const xcb_key_press_event_t& key) const {
        QWindow* focus = QGuiApplication::focusWindow();
        return focus != nullptr ? focus : window_with_id(key.event);
    }

    void look() {
        if (held_.empty()) {
            timer_.stop();
            return;
        }
        QWindow* focus = QGuiApplication::focusWindow();
        if (QWidget* box = watcher_.box_blocking(focus); box != nullptr) {
            if (watcher_.now_ms() - held_since_ < HOLD_MOST_MS) {
                ask_keyboard_for(*box);
                return;
            }
        }
        send_held(focus != nullptr ? static_cast<xcb_window_t>(focus->winId()) : held_.front().event);
    }

    // The box is the program's own, over the window typed in: once the
    // server shows it, it is asked to give it the keyboard, as the manager
    // will in its own time.
    void ask_keyboard_for(QWidget& box) {
        const QWindow* handle = box.windowHandle();
        if (focus_asked_ || handle == nullptr || !handle->isExposed()) return;
        focus_asked_ = true;
        xcb_set_input_focus(c_, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(handle->winId()),
                            XCB_CURRENT_TIME);
        xcb_flush(c_);
    }

    void send_held(xcb_window_t to) {
        timer_.stop();
        while (!held_.empty()) {
            xcb_key_press_event_t key = held_.front();
            held_.pop_front();
            key.event = to;
            key.pad0 = SENT_AGAIN;
            // With no event mask the server sends it to the window's maker:
            // this program.
            xcb_send_event(c_, 0, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&key));
            ++in_flight_;
        }
        last_sent_at_ = watcher_.now_ms();
        xcb_flush(c_);
    }

    ArrivingWindows& watcher_;
    xcb_connection_t* c_;
    std::deque<xcb_key_press_event_t> held_;
    qint64 held_since_ = 0;
    bool focus_asked_ = false;
    int in_flight_ = 0;
    qint64 last_sent_at_ = 0;
    QTimer timer_;
    std::deque<Arrival> arrivals_;
};

QPointer<ServerKeyHold> the_hold;

}  // namespace

void hold_server_keys(ArrivingWindows& watcher) {
    if (the_hold != nullptr || qGuiApp == nullptr) return;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return;
    the_hold = new ServerKeyHold(watcher, x11->connection());
    QCoreApplication::instance()->installNativeEventFilter(the_hold);
}

std::optional<qint64> held_key_arrival(quint64 server_time, quint32 key_code) {
    return the_hold != nullptr ? the_hold->arrival(server_time, key_code) : std::nullopt;
}

}  // namespace kelvara::ui::runs
