// Typing as a person does: the X server's own key events (XTest), sent on
// a connection of their own from a thread of their own at a person's pace,
// so that they reach whichever window the server and its window manager
// give the keyboard to while the program's thread is busy or a window
// comes up under the typing. What is typed next may wait for something the
// test sees happen (a window shown), so that the keys meet it.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <cstdlib>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include <QString>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace kelvara::ui::main_window::desktop {

// X keysyms of the keys typed besides the printable ones, whose keysym is
// their Latin-1 code.
inline constexpr xcb_keysym_t KEY_RETURN = 0xff0d;
inline constexpr xcb_keysym_t KEY_TAB = 0xff09;
inline constexpr xcb_keysym_t KEY_ESCAPE = 0xff1b;
inline constexpr xcb_keysym_t KEY_END = 0xff57;
inline constexpr xcb_keysym_t KEY_F9 = 0xffc6;
inline constexpr xcb_keysym_t KEY_SHIFT = 0xffe1;
inline constexpr xcb_keysym_t KEY_CONTROL = 0xffe3;
inline constexpr xcb_keysym_t KEY_ALT = 0xffe9;
inline constexpr xcb_keysym_t KEY_LEVEL3 = 0xfe03;
inline constexpr xcb_keysym_t KEY_MULTI = 0xff20;
inline constexpr xcb_keysym_t KEY_NUM_LOCK = 0xff7f;
inline constexpr xcb_keysym_t KEY_DEAD_ACUTE = 0xfe51;
inline constexpr xcb_keysym_t KEY_DEAD_CIRCUMFLEX = 0xfe52;
// The keypad's digit keys: KP_0 + n.
inline constexpr xcb_keysym_t KEY_KP_0 = 0xffb0;

class XTypist {
public:
    // One step of the typing: a key (keysym) or a wait for when().
    struct Step {
        xcb_keysym_t key = 0;
        std::function<bool()> when;
        std::chrono::milliseconds pause{0};
        // Pressed with no Shift or AltGr of its own (a keypad key, whose
        // level Num Lock chooses), or held while the next key is pressed.
        bool bare = false;
        bool held = false;
        // The window the X server's input focus is set to before the keys
        // after it, as a window manager sets it (null: none).
        const std::atomic<xcb_window_t>* focus = nullptr;
    };

    // On the X display the desktop runs on: the program's own, or under a
    // Wayland compositor the one its window is on (KELVARA_XTEST_DISPLAY).
    XTypist() : connection_(xcb_connect(std::getenv("KELVARA_XTEST_DISPLAY"), nullptr)) { read_keymap(); }
    ~XTypist() {
        finish();
        xcb_disconnect(connection_);
    }
    XTypist(const XTypist&) = delete;
    XTypist& operator=(const XTypist&) = delete;

    bool usable() const { return xcb_connection_has_error(connection_) == 0 && !codes_.empty(); }

    // Appends the keys of text, then the keysym of each of keys.
    XTypist& text(const QString& typed) {
        for (const QChar c : typed) steps_.push_back({c.unicode(), {}});
        return *this;
    }
    XTypist& key(xcb_keysym_t k) {
        steps_.push_back({k, {}});
        return *this;
    }
    // The key of k's keycode as it stands (Num Lock or the layout's group
    // gives its symbol).
    XTypist& bare_key(xcb_keysym_t k) {
        steps_.push_back({k, {}, {}, true});
        return *this;
    }
    // Keys pressed together in order and let go in reverse (Alt+Shift).
    XTypist& chord(xcb_keysym_t first, xcb_keysym_t second) {
        steps_.push_back({first, {}, {}, true, true});
        steps_.push_back({second, {}, {}, true});
        return *this;
    }
    // The keys after it wait until when() holds (asked from the typing
    // thread: it reads only what may be read there, an atomic flag).
    XTypist& after(std::function<bool()> when) {
        steps_.push_back({0, std::move(when)});
        return *this;
    }

    // The keys after it go to window, once its id is there: the X server's
    // input focus is set to it, as a window manager that hands a window
    // the keyboard sets it, in order with the keys.
    XTypist& focus(const std::atomic<xcb_window_t>& window) {
        Step s;
        s.focus = &window;
        steps_.push_back(s);
        return *this;
    }

    // The keys after it wait while the person stops (to read a box).
    XTypist& pause(std::chrono::milliseconds ms) {
        steps_.push_back({0, {}, ms});
        return *this;
    }

    // Types the steps on a thread, a key every pace.
    void start(std::chrono::milliseconds pace = std::chrono::milliseconds(110)) {
        thread_ = std::thread([this, pace] {
            for (const Step& s : steps_) {
                if (s.when) {
                    // What never comes ends the typing (the test fails on
                    // what is missing), bounded as the tests' waits are.
                    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
                    while (!s.when() && std::chrono::steady_clock::now() < give_up)
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    continue;
                }
                if (s.pause.count() > 0) {
                    std::this_thread::sleep_for(s.pause);
                    continue;
                }
                if (s.focus != nullptr) {
                    xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, s.focus->load(), XCB_CURRENT_TIME);
                    xcb_flush(connection_);
                    continue;
                }
                press(s);
                std::this_thread::sleep_for(pace);
            }
            done_ = true;
        });
    }
    bool done() const { return done_; }
    // When the last key was sent to the server (its press and release
    // flushed), on the steady clock; none before the first.
    std::optional<std::chrono::steady_clock::time_point> last_sent() const {
        const std::int64_t at = last_sent_.load();
        if (at == 0) return std::nullopt;
        return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(at));
    }

    // The window the server sends the keys to (its input focus), as a
    // person's keys would go: the one a window manager activated, or where
    // none runs the one the program asked for.
    xcb_window_t input_focus() const {
        xcb_get_input_focus_reply_t* reply =
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
        const xcb_window_t focus = reply != nullptr ? reply->focus : xcb_window_t{XCB_WINDOW_NONE};
        free(reply);
        return focus;
    }
    void finish() {
        if (thread_.joinable()) thread_.join();
    }

private:
    // A keysym at a keycode's column of the core keymap: group 1 levels 1
    // and 2, group 2 levels 1 and 2, group 1 levels 3 and 4 (AltGr).
    struct Code {
        xcb_keysym_t sym;
        xcb_keycode_t code;
        int column;
    };

    void read_keymap() {
        if (xcb_connection_has_error(connection_) != 0) return;
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        const xcb_keycode_t first = setup->min_keycode;
        const int count = setup->max_keycode - first + 1;
        xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
            connection_, xcb_get_keyboard_mapping(connection_, first, static_cast<uint8_t>(count)), nullptr);
        if (map == nullptr) return;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
        const int per = map->keysyms_per_keycode;
        for (int i = 0; i < count; ++i) {
            for (int column = 0; column < per && column < 6; ++column) {
                const xcb_keysym_t sym = syms[i * per + column];
                if (sym != 0) codes_.push_back({sym, static_cast<xcb_keycode_t>(first + i), column});
            }
        }
        free(map);
    }

    // The lowest level that gives sym.
    const Code* find(xcb_keysym_t sym) const {
        const Code* best = nullptr;
        for (const Code& c : codes_) {
            if (c.sym == sym && (best == nullptr || c.column < best->column)) best = &c;
        }
        return best;
    }

    void fake(uint8_t type, xcb_keycode_t code) {
        xcb_test_fake_input(connection_, type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }

    void press(const Step& s) {
        const Code* c = find(s.key);
        if (c == nullptr) return;
        if (s.held) {
            fake(XCB_KEY_PRESS, c->code);
            held_.push_back(c->code);
            xcb_flush(connection_);
            return;
        }
        std::vector<xcb_keycode_t> levels;
        if (!s.bare) {
            const Code* shift = find(KEY_SHIFT);
            const Code* level3 = find(KEY_LEVEL3);
            if (c->column >= 4 && level3 != nullptr) levels.push_back(level3->code);
            if (c->column % 2 == 1 && shift != nullptr) levels.push_back(shift->code);
        }
        for (const xcb_keycode_t l : levels) fake(XCB_KEY_PRESS, l);
        fake(XCB_KEY_PRESS, c->code);
        fake(XCB_KEY_RELEASE, c->code);
        for (auto it = levels.rbegin(); it != levels.rend(); ++it) fake(XCB_KEY_RELEASE, *it);
        for (auto it = held_.rbegin(); it != held_.rend(); ++it) fake(XCB_KEY_RELEASE, *it);
        held_.clear();
        xcb_flush(connection_);
        last_sent_ = std::chrono::steady_clock::now().time_since_epoch().count();
    }

    xcb_connection_t* connection_;
    std::vector<Code> codes_;
    std::vector<Step> steps_;
    std::vector<xcb_keycode_t> held_;
    std::thread thread_;
    std::atomic<bool> done_{false};
    std::atomic<std::int64_t> last_sent_{0};
};

}  // namespace kelvara::ui::main_window::desktop
