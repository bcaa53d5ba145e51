// What a person's hands and their window manager do to a window besides
// typing, done at the X server itself on a connection of their own: a click
// of the pointer's button (XTest), the close a title bar's button or Alt+F4
// asks for (WM_DELETE_WINDOW), and which of two top-level windows stands in
// front as the server stacks them.
#pragma once

#include <cstdlib>
#include <cstring>
#include <vector>

#include <QPoint>
#include <QWidget>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace kelvara::ui::main_window::desktop {

class XHands {
public:
    XHands() : connection_(xcb_connect(std::getenv("KELVARA_XTEST_DISPLAY"), nullptr)) {}
    ~XHands() { xcb_disconnect(connection_); }
    XHands(const XHands&) = delete;
    XHands& operator=(const XHands&) = delete;

    bool usable() const { return xcb_connection_has_error(connection_) == 0; }

    // A click of the first button in the middle of widget.
    void click(const QWidget& widget) {
        const QPoint at = on_screen(widget, QPoint(widget.width() / 2, widget.height() / 2));
        xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root(), static_cast<int16_t>(at.x()),
                            static_cast<int16_t>(at.y()), 0);
        xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(connection_);
    }

    // The close the window manager sends for a title bar's close button.
    void close(const QWidget& window) {
        client_message(static_cast<xcb_window_t>(window.winId()), static_cast<xcb_window_t>(window.winId()),
                       atom("WM_PROTOCOLS"), {atom("WM_DELETE_WINDOW"), XCB_CURRENT_TIME}, XCB_EVENT_MASK_NO_EVENT);
    }

    // Whether front stands above back as the server stacks the screen's
    // windows (each by the frame the window manager put round it).
    bool stacked_above(const QWidget& front, const QWidget& back) {
        const std::vector<xcb_window_t> order = stacking();
        const xcb_window_t f = top_of(static_cast<xcb_window_t>(front.winId()));
        const xcb_window_t b = top_of(static_cast<xcb_window_t>(back.winId()));
        int at_front = -1;
        int at_back = -1;
        for (int i = 0; i < static_cast<int>(order.size()); ++i) {
            if (order[i] == f) at_front = i;
            if (order[i] == b) at_back = i;
        }
        return at_front >= 0 && at_back >= 0 && at_front > at_back;
    }

private:
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root; }

    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        free(reply);
        return a;
    }

    void client_message(xcb_window_t to, xcb_window_t about, xcb_atom_t type, std::vector<uint32_t> data,
                        uint32_t mask) {
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = about;
        ev.type = type;
        for (std::size_t i = 0; i < data.size() && i < 5; ++i) ev.data.data32[i] = data[i];
        xcb_send_event(connection_, 0, to, mask, reinterpret_cast<const char*>(&ev));
        xcb_flush(connection_);
    }

    // A point of widget on the screen, in the server's pixels.
    QPoint on_screen(const QWidget& widget, QPoint local) {
        const qreal scale = widget.devicePixelRatioF();
        xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
            connection_,
            xcb_translate_coordinates(connection_, static_cast<xcb_window_t>(widget.winId()), root(),
                                      static_cast<int16_t>(local.x() * scale), static_cast<int16_t>(local.y() * scale)),
            nullptr);
        const QPoint at = reply != nullptr ? QPoint(reply->dst_x, reply->dst_y) : QPoint();
        free(reply);
        return at;
    }

    // The root's children, bottom first.
    std::vector<xcb_window_t> stacking() {
        std::vector<xcb_window_t> out;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root()), nullptr);
        if (tree == nullptr) return out;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        out.assign(children, children + xcb_query_tree_children_length(tree));
        free(tree);
        return out;
    }

    // The child of the root that holds window: its frame, or itself where
    // no window manager framed it.
    xcb_window_t top_of(xcb_window_t window) {
        for (;;) {
            xcb_query_tree_reply_t* tree =
                xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr);
            if (tree == nullptr) return window;
            const xcb_window_t parent = tree->parent;
            const xcb_window_t top = tree->root;
            free(tree);
            if (parent == top || parent == XCB_WINDOW_NONE) return window;
            window = parent;
        }
    }

    xcb_connection_t* connection_;
};

}  // namespace kelvara::ui::main_window::desktop
