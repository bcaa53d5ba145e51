// The window keeper's server check on a real X server with a window
// manager: the place and frame it reads are those the desktop's own tools
// read, a placement asks the server only what changes from one to the
// next (the manager's atoms and the root window are asked once), and a
// window asked to move keeps its size. In a build
// without the check, it says it cannot ask.
#include <memory>
#include <optional>

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "ui/window_keeper/server_frame.h"
#include "x_server.h"

#if KELVARA_SERVER_CHECK
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace kelvara::ui::main_window::desktop {
namespace {

using window_keeper::on_x_server;
using window_keeper::server_place;
using window_keeper::ServerPlace;

// A plain top-level window, shown and framed by the manager.
std::unique_ptr<QWidget> framed_window() {
    auto w = std::make_unique<QWidget>();
    w->resize(320, 200);
    w->show();
    EXPECT_TRUE(QTest::qWaitFor([&w] { return x_frame(*w).has_value(); }, 10000));
    return w;
}

#if KELVARA_SERVER_CHECK

xcb_connection_t* x_connection() {
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// How many requests ask sends to the server, told by the sequence numbers
// of two requests of no effect made round it.
template <typename Ask>
unsigned requests_of(xcb_connection_t* c, Ask ask) {
    const unsigned before = xcb_get_input_focus(c).sequence;
    ask();
    const unsigned after = xcb_get_input_focus(c).sequence;
    xcb_discard_reply(c, before);
    xcb_discard_reply(c, after);
    return after - before - 1;
}

TEST(ServerFrame, ThePlaceReadIsTheOneTheServerHolds) {
    const std::unique_ptr<QWidget> w = framed_window();
    ASSERT_TRUE(on_x_server(*w));
    const std::optional<ServerPlace> held = server_place(*w);
    ASSERT_TRUE(held.has_value());
    const std::optional<QRect> frame = x_frame(*w);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(held->frame_rect(), *frame);
    EXPECT_GT(held->frame.top(), 0);
}

TEST(ServerFrame, APlacementAsksOnlyWhatChanges) {
    const std::unique_ptr<QWidget> w = framed_window();
    xcb_connection_t* c = x_connection();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(server_place(*w).has_value());
    std::optional<ServerPlace> held;
    // The window's attributes, its frame extents, its size and its place on
    // the root: no atom, no root asked again.
    EXPECT_EQ(requests_of(c, [&] { held = server_place(*w); }), 4U);
    ASSERT_TRUE(held.has_value());
    // The message to the manager alone; the window stays where it is.
    EXPECT_EQ(requests_of(c, [&] { window_keeper::ask_manager_to_move(*w, held->client); }), 1U);
}

// Asked to move, the window goes there at the size it has, under every
// manager: Fluxbox reads the request's size even where its flags say none
// is asked, and sized the client by its frame, taller by the title bar.
TEST(ServerFrame, AWindowAskedToMoveKeepsItsSize) {
    const std::unique_ptr<QWidget> w = framed_window();
    const std::optional<ServerPlace> before = server_place(*w);
    ASSERT_TRUE(before.has_value());
    std::optional<ServerPlace> after;
    const auto moved_to = [&](const QRect& asked) {
        window_keeper::ask_manager_to_move(*w, asked);
        return QTest::qWaitFor(
            [&] {
                after = server_place(*w);
                return after.has_value() && after->client.topLeft() == asked.topLeft();
            },
            10000);
    };
    const QRect first = before->client.translated(24, 16);
    EXPECT_TRUE(moved_to(first)) << "the window did not move to (" << first.x() << ", " << first.y() << ")";
    // The manager answers its messages one after the other, and the server
    // carries out its requests in the order sent: once a second move has
    // landed, whatever the manager did with the first, a size too, has.
    const QRect second = first.translated(8, 8);
    EXPECT_TRUE(moved_to(second)) << "the window did not move on to (" << second.x() << ", " << second.y() << ")";
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->client.size(), before->client.size())
        << "moved, the window is " << after->client.width() << " x " << after->client.height();
}

#else

TEST(ServerFrame, ABuildWithoutTheCheckSaysItCannotAsk) {
    const std::unique_ptr<QWidget> w = framed_window();
    EXPECT_FALSE(on_x_server(*w));
    EXPECT_FALSE(server_place(*w).has_value());
}

#endif

}  // namespace
}  // namespace kelvara::ui::main_window::desktop
