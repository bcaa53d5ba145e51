#include "ui/window_keeper/server_frame.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include "ui/window_keeper/frame_geometry.h"

namespace kelvara::ui::window_keeper {

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t* x_connection(const QWidget& window) {
    if (!window.testAttribute(Qt::WA_WState_Created)) return nullptr;
    const auto* x11 = qApp != nullptr ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name, std::uint16_t length) {
    const Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, length, name), nullptr),
                                           &std::free);
    return r != nullptr ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_window_t root_of(xcb_connection_t* c, xcb_window_t w) {
    const Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr), &std::free);
    return g != nullptr ? g->root : xcb_window_t{XCB_WINDOW_NONE};
}

}  // namespace

std::optional<ServerPlace> server_place(const QWidget& window) {
    xcb_connection_t* c = x_connection(window);
    if (c == nullptr) return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr), &std::free);
    if (attributes == nullptr || attributes->map_state != XCB_MAP_STATE_VIEWABLE) return std::nullopt;
    const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS", 18);
    if (extents == XCB_ATOM_NONE) return std::nullopt;
    const Reply<xcb_get_property_reply_t> prop(
        xcb_get_property_reply(c, xcb_get_property(c, 0, id, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr), &std::free);
    if (prop == nullptr || prop->format != 32 || xcb_get_property_value_length(prop.get()) != 16) return std::nullopt;
    const auto* e = static_cast<const std::uint32_t*>(xcb_get_property_value(prop.get()));
    const Reply<xcb_get_geometry_reply_t> size(xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr), &std::free);
    if (size == nullptr) return std::nullopt;
    const Reply<xcb_translate_coordinates_reply_t> at(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, size->root, 0, 0), nullptr), &std::free);
    if (at == nullptr) return std::nullopt;
    const QScreen* screen = window.screen();
    // _NET_FRAME_EXTENTS: left, right, top, bottom.
    return ServerPlace{QRect(at->dst_x, at->dst_y, size->width, size->height),
                       QMargins(static_cast<int>(e[0]), static_cast<int>(e[2]), static_cast<int>(e[1]),
                                static_cast<int>(e[3])),
                       window.devicePixelRatioF(), screen != nullptr ? screen->geometry().topLeft() : QPoint()};
}

QRect ServerPlace::in_server_pixels(const QRect& area) const { return server_pixels_within(area, factor, origin); }

QPoint ServerPlace::server_point(QPoint point) const { return server_point_of(point, factor, origin); }

bool on_x_server(const QWidget& window) { return x_connection(window) != nullptr; }

void ask_manager_to_move(const QWidget& window, QPoint client_top_left) {
    xcb_connection_t* c = x_connection(window);
    if (c == nullptr) return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_window_t root = root_of(c, id);
    const xcb_atom_t move = atom(c, "_NET_MOVERESIZE_WINDOW", 22);
    if (root == XCB_WINDOW_NONE || move == XCB_ATOM_NONE) return;
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = id;
    ev.type = move;
    // Static gravity (the client area's own corner), x and y given, asked
    // by the application.
    constexpr std::uint32_t STATIC_GRAVITY = 10;
    constexpr std::uint32_t X_AND_Y = (1U << 8) | (1U << 9);
    constexpr std::uint32_t FROM_APPLICATION = 1U << 12;
    ev.data.data32[0] = STATIC_GRAVITY | X_AND_Y | FROM_APPLICATION;
    ev.data.data32[1] = static_cast<std::uint32_t>(client_top_left.x());
    ev.data.data32[2] = static_cast<std::uint32_t>(client_top_left.y());
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&ev));
    xcb_flush(c);
}

}  // namespace kelvara::ui::window_keeper
