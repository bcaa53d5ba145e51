// Typing as a person does: the X server's own key events (XTest), sent on
// a connection of their own from a thread of their own at a person's pace,
// so that they reach whichever window the server and its window manager
// give the keyboard to while the program's thread is busy or a window
// comes up under the typing. What is typed next may wait for something the
// test sees happen (a window shown), so that the keys meet it.
#pragma once

#include <atomic>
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
inline constexpr xcb_keysym_t KEY_F9 = 0xffc6;
inline constexpr xcb_keysym_t KEY_SHIFT = 0xffe1;

class XTypist {
public:
    // One step of the typing: a key (keysym) or a wait for when().
    struct Step {
        xcb_keysym_t key = 0;
        std::function<bool()> when;
        std::chrono::milliseconds pause{0};
    };

    XTypist() : connection_(xcb_connect(nullptr, nullptr)) { read_keymap(); }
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
    // The keys after it wait until when() holds (asked from the typing
    // thread: it reads only what may be read there, an atomic flag).
    XTypist& after(std::function<bool()> when) {
        steps_.push_back({0, std::move(when)});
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
                press(s.key);
                std::this_thread::sleep_for(pace);
            }
            done_ = true;
        });
    }
    bool done() const { return done_; }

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
    struct Code {
        xcb_keysym_t sym;
        xcb_keycode_t code;
        bool shifted;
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
            for (int column = 0; column < per && column < 2; ++column) {
                const xcb_keysym_t sym = syms[i * per + column];
                if (sym != 0) codes_.push_back({sym, static_cast<xcb_keycode_t>(first + i), column == 1});
            }
        }
        free(map);
    }

    const Code* find(xcb_keysym_t sym) const {
        for (const Code& c : codes_) {
            if (c.sym == sym) return &c;
        }
        return nullptr;
    }

    void fake(uint8_t type, xcb_keycode_t code) {
        xcb_test_fake_input(connection_, type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }

    void press(xcb_keysym_t sym) {
        const Code* c = find(sym);
        const Code* shift = find(KEY_SHIFT);
        if (c == nullptr) return;
        if (c->shifted && shift != nullptr) fake(XCB_KEY_PRESS, shift->code);
        fake(XCB_KEY_PRESS, c->code);
        fake(XCB_KEY_RELEASE, c->code);
        if (c->shifted && shift != nullptr) fake(XCB_KEY_RELEASE, shift->code);
        xcb_flush(connection_);
    }

    xcb_connection_t* connection_;
    std::vector<Code> codes_;
    std::vector<Step> steps_;
    std::thread thread_;
    std::atomic<bool> done_{false};
};

}  // namespace kelvara::ui::main_window::desktop
