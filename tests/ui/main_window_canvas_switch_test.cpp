#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>

#include "main_window_fixture.h"
#include "ui/main_window/canvas_view.h"

namespace kelvara::ui::main_window {
namespace {

using MainWindowCanvasSwitch = testing_support::FrameTest;

TEST_F(MainWindowCanvasSwitch, TwoButtonsFloatingOverTheCanvas) {
    ASSERT_NE(win->dimension_box, nullptr);
    EXPECT_EQ(win->dimension_box->parentWidget(), win->view);
    EXPECT_EQ(win->dimension_box->objectName(), QStringLiteral("KotakDimensi"));
    ASSERT_EQ(win->dimension_buttons.size(), 2U);
    const char* texts[] = {"2D", "3D"};
    const char* tips[] = {"Plan/section view (2D)", "3D view — drag the MIDDLE mouse button to rotate"};
    for (int i = 0; i < 2; ++i) {
        QAbstractButton* b = win->dimension_buttons[i];
        EXPECT_EQ(b->text(), QString::fromUtf8(texts[i]));
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(tips[i]));
        EXPECT_EQ(b->objectName(), QStringLiteral("SegButton"));
        EXPECT_EQ(b->size(), QSize(30, 21));
        EXPECT_EQ(b->isChecked(), i == 0);
    }
    EXPECT_FALSE(win->canvas_3d);
    EXPECT_EQ(win->k3d.yaw, 34.0);
    EXPECT_EQ(win->k3d.pitch, 22.0);
}

TEST_F(MainWindowCanvasSwitch, BoxStaysInTheTopRightCornerOnResize) {
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    for (int width : {600, 900, 60}) {
        win->view->setMinimumSize(0, 0);
        win->view->resize(width, 400);
        win->place_dimension_box();
        const int box = win->dimension_box->width();
        EXPECT_EQ(win->dimension_box->pos(), QPoint(std::max(0, width - box - 12), 28)) << width;
    }
    // Through the canvas' resize callback, without calling the placement.
    win->resize(1400, 900);
    QCoreApplication::processEvents();
    EXPECT_EQ(win->dimension_box->x(), win->view->width() - win->dimension_box->width() - 12);
}

TEST_F(MainWindowCanvasSwitch, SwitchingRedrawsFittedAndSaysSo) {
    win->set_status(QStringLiteral("before"));
    win->dimension_buttons[0]->click();  // 2D while 2D: nothing
    EXPECT_EQ(draws_2d + draws_3d, 0);
    EXPECT_EQ(win->status_msg->text(), QStringLiteral("before"));

    win->dimension_buttons[1]->click();
    EXPECT_TRUE(win->canvas_3d);
    EXPECT_EQ(draws_3d, 1);
    EXPECT_EQ(win->status_msg->text(), QStringLiteral("3D view"));
    win->dimension_buttons[1]->click();  // 3D while 3D: nothing
    EXPECT_EQ(draws_3d, 1);

    win->dimension_buttons[0]->click();
    EXPECT_FALSE(win->canvas_3d);
    EXPECT_EQ(draws_2d, 1);
    EXPECT_EQ(win->status_msg->text(), QStringLiteral("2D view"));
}

TEST_F(MainWindowCanvasSwitch, DragTurnsTheCameraOnlyIn3D) {
    win->rotate_3d(100.0, -100.0);
    QCoreApplication::processEvents();
    EXPECT_EQ(win->k3d.yaw, 34.0);
    EXPECT_EQ(win->k3d.pitch, 22.0);
    EXPECT_EQ(draws_2d + draws_3d, 0);

    win->set_canvas_3d(1);
    draws_3d = 0;
    win->rotate_3d(100.0, 0.0);
    EXPECT_DOUBLE_EQ(win->k3d.yaw, 349.0);
    win->rotate_3d(0.0, -100.0);
    EXPECT_DOUBLE_EQ(win->k3d.pitch, 57.0);
    win->rotate_3d(0.0, -200.0);
    EXPECT_DOUBLE_EQ(win->k3d.pitch, 88.0);
    // The three moves of this event-loop turn are drawn once, unfitted.
    EXPECT_EQ(draws_3d, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(draws_3d, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(draws_3d, 1);
}

TEST_F(MainWindowCanvasSwitch, CameraKeepsItsAnglesAcrossViews) {
    win->set_canvas_3d(1);
    win->rotate_3d(-100.0, 0.0);
    win->set_canvas_3d(0);
    win->set_canvas_3d(1);
    EXPECT_DOUBLE_EQ(win->k3d.yaw, 79.0);
}

}  // namespace
}  // namespace kelvara::ui::main_window
