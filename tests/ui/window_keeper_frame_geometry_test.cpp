// Where a dialog's frame goes on its screen: the largest size that fits with
// the frame on the free area, the least move that puts it there, where Qt
// must be told to move it, and which places the window manager gives are
// out of the person's reach.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cmath>

#include <gtest/gtest.h>

#include "ui/window_keeper/frame_geometry.h"

namespace kelvara::ui::window_keeper {
namespace {

struct FitCase {
    const char* what;
    QSize wanted;
    QPoint frame_top_left;
    QRect expected;
};

const QRect SCREEN_1280(0, 0, 1280, 720);
const QMargins FRAME(1, 24, 1, 1);

TEST(FitOnScreen, TheLargestSizeThatFitsWithTheFrameOnTheFreeArea) {
    const FitCase cases[] = {
        {"fits where it is", {640, 480}, {100, 50}, {101, 74, 640, 480}},
        // 1320 x 690 (frame 1322 x 715) on 1280 x 720: as wide and as tall as
        // the screen leaves room for beside and below the frame.
        {"wider than the screen", {1320, 690}, {-21, 2}, {1, 26, 1278, 690}},
        {"taller than the screen", {660, 700}, {300, 10}, {301, 24, 660, 695}},
        {"title bar above the top", {600, 400}, {200, -30}, {201, 24, 600, 400}},
        {"frame past the right and the bottom", {600, 400}, {900, 500}, {679, 319, 600, 400}},
        {"frame past the left", {600, 400}, {-100, 100}, {1, 124, 600, 400}},
    };
    for (const FitCase& c : cases) {
        const QRect got = fit_on_screen(c.wanted, c.frame_top_left, SCREEN_1280, FRAME);
        EXPECT_EQ(got, c.expected) << c.what;
        EXPECT_TRUE(SCREEN_1280.contains(got.marginsAdded(FRAME))) << c.what;
    }
    // A free area that starts below a top panel: the title bar goes below it.
    const QRect below_panel(0, 32, 1280, 688);
    EXPECT_EQ(fit_on_screen({600, 400}, {10, 0}, below_panel, FRAME), QRect(11, 56, 600, 400));
    // A screen smaller than the frame alone: the top left of the frame stays
    // on it, where the title bar is.
    EXPECT_EQ(fit_on_screen({600, 400}, {50, 50}, QRect(0, 0, 10, 10), FRAME).topLeft(), QPoint(1, 24));
}

// Where a window is moved so that, once Qt and the window manager have put
// it there, its frame lies on the free area: Qt moves a created window's
// client area by the frame it knows of (none while the window, shown again,
// is not framed anew), and a window not yet created by its frame.
TEST(MoveTarget, TheFrameLandsOnTheFreeAreaWhateverFrameQtKnowsOf) {
    struct Case {
        const char* what;
        QRect available;
        QMargins frame;
        QMargins known;
        bool created;
        QPoint frame_top_left;
    };
    const QSize wanted(926, 664);
    const QMargins openbox(1, 20, 1, 1);
    const Case cases[] = {
        {"shown again, not framed anew yet", SCREEN_1280, openbox, {}, true, {-1, -20}},
        {"shown again where it was", SCREEN_1280, openbox, {}, true, {100, 30}},
        {"framed", SCREEN_1280, openbox, openbox, true, {-1, -20}},
        {"not created yet", SCREEN_1280, openbox, {}, false, {-1, -20}},
        {"below a top panel, not framed anew", QRect(0, 32, 1280, 688), FRAME, {}, true, {0, 0}},
        {"below a top panel, framed", QRect(0, 32, 1280, 688), FRAME, FRAME, true, {0, 0}},
        {"past the right, not framed anew", SCREEN_1280, FRAME, {}, true, {600, 100}},
        {"a second screen, framed", QRect(1280, 0, 1920, 1080), FRAME, FRAME, true, {1000, -5}},
    };
    for (const Case& c : cases) {
        const QRect fitted = fit_on_screen(wanted, c.frame_top_left, c.available, c.frame);
        const QPoint target = move_target(fitted.topLeft(), c.known, c.frame, c.created);
        // Where Qt and the window manager then put the client area.
        const QPoint client = c.created ? target + QPoint(c.known.left(), c.known.top())
                                        : target + QPoint(c.frame.left(), c.frame.top());
        EXPECT_EQ(client, fitted.topLeft()) << c.what;
        const QRect frame = QRect(client, fitted.size()).marginsAdded(c.frame);
        EXPECT_TRUE(c.available.contains(frame))
            << c.what << ": frame at (" << frame.x() << ", " << frame.y() << "), " << frame.width() << " x "
            << frame.height();
    }
}

// fit_on_screen of a window where it is: its size and its frame's place
// now in, what keep_on_screen gives it out.
TEST(FittedGeometry, AWindowWhereItIsKeepsWhatFitsAndMovesTheLeast) {
    struct Case {
        const char* what;
        QRect client;
        QRect expected;
    };
    const Case cases[] = {
        {"fits where it is", {101, 74, 640, 480}, {101, 74, 640, 480}},
        {"title bar above the top", {201, 10, 600, 400}, {201, 24, 600, 400}},
        {"frame past the right and the bottom", {1000, 600, 600, 400}, {679, 319, 600, 400}},
        {"wider and taller than the screen", {-20, -20, 1400, 800}, {1, 24, 1278, 695}},
        {"wholly off the screen", {3000, 2000, 300, 200}, {979, 519, 300, 200}},
    };
    for (const Case& c : cases) {
        const QRect got = fitted_geometry(c.client, SCREEN_1280, FRAME);
        EXPECT_EQ(got, c.expected) << c.what;
        EXPECT_TRUE(SCREEN_1280.contains(got.marginsAdded(FRAME))) << c.what;
    }
}

// A frame the window manager put where the person cannot take hold of it
// again: its title bar above the free area, the frame wholly off it, or
// larger than it. A frame only partly past a side or the bottom may be the
// person's doing.
TEST(OutOfReach, TheTitleBarAboveTheAreaOrTheFrameWhollyOffItOrLargerThanIt) {
    struct Case {
        const char* what;
        QRect frame;
        bool out;
    };
    const QRect below_panel(0, 32, 1280, 688);
    const Case cases[] = {
        {"on the area", {100, 100, 400, 300}, false},
        {"at the area's top left", {0, 32, 400, 300}, false},
        {"title bar above the area", {100, 31, 400, 300}, true},
        {"title bar on the top panel", {100, 0, 400, 300}, true},
        {"partly past the right", {1100, 100, 400, 300}, false},
        {"partly below the bottom", {100, 600, 400, 300}, false},
        {"partly past the left", {-200, 100, 400, 300}, false},
        {"wholly past the right", {1280, 100, 400, 300}, true},
        {"wholly below the bottom", {100, 720, 400, 300}, true},
        {"wholly past the left", {-400, 100, 400, 300}, true},
        {"as tall and as wide as the area", {0, 32, 1280, 688}, false},
        {"taller than the area", {100, 32, 400, 689}, true},
        {"wider than the area", {0, 100, 1281, 300}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(out_of_reach(c.frame, below_panel), c.out) << c.what;
}

// A free area in Qt's pixels, in the server's on a scaled screen: each side
// inwards to the nearest whole pixel of the server's, so that a frame held
// within it is on the screen itself.
TEST(ServerPixelsWithin, AScaledAreaInTheServersPixelsTakenInwards) {
    struct Case {
        const char* what;
        QRect area;
        double factor;
        QPoint origin;
        QRect expected;
    };
    const Case cases[] = {
        {"unscaled", {0, 32, 1280, 688}, 1.0, {0, 0}, {0, 32, 1280, 688}},
        {"1.5 on 1280x720: 853 x 1.5 falls short of 1280", {0, 0, 853, 480}, 1.5, {0, 0}, {0, 0, 1279, 720}},
        {"1.25 on 1280x720", {0, 0, 1024, 576}, 1.25, {0, 0}, {0, 0, 1280, 720}},
        {"2 on 1920x1080", {0, 0, 960, 540}, 2.0, {0, 0}, {0, 0, 1920, 1080}},
        {"a panel of 21 px at 1.5, 14 of Qt's", {0, 14, 853, 466}, 1.5, {0, 0}, {0, 21, 1279, 699}},
        {"a second screen right of the first", {1280, 0, 853, 480}, 1.5, {1280, 0}, {1280, 0, 1279, 720}},
        {"a side between two pixels, inwards", {1, 1, 10, 10}, 1.5, {0, 0}, {2, 2, 14, 14}},
    };
    for (const Case& c : cases) EXPECT_EQ(server_pixels_within(c.area, c.factor, c.origin), c.expected) << c.what;
}

// A client whose frame stands flush with a side of the free area, on a
// screen Qt scales by a whole factor, moved to start on a whole pixel of
// Qt's: the frame Qt reckons from it (its place and the manager's margins
// halved and rounded) then lies on the area too. Openbox at 1366x768 at 2
// puts a Results pop-up grown past the foot flush with it, its bottom edge
// 5 of the screen's pixels: Qt saw the frame at 88, 297 tall, on an area
// 384 tall.
TEST(OnWholeQtPixels, AFrameFlushWithASideStartsOnAWholePixelOfQts) {
    struct Case {
        const char* what;
        QRect client;
        double factor;
        QPoint origin;
        QRect expected;
    };
    const QRect area(0, 0, 1366, 768);
    const QMargins openbox(1, 20, 1, 5);
    const Case cases[] = {
        {"flush with the foot at 2, up a pixel", {8, 195, 1350, 568}, 2.0, {0, 0}, {8, 194, 1350, 568}},
        {"flush with the right side at 2, left a pixel", {15, 100, 1350, 500}, 2.0, {0, 0}, {14, 100, 1350, 500}},
        {"flush with the left side at 2, right a pixel", {1, 100, 600, 400}, 2.0, {0, 0}, {2, 100, 600, 400}},
        {"on whole pixels already", {8, 194, 1350, 568}, 2.0, {0, 0}, {8, 194, 1350, 568}},
        {"clear of every side, left where it is", {9, 101, 600, 400}, 2.0, {0, 0}, {9, 101, 600, 400}},
        {"unscaled", {8, 195, 1350, 568}, 1.0, {0, 0}, {8, 195, 1350, 568}},
        {"1.5, left to the rounding room", {8, 195, 1350, 568}, 1.5, {0, 0}, {8, 195, 1350, 568}},
        {"a second screen's origin", {1375, 195, 1350, 568}, 2.0, {1366, 0}, {1375, 194, 1350, 568}},
    };
    for (const Case& c : cases) {
        const QRect on_area = area.translated(c.origin);
        EXPECT_EQ(on_whole_qt_pixels(c.client, on_area, openbox, c.factor, c.origin), c.expected) << c.what;
    }
    // The case Openbox made, as Qt reckons its frame after the move: on the
    // area of 683 x 384 of Qt's pixels.
    const QRect moved = on_whole_qt_pixels({8, 195, 1350, 568}, area, openbox, 2.0, {0, 0});
    const auto qt = [](int server) { return static_cast<int>(std::lround(server / 2.0)); };
    const int frame_top = qt(moved.top()) - qt(openbox.top());
    const int frame_bottom = qt(moved.top()) + qt(moved.height()) + qt(openbox.bottom());
    EXPECT_GE(frame_top, 0);
    EXPECT_LE(frame_bottom, 384);
}

// A size a window manager keeps where Qt asks it to size the window in
// steps of the screen's pixels: the one asked comes back from the server
// no smaller than wanted, and asked again it stays.
TEST(KeptSize, ASizeTheManagerCutsToItsStepComesBackWhole) {
    struct Case {
        const char* what;
        QSize wanted;
        double factor;
        QSize expected;
    };
    const Case cases[] = {
        {"unscaled, every size kept", {925, 661}, 1.0, {925, 661}},
        {"1.25 steps by one pixel", {925, 661}, 1.25, {925, 661}},
        {"2: every size a whole step", {925, 661}, 2.0, {925, 661}},
        {"1.5: 926 is 1389, cut to 1388, read as 925", {926, 660}, 1.5, {927, 660}},
        {"1.5: 925 is 1388 (1387.5 rounded), a whole step", {925, 661}, 1.5, {925, 661}},
        {"1.75 steps by two: 3 is 5, cut to 4, read as 2", {3, 8}, 1.75, {5, 8}},
        {"nothing wanted", {0, 0}, 1.5, {0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(kept_size_at(c.wanted, c.factor), c.expected) << c.what;
    // The server's answer to every size at 1.5 and 1.75: the size asked,
    // no smaller than wanted and at most a step of the screen's more.
    for (const double factor : {1.5, 1.75}) {
        const int step = static_cast<int>(std::floor(factor + 0.5));
        const auto served = [&](int length) {
            const int asked = static_cast<int>(std::floor(length * factor + 0.5));
            return static_cast<int>(std::floor((asked - asked % step) / factor + 0.5));
        };
        for (int wanted = 1; wanted < 2000; ++wanted) {
            const int kept = kept_size_at(QSize(wanted, wanted), factor).width();
            ASSERT_EQ(served(kept), kept) << wanted << " at " << factor;
            ASSERT_GE(kept, wanted) << wanted << " at " << factor;
            ASSERT_LE(kept - wanted, step) << wanted << " at " << factor;
        }
    }
}

}  // namespace
}  // namespace kelvara::ui::window_keeper
