// The server check on X, through the connection Qt holds to the server. A
// blocking reply costs a round trip to the server, and the keeper asks
// while a window opens, so each question sends all its requests before it
// waits for the first reply, and what stays the same while the connection
// lasts (the manager's atoms, the root window) is learnt once.
#include "ui/window_keeper/server_frame.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#if !QT_CONFIG(xcb)
#error "this Qt has no X11 interface: configure with -DKELVARA_WITH_XCB=OFF"
#endif

namespace kelvara::ui::window_keeper {

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> held(T* reply) {
    return Reply<T>(reply, &std::free);
}

xcb_connection_t* x_connection(const QWidget& window) {
    if (!window.testAttribute(Qt::WA_WState_Created)) return nullptr;
    const auto* x11 = qApp != nullptr ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

// What a connection learns once and keeps while it lasts. An atom the
// server does not know yet (no window manager has named it) stays none and
// is asked again the next time, as a manager may start later.
struct Known {
    xcb_atom_t frame_extents = XCB_ATOM_NONE;
    xcb_atom_t move_resize = XCB_ATOM_NONE;
    xcb_atom_t supporting_wm = XCB_ATOM_NONE;
    // The root window of the server's one screen, or none where it has
    // several (each window's root is then asked of the window).
    xcb_window_t root = XCB_WINDOW_NONE;
};

xcb_atom_t atom_of(Reply<xcb_intern_atom_reply_t> reply) {
    return reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// What connection c has learnt. Only the window's thread asks; the
// application the connection belongs to is kept with it, as a later
// application connects anew, perhaps at the same address.
const Known& known_of(xcb_connection_t* c) {
    static QPointer<QCoreApplication> application;
    static xcb_connection_t* connection = nullptr;
    static Known known;
    if (connection != c || application != QCoreApplication::instance()) {
        known = Known{};
        connection = c;
        application = QCoreApplication::instance();
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
        if (screens.rem == 1) known.root = screens.data->root;
    }
    if (known.frame_extents == XCB_ATOM_NONE || known.move_resize == XCB_ATOM_NONE ||
        known.supporting_wm == XCB_ATOM_NONE) {
        const xcb_intern_atom_cookie_t extents = xcb_intern_atom(c, 1, 18, "_NET_FRAME_EXTENTS");
        const xcb_intern_atom_cookie_t move = xcb_intern_atom(c, 1, 22, "_NET_MOVERESIZE_WINDOW");
        const xcb_intern_atom_cookie_t check = xcb_intern_atom(c, 1, 24, "_NET_SUPPORTING_WM_CHECK");
        known.frame_extents = atom_of(held(xcb_intern_atom_reply(c, extents, nullptr)));
        known.move_resize = atom_of(held(xcb_intern_atom_reply(c, move, nullptr)));
        known.supporting_wm = atom_of(held(xcb_intern_atom_reply(c, check, nullptr)));
    }
    return known;
}

Reply<xcb_translate_coordinates_reply_t> screen_place(xcb_connection_t* c, xcb_translate_coordinates_cookie_t asked) {
    return held(xcb_translate_coordinates_reply(c, asked, nullptr));
}

}  // namespace

std::optional<ServerPlace> server_place(const QWidget& window) {
    xcb_connection_t* c = x_connection(window);
    if (c == nullptr) return std::nullopt;
    const Known& known = known_of(c);
    if (known.frame_extents == XCB_ATOM_NONE) return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window.winId());
    // Every request first, then the replies: one round trip.
    const xcb_get_window_attributes_cookie_t attributes_asked = xcb_get_window_attributes(c, id);
    const xcb_get_property_cookie_t extents_asked =
        xcb_get_property(c, 0, id, known.frame_extents, XCB_ATOM_CARDINAL, 0, 4);
    const xcb_get_geometry_cookie_t size_asked = xcb_get_geometry(c, id);
    xcb_translate_coordinates_cookie_t at_asked{};
    if (known.root != XCB_WINDOW_NONE) at_asked = xcb_translate_coordinates(c, id, known.root, 0, 0);
    const auto attributes = held(xcb_get_window_attributes_reply(c, attributes_asked, nullptr));
    const auto prop = held(xcb_get_property_reply(c, extents_asked, nullptr));
    const auto size = held(xcb_get_geometry_reply(c, size_asked, nullptr));
    auto at = known.root != XCB_WINDOW_NONE ? screen_place(c, at_asked) : held<xcb_translate_coordinates_reply_t>(nullptr);
    if (attributes == nullptr || attributes->map_state != XCB_MAP_STATE_VIEWABLE) return std::nullopt;
    if (prop == nullptr || prop->format != 32 || xcb_get_property_value_length(prop.get()) != 16) return std::nullopt;
    if (size == nullptr) return std::nullopt;
    // On a server of several screens the window's own root, told by its
    // geometry, is the one to ask about.
    if (size->root != known.root) at = screen_place(c, xcb_translate_coordinates(c, id, size->root, 0, 0));
    if (at == nullptr) return std::nullopt;
    const auto* e = static_cast<const std::uint32_t*>(xcb_get_property_value(prop.get()));
    const QScreen* screen = window.screen();
    // _NET_FRAME_EXTENTS: left, right, top, bottom.
    return ServerPlace{QRect(at->dst_x, at->dst_y, size->width, size->height),
                       QMargins(static_cast<int>(e[0]), static_cast<int>(e[2]), static_cast<int>(e[1]),
                                static_cast<int>(e[3])),
                       window.devicePixelRatioF(), screen != nullptr ? screen->geometry().topLeft() : QPoint()};
}

bool on_x_server(const QWidget& window) { return x_connection(window) != nullptr; }

namespace {

// The root window of window's screen; none when the server does not say.
xcb_window_t root_of(xcb_connection_t* c, const Known& known, xcb_window_t id) {
    if (known.root != XCB_WINDOW_NONE) return known.root;
    const auto g = held(xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr));
    return g != nullptr ? g->root : xcb_window_t{XCB_WINDOW_NONE};
}

// The X connection Qt holds, whether window is made yet or not.
xcb_connection_t* app_connection() {
    const auto* x11 = qApp != nullptr ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

// Whether a manager has named itself on the root of window's screen, asked
// on c; none where the root is not known.
std::optional<bool> names_manager(xcb_connection_t* c, const QWidget& window) {
    const Known& known = known_of(c);
    if (known.supporting_wm == XCB_ATOM_NONE) return false;
    xcb_window_t root = known.root;
    if (root == XCB_WINDOW_NONE && window.testAttribute(Qt::WA_WState_Created))
        root = root_of(c, known, static_cast<xcb_window_t>(window.winId()));
    if (root == XCB_WINDOW_NONE) return std::nullopt;
    const auto prop =
        held(xcb_get_property_reply(c, xcb_get_property(c, 0, root, known.supporting_wm, XCB_ATOM_WINDOW, 0, 1), nullptr));
    return prop != nullptr && prop->format == 32 && xcb_get_property_value_length(prop.get()) == 4;
}

}  // namespace

bool unmanaged_x_server(const QWidget& window) {
    xcb_connection_t* c = app_connection();
    if (c == nullptr) return false;
    const std::optional<bool> named = names_manager(c, window);
    return named.has_value() && !*named;
}

bool manager_runs(const QWidget& window) {
    xcb_connection_t* c = x_connection(window);
    if (c == nullptr) return false;
    return names_manager(c, window).value_or(false);
}

std::optional<std::string> x_resources() {
    xcb_connection_t* c = app_connection();
    if (c == nullptr) return std::nullopt;
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    if (screens.rem < 1) return std::nullopt;
    std::string text;
    // In pieces of 32 KiB, as long as the server says there is more.
    constexpr std::uint32_t PIECE = 8192;
    for (std::uint32_t offset = 0;; offset += PIECE) {
        const auto piece = held(xcb_get_property_reply(
            c, xcb_get_property(c, 0, screens.data->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, offset, PIECE),
            nullptr));
        if (piece == nullptr || piece->format != 8) return text.empty() ? std::nullopt : std::optional(text);
        text.append(static_cast<const char*>(xcb_get_property_value(piece.get())),
                    static_cast<std::size_t>(xcb_get_property_value_length(piece.get())));
        if (piece->bytes_after == 0) return text;
    }
}

void ask_manager_to_move(const QWidget& window, const QRect& client) {
    xcb_connection_t* c = x_connection(window);
    if (c == nullptr) return;
    const Known& known = known_of(c);
    if (known.move_resize == XCB_ATOM_NONE) return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_window_t root = root_of(c, known, id);
    if (root == XCB_WINDOW_NONE) return;
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = id;
    ev.type = known.move_resize;
    // Static gravity (the client area's own corner), the place and the size
    // given, asked by the application. The size is the one it has or is cut
    // to: asked for a place alone, Fluxbox sizes the client by its frame,
    // taller by the title bar at each move.
    constexpr std::uint32_t STATIC_GRAVITY = 10;
    constexpr std::uint32_t PLACE_AND_SIZE = (1U << 8) | (1U << 9) | (1U << 10) | (1U << 11);
    constexpr std::uint32_t FROM_APPLICATION = 1U << 12;
    ev.data.data32[0] = STATIC_GRAVITY | PLACE_AND_SIZE | FROM_APPLICATION;
    ev.data.data32[1] = static_cast<std::uint32_t>(client.x());
    ev.data.data32[2] = static_cast<std::uint32_t>(client.y());
    ev.data.data32[3] = static_cast<std::uint32_t>(client.width());
    ev.data.data32[4] = static_cast<std::uint32_t>(client.height());
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&ev));
    xcb_flush(c);
}

void ask_server_to_resize(const QWidget& window, QSize client_size) {
    xcb_connection_t* c = x_connection(window);
    if (c == nullptr || client_size.isEmpty()) return;
    const std::uint32_t size[] = {static_cast<std::uint32_t>(client_size.width()),
                                  static_cast<std::uint32_t>(client_size.height())};
    xcb_configure_window(c, static_cast<xcb_window_t>(window.winId()),
                         XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    xcb_flush(c);
}

}  // namespace kelvara::ui::window_keeper
