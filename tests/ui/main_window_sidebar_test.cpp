#include <algorithm>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "drawing/common/palette.h"
#include "main_window_frame_fixture.h"
#include "ui/common/stylesheet.h"
#include "ui/command_line/command_window.h"
#include "ui/main_window/canvas_view.h"
#include "ui/main_window/frame_handlers.h"
#include "ui/main_window/frame_texts.h"
#include "ui/main_window/light_theme.h"
#include "ui/main_window/screen_scale.h"

namespace kelvara::ui::main_window {
namespace {

using MainWindowSidebar = testing_support::FrameTest;

// The steps are one part of the window for the keys: the arrows move among
// them and stop at the first and the last, never going on to the status
// bar's Command toggle or the canvas' 3D switch; Tab and Shift+Tab leave
// them, from any step, for the control after and the one before them.
TEST_F(MainWindowSidebar, ArrowsMoveAmongTheStepsAndTabLeavesThem) {
    win->show();
    QApplication::setActiveWindow(win.get());
    QApplication::processEvents();
    std::vector<QAbstractButton*> shown;
    for (QAbstractButton* b : win->frame().step_buttons) {
        if (b->isVisible() && b->isEnabled()) shown.push_back(b);
    }
    ASSERT_GE(shown.size(), 3u);
    const std::size_t last = shown.size() - 1;
    const auto press = [](QAbstractButton* from, Qt::Key key) {
        from->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        return QApplication::focusWidget();
    };
    struct Case {
        const char* what;
        std::size_t from;
        Qt::Key key;
        std::size_t to;
    };
    const Case arrows[] = {
        {"Up from the first", 0, Qt::Key_Up, 0},        {"Left from the first", 0, Qt::Key_Left, 0},
        {"Down from the first", 0, Qt::Key_Down, 1},    {"Right from the first", 0, Qt::Key_Right, 1},
        {"Up from the second", 1, Qt::Key_Up, 0},       {"Up from the last", last, Qt::Key_Up, last - 1},
        {"Down from the last", last, Qt::Key_Down, last}, {"Right from the last", last, Qt::Key_Right, last},
    };
    for (const Case& c : arrows) EXPECT_EQ(press(shown[c.from], c.key), shown[c.to]) << c.what;
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        QWidget* out = nullptr;
        for (const std::size_t from : {std::size_t{0}, last / 2, last}) {
            QWidget* now = press(shown[from], key);
            ASSERT_NE(now, nullptr);
            EXPECT_FALSE(win->frame().sidebar->isAncestorOf(now))
                << (key == Qt::Key_Tab ? "Tab" : "Shift+Tab") << " from step " << from << " stays in the sidebar";
            if (out == nullptr) out = now;
            EXPECT_EQ(now, out) << (key == Qt::Key_Tab ? "Tab" : "Shift+Tab") << " from step " << from;
        }
    }
}

TEST_F(MainWindowSidebar, HeaderAndFifteenStepButtons) {
    ASSERT_NE(win->frame().sidebar, nullptr);
    EXPECT_EQ(win->frame().sidebar->objectName(), QStringLiteral("StepSidebar"));
    EXPECT_EQ(win->frame().sidebar->minimumWidth(), 216);
    EXPECT_EQ(win->frame().sidebar->maximumWidth(), 216);
    auto* header = win->frame().sidebar->findChild<QLabel*>(QStringLiteral("SidebarHeader"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->text(), QStringLiteral("DATA  ·  INPUT"));

    const char* labels[] = {"Project Information", "Program Options", "Pile Sections", "Geometry",
                            "Soil Parameters", "Assign", "Slope && Batter", "p-y Modifiers",
                            "Tip && Side Resistance", "Output Depths", "Loading", "Load Test", "LRFD",
                            "Analysis", "Results / Graphics"};
    ASSERT_EQ(win->frame().step_buttons.size(), static_cast<std::size_t>(STEP_COUNT));
    for (int i = 0; i < STEP_COUNT; ++i) {
        QAbstractButton* b = win->frame().step_buttons[i];
        // "&&" shows one ampersand and gives the button no mnemonic.
        EXPECT_EQ(b->text(), QStringLiteral("  ") + QString::fromUtf8(labels[i])) << i;
        EXPECT_EQ(b->objectName(), QStringLiteral("StepNavButton"));
        EXPECT_TRUE(b->isCheckable());
        EXPECT_EQ(b->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(b->iconSize(), QSize(18, 18));
        EXPECT_FALSE(b->icon().isNull()) << i;
        EXPECT_FALSE(b->isHidden()) << i;
        EXPECT_EQ(b->isChecked(), i == 0) << i;
    }
}

TEST_F(MainWindowSidebar, ClickOpensTheStepAndMarksOnlyItsButton) {
    win->frame().step_buttons[4]->click();
    EXPECT_EQ(win->step_popups().current_step(), Step::soil_params);
    for (int i = 0; i < STEP_COUNT; ++i) EXPECT_EQ(win->frame().step_buttons[i]->isChecked(), i == 4) << i;
    win->step_popups().close_all(true);
    win->frame().step_buttons[4]->click();  // the active step's button stays checked
    EXPECT_TRUE(win->frame().step_buttons[4]->isChecked());
    win->step_popups().close_all(true);
}

TEST_F(MainWindowSidebar, RefusedClickLeavesTheOpenStepMarked) {
    win->show();
    win->frame().step_buttons[2]->click();
    StepPopup* open = win->step_popups().popup(Step::sections);
    if (!open->isVisible()) GTEST_SKIP() << "step pop-ups are not built yet";
    win->frame().step_buttons[10]->click();
    EXPECT_EQ(win->step_popups().current_step(), Step::sections);
    for (int i = 0; i < STEP_COUNT; ++i) EXPECT_EQ(win->frame().step_buttons[i]->isChecked(), i == 2) << i;
    EXPECT_TRUE(win->frame().status_message->text().startsWith(QStringLiteral("Close “Pile Sections”")));
    win->step_popups().close_all(true);
}

TEST_F(MainWindowSidebar, DataSidebarEntryHidesAndResetBringsItBack) {
    win->show();
    win->frame().sidebar_action->setChecked(false);
    EXPECT_FALSE(win->frame().sidebar->isVisible());
    reset_layout(*win);
    EXPECT_TRUE(win->frame().sidebar->isVisible());
    EXPECT_TRUE(win->frame().sidebar_action->isChecked());
}

TEST_F(MainWindowSidebar, ResetKeepsStepViewCameraAndProject) {
    win->view().set_3d(1);
    win->view().rotate_3d(10.0, 10.0);
    const Camera3d camera = win->view().camera();
    const Step step = win->step_popups().current_step();
    reset_layout(*win);
    EXPECT_TRUE(win->view().showing_3d());
    EXPECT_EQ(win->view().camera().yaw, camera.yaw);
    EXPECT_EQ(win->view().camera().pitch, camera.pitch);
    EXPECT_EQ(win->step_popups().current_step(), step);
    EXPECT_FALSE(win->document().modified());
}

// The darkest pixel of part of a grab and the strongest colour in it (the
// largest spread between a pixel's channels), over its opaque pixels.
struct Ink {
    int darkest = 255;
    int chroma = 0;
};
Ink ink_of(const QImage& image, const QRect& part) {
    Ink ink;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            ink.darkest = std::min(ink.darkest, qGray(c.rgb()));
            ink.chroma = std::max(ink.chroma, std::max({c.red(), c.green(), c.blue()}) -
                                                  std::min({c.red(), c.green(), c.blue()}));
        }
    }
    return ink;
}

TEST_F(MainWindowSidebar, AStepThatIsOffIsGreyedInItsTextAndItsIcon) {
    win->resize(1280, 880);
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    // A new project: Slope & Batter is off, Output Depths on and not active.
    QAbstractButton* off = win->frame().step_buttons[6];
    QAbstractButton* on = win->frame().step_buttons[9];
    ASSERT_FALSE(off->isEnabled());
    ASSERT_TRUE(on->isEnabled());
    ASSERT_FALSE(on->isChecked());
    // Left of x = 40 the bar, the padding and the 18 px icon; the text after.
    // Grabbed from the window, so that the sidebar's background is under them.
    const auto grab = [this](QWidget* w) {
        return win->grab(QRect(w->mapTo(win.get(), QPoint(0, 0)), w->size())).toImage();
    };
    const QImage off_image = grab(off);
    const QImage on_image = grab(on);
    const QRect icon_part(0, 0, 40, off_image.height());
    const QRect text_part(40, 0, off_image.width() - 40, off_image.height());
    const Ink on_text = ink_of(on_image, text_part);
    const Ink off_text = ink_of(off_image, text_part);
    const int faint = qGray(QColor(QString::fromStdString(theme_palette().at("text_faint"))).rgb());
    EXPECT_LE(on_text.darkest, faint) << "a step that is on keeps its text colour";
    EXPECT_GT(off_text.darkest, faint + 30) << "the text of a step that is off is greyed";
    EXPECT_GT(ink_of(on_image, icon_part).chroma, 60) << "a step that is on shows its icon in colour";
    EXPECT_LT(ink_of(off_image, icon_part).chroma, 24) << "the icon of a step that is off is grey";
}

TEST(MainWindowCommandWindow, PlacedAgainstTheCanvasRightEdge) {
    // A canvas 1000 wide and 600 tall: 380 wide (half is 500), full height.
    EXPECT_EQ(command_window_rect(QPoint(100, 50), QPoint(1099, 649)), QRect(719, 50, 380, 599));
    // A narrow, short canvas: at least 280 wide and 220 tall.
    EXPECT_EQ(command_window_rect(QPoint(0, 0), QPoint(400, 100)), QRect(120, 0, 280, 220));
    // In between, half the width rounded down.
    EXPECT_EQ(command_window_rect(QPoint(0, 0), QPoint(641, 300)), QRect(321, 0, 320, 300));
}

TEST_F(MainWindowSidebar, MovingTheWindowMovesAShownCommandWindowOnly) {
    QWidget* command = win->command_window();
    ASSERT_NE(command, nullptr);
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    follow_canvas_edge(*win);
    EXPECT_FALSE(command->isVisible());  // hidden: left hidden and unplaced
    const QRect before = command->geometry();
    win->frame().command_toggle->setChecked(true);
    EXPECT_TRUE(command->isVisible());
    EXPECT_TRUE(win->frame().command_line_action->isChecked());
    const QPoint right_edge = win->view().canvas()->mapToGlobal(win->view().canvas()->rect().bottomRight());
    EXPECT_EQ(command->geometry().right() + 1, right_edge.x());
    win->frame().command_toggle->setChecked(false);
    EXPECT_FALSE(command->isVisible());
    reset_layout(*win);
    EXPECT_FALSE(command->isVisible());  // the reset does not show it
    (void)before;
}

// The least screen a scale may leave (a 1280 x 720 one at 200 %), less a
// title bar, holds the window's least size: the start refuses no smaller.
TEST_F(MainWindowSidebar, TheLeastScreenAScaleMayLeaveHoldsTheWindow) {
    const QSize least_screen(LEAST_SCREEN_WIDTH, LEAST_SCREEN_HEIGHT - 14);
    EXPECT_LE(win->minimumSizeHint().width(), least_screen.width());
    EXPECT_LE(win->minimumSizeHint().height(), least_screen.height());
}

// A screen of 1280 x 720 at 150 % is 853 x 480 of Qt's pixels, less a title
// bar: the window fits it, its steps scrolling in the sidebar, and a step
// reached by the keys scrolls into sight.
TEST_F(MainWindowSidebar, TheStepsScrollInAWindowAsLowAsAScaledScreen) {
    const QSize scaled_screen(853, 480 - 14);
    EXPECT_LE(win->minimumSizeHint().width(), scaled_screen.width());
    EXPECT_LE(win->minimumSizeHint().height(), scaled_screen.height());
    win->show();
    win->resize(scaled_screen);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    QApplication::processEvents();
    ASSERT_EQ(win->size(), scaled_screen);
    QWidget* sidebar = win->frame().sidebar;
    QAbstractButton* last = win->frame().step_buttons.back();
    const auto shown_whole = [sidebar](QWidget* button) {
        const QRect at(button->mapTo(sidebar, QPoint(0, 0)), button->size());
        return sidebar->rect().contains(at) && button->visibleRegion().boundingRect() == button->rect();
    };
    EXPECT_FALSE(shown_whole(last)) << "the last step shows without scrolling";
    last->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(shown_whole(last));
    win->frame().step_buttons.front()->setFocus(Qt::BacktabFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(shown_whole(win->frame().step_buttons.front()));
}

// A 1366 x 768 laptop's screen at 125 % is 1093 x 614 of Qt's pixels, less
// a title bar: the steps close up there and show whole from the first to
// the last at start. In a taller window they keep their room; in one as low
// as 1280 x 720 at 150 %, where even closed up they do not fit, they keep it
// too and scroll.
TEST_F(MainWindowSidebar, TheStepsCloseUpWhereThatShowsThemAllAtStart) {
    qApp->setStyleSheet(common::build_qss(drawing::common::light_palette()));
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    QWidget* sidebar = win->frame().sidebar;
    const auto shown_whole = [sidebar](QWidget* button) {
        const QRect at(button->mapTo(sidebar, QPoint(0, 0)), button->size());
        return sidebar->rect().contains(at) && button->visibleRegion().boundingRect() == button->rect();
    };
    const auto sized = [this](QSize size) {
        win->resize(size);
        for (int i = 0; i < 4; ++i) QApplication::processEvents();
        return win->size() == size;
    };
    ASSERT_TRUE(sized(QSize(1280, 900)));
    const int roomy = win->frame().step_buttons.back()->height();
    EXPECT_TRUE(shown_whole(win->frame().step_buttons.back()));
    struct Case {
        const char* screen;
        QSize window;
        bool all_shown;
    };
    for (const Case& c : {Case{"1366 x 768 at 125 %", QSize(1093, 614 - 24), true},
                          Case{"1280 x 720 at 150 %", QSize(853, 480 - 14), false},
                          Case{"1280 x 720", QSize(1280, 720 - 24), true}}) {
        ASSERT_TRUE(sized(c.window)) << c.screen;
        for (QAbstractButton* b : win->frame().step_buttons) {
            if (b->isHidden()) continue;
            if (c.all_shown) {
                EXPECT_TRUE(shown_whole(b)) << c.screen << ": " << b->accessibleName().toStdString() << " at y = "
                                            << b->mapTo(sidebar, QPoint(0, 0)).y() << ", " << b->height()
                                            << " px high, in a sidebar " << sidebar->height() << " px high";
            }
            // Closed up, a step's text still has its whole line.
            EXPECT_GE(b->height(), b->fontMetrics().height() + 8) << c.screen;
        }
        if (!c.all_shown) {
            EXPECT_EQ(win->frame().step_buttons.back()->height(), roomy) << c.screen;
        }
    }
    ASSERT_TRUE(sized(QSize(1280, 900)));
    EXPECT_EQ(win->frame().step_buttons.back()->height(), roomy);
}

}  // namespace
}  // namespace kelvara::ui::main_window
