/*
 * Drives the 2D/3D switch that floats over the canvas, through its buttons and through the view's
 * own calls, and checks its look, its place, the redraws and the status message. A click or set_3d
 * changes the view and draws it at once, while a drag changes the camera's angles and leaves the
 * drawing to the event loop. The counters draws_2d and draws_3d tell these apart, so tests read or
 * reset them between steps.
 */
#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>

#include "main_window_frame_fixture.h"
#include "ui/main_window/canvas_view.h"

namespace kelvara::ui::main_window {
namespace {

using MainWindowCanvasSwitch = testing_support::FrameTest;

TEST_F(MainWindowCanvasSwitch, TwoButtonsFloatingOverTheCanvas) {
    ASSERT_NE(win->frame().view_switch, nullptr);
    EXPECT_EQ(win->frame().view_switch->parentWidget(), win->view().canvas());
    EXPECT_EQ(win->frame().view_switch->objectName(), QStringLiteral("KotakDimensi"));
    ASSERT_EQ(win->frame().view_switch_buttons.size(), 2U);
    const char* texts[] = {"2D", "3D"};
    const char* tips[] = {"Plan/section view (2D)", "3D view — drag the MIDDLE mouse button to rotate"};
    // Index 0 is the 2D button and index 1 the 3D one, an order the later tests rely on when they
    // click by index. The first is checked, as the window starts in 2D.
    for (int i = 0; i < 2; ++i) {
        QAbstractButton* b = win->frame().view_switch_buttons[i];
        EXPECT_EQ(b->text(), QString::fromUtf8(texts[i]));
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(tips[i]));
        EXPECT_EQ(b->objectName(), QStringLiteral("SegButton"));
        EXPECT_EQ(b->size(), QSize(30, 21));
        EXPECT_EQ(b->isChecked(), i == 0);
    }
    EXPECT_FALSE(win->view().showing_3d());
    EXPECT_EQ(win->view().camera().yaw, 34.0);
    EXPECT_EQ(win->view().camera().pitch, 22.0);
}

TEST_F(MainWindowCanvasSwitch, BoxStaysInTheTopRightCornerOnResize) {
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    // At width 60 the sum 60 - box - 12 is below zero for a box wider than 48, and the box then
    // stays at x = 0 instead of leaving the canvas on the left.
    for (int width : {600, 900, 60}) {
        // The canvas has a minimum size of its own, which would stop the resize to 60.
        win->view().canvas()->setMinimumSize(0, 0);
        win->view().canvas()->resize(width, 400);
        win->view().place_switch();
        const int box = win->frame().view_switch->width();
        EXPECT_EQ(win->frame().view_switch->pos(), QPoint(std::max(0, width - box - 12), 28)) << width;
    }
    // Through the canvas' resize callback, without calling the placement.
    win->resize(1400, 900);
    // The layout passes the window's new size to the canvas through events, so the box moves after
    // they have run.
    QCoreApplication::processEvents();
    EXPECT_EQ(win->frame().view_switch->x(), win->view().canvas()->width() - win->frame().view_switch->width() - 12);
}

TEST_F(MainWindowCanvasSwitch, SwitchingRedrawsFittedAndSaysSo) {
    win->status_bar().set_message(QStringLiteral("before"));
    win->frame().view_switch_buttons[0]->click();  // 2D while 2D: nothing
    // No draw of either kind, and the message set above survives: a click on the button already
    // chosen is no switch.
    EXPECT_EQ(draws_2d + draws_3d, 0);
    EXPECT_EQ(win->frame().status_message->text(), QStringLiteral("before"));

    win->frame().view_switch_buttons[1]->click();
    EXPECT_TRUE(win->view().showing_3d());
    EXPECT_EQ(draws_3d, 1);
    EXPECT_EQ(win->frame().status_message->text(), QStringLiteral("3D view"));
    win->frame().view_switch_buttons[1]->click();  // 3D while 3D: nothing
    EXPECT_EQ(draws_3d, 1);

    win->frame().view_switch_buttons[0]->click();
    EXPECT_FALSE(win->view().showing_3d());
    EXPECT_EQ(draws_2d, 1);
    EXPECT_EQ(win->frame().status_message->text(), QStringLiteral("2D view"));
}

TEST_F(MainWindowCanvasSwitch, DragTurnsTheCameraOnlyIn3D) {
    win->view().rotate_3d(100.0, -100.0);
    // Gives a postponed draw the chance to run, so that the zero below means none was asked for.
    QCoreApplication::processEvents();
    EXPECT_EQ(win->view().camera().yaw, 34.0);
    EXPECT_EQ(win->view().camera().pitch, 22.0);
    EXPECT_EQ(draws_2d + draws_3d, 0);

    win->view().set_3d(1);
    // Switching to 3D has drawn once, and that draw is not to be counted with the drags.
    draws_3d = 0;
    win->view().rotate_3d(100.0, 0.0);
    // A hundred pixels to the right take off 45 degrees: 34 - 45 = -11, which wraps to 349.
    EXPECT_DOUBLE_EQ(win->view().camera().yaw, 349.0);
    win->view().rotate_3d(0.0, -100.0);
    // A hundred pixels up add 35 degrees: 22 + 35 = 57.
    EXPECT_DOUBLE_EQ(win->view().camera().pitch, 57.0);
    win->view().rotate_3d(0.0, -200.0);
    // Another 200 up would give 57 + 70 = 127, and the pitch stops at 88.
    EXPECT_DOUBLE_EQ(win->view().camera().pitch, 88.0);
    // The three moves of this event-loop turn are drawn once, unfitted.
    EXPECT_EQ(draws_3d, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(draws_3d, 1);
    // A second turn of the loop shows that no further draw was left waiting.
    QCoreApplication::processEvents();
    EXPECT_EQ(draws_3d, 1);
}

TEST_F(MainWindowCanvasSwitch, CameraKeepsItsAnglesAcrossViews) {
    win->view().set_3d(1);
    win->view().rotate_3d(-100.0, 0.0);
    win->view().set_3d(0);
    win->view().set_3d(1);
    // 34 + 45 = 79 from the drag to the left. Going to 2D and back does not return the yaw to its
    // starting 34.
    EXPECT_DOUBLE_EQ(win->view().camera().yaw, 79.0);
}

}  // namespace
}  // namespace kelvara::ui::main_window
