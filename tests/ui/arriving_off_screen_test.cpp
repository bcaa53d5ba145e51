// Where the window system gives each window the keyboard as it maps it (a
// Wayland compositor), a box that comes up as work ends while a field is
// typed in waits off the screen: the keys typed on reach the field, and the
// box is put on the screen, and takes the keyboard, once the typing pauses
// or the user clicks the window it stands over; where the compositor hands
// the keyboard on when asked, it is on the screen at once.
#include <functional>
#include <memory>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "support/event_waits.h"
#include "support/typing_pause.h"
#include "ui/accessibility/default_button.h"
#include "ui/runs/arriving_windows.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::runs {
namespace {

// The watcher as on Wayland, for one test; the person's pause comes when
// the test says (pause_.end()), however slowly the machine runs.
class MappedAfterThePause : public ::testing::Test {
protected:
    void SetUp() override {
        ArrivingWindows& arriving = ArrivingWindows::instance();
        maps_before_ = arriving.mapping_takes_keyboard();
        way_before_ = arriving.arriving_way();
        arriving.set_mapping_takes_keyboard(true);
        arriving.set_arriving_way(ArrivingWay::off_screen_until_read);
        field_ = std::make_unique<QLineEdit>();
        field_->show();
        field_->activateWindow();
        QApplication::setActiveWindow(field_.get());
        field_->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(field_.get()));
    }
    void TearDown() override {
        field_.reset();
        ArrivingWindows::instance().set_mapping_takes_keyboard(maps_before_);
        ArrivingWindows::instance().set_arriving_way(way_before_);
    }

    // A letter as the keyboard gives it, to the field's window.
    void type(char letter) { QTest::keyClick(field_->windowHandle(), letter); }

    // Work has just ended: the box it opens is the work's.
    static void end_work() {
        emit RunWatch::instance().running_changed(true);
        emit RunWatch::instance().running_changed(false);
    }

    // Whether box is on the screen (shown to the window system).
    static bool mapped(const QWidget& box) { return box.windowHandle()->isVisible(); }

    kelvara::testing::PauseOnCue pause_;
    std::unique_ptr<QLineEdit> field_;

private:
    bool maps_before_ = false;
    ArrivingWay way_before_ = ArrivingWay::on_screen;
};

struct Ending {
    const char* name;
    // How the user turns to the box: by pausing, or by a click in the
    // window under it.
    bool by_click;
};

class BoxOffScreen : public MappedAfterThePause, public ::testing::WithParamInterface<Ending> {};

TEST_P(BoxOffScreen, WaitsOffTheScreenWhileTheFieldTakesTheTyping) {
    type('a');
    end_work();
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"), QStringLiteral("Read me."), QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    ASSERT_TRUE(box.isVisible());
    ASSERT_NE(box.windowHandle(), nullptr);
    // Up for the program, not on the screen.
    EXPECT_FALSE(mapped(box));
    type('b');
    type('c');
    EXPECT_EQ(field_->text(), QStringLiteral("abc"));
    EXPECT_FALSE(mapped(box)) << "mapped while the typing went on";
    if (GetParam().by_click)
        QTest::mouseClick(field_->windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
    else
        pause_.end();
    EXPECT_TRUE(kelvara::testing::wait_until([&] { return mapped(box); }));
    EXPECT_TRUE(kelvara::testing::wait_until([&] { return QApplication::activeWindow() == &box; }));
    EXPECT_TRUE(box.isVisible());
    // The click was the user's turn to the box, not an edit of the field.
    EXPECT_EQ(field_->text(), QStringLiteral("abc"));
    // The user reads it and closes it with Return.
    QTest::keyClick(box.windowHandle(), Qt::Key_Return);
    EXPECT_FALSE(box.isVisible());
    // Shown again later, with no typing, it is a box as any other.
    box.show();
    EXPECT_TRUE(mapped(box));
    EXPECT_FALSE(box.testAttribute(Qt::WA_DontShowOnScreen));
    box.hide();
}

INSTANTIATE_TEST_SUITE_P(Endings, BoxOffScreen,
                         ::testing::Values(Ending{"ThePause", false}, Ending{"AClickUnderIt", true}),
                         [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

// Closed by the program before the pause (the results gone), the box is
// never put on the screen, and the keyboard stays in the field: not when
// the pause comes either, which the next box of the work is put on the
// screen at.
TEST_F(MappedAfterThePause, ABoxClosedWhileOffTheScreenNeverShows) {
    type('a');
    end_work();
    QMessageBox box(QMessageBox::Information, QStringLiteral("Saved"), QStringLiteral("Saved."), QMessageBox::Ok);
    box.show();
    ASSERT_FALSE(mapped(box));
    box.hide();
    EXPECT_EQ(QApplication::activeWindow(), field_.get());
    type('b');
    EXPECT_EQ(field_->text(), QStringLiteral("ab"));
    QMessageBox next(QMessageBox::Warning, QStringLiteral("Warning"), QStringLiteral("Read me."), QMessageBox::Ok);
    next.show();
    ASSERT_FALSE(mapped(next));
    pause_.end();
    ASSERT_TRUE(kelvara::testing::wait_until([&] { return mapped(next); })) << "the pause never came";
    EXPECT_FALSE(mapped(box)) << "the box closed off the screen was put on it";
    EXPECT_NE(QApplication::activeWindow(), &box);
    next.hide();
}

// Where the compositor hands the keyboard on when asked (X, or Wayland with
// xdg-activation), the box is on the screen at once: the compositor has its
// surface. On either way it is told to assistive tools as up and modal,
// and off the screen while it is.
class BoxUnderTyping : public MappedAfterThePause, public ::testing::WithParamInterface<ArrivingWay> {
protected:
    void SetUp() override {
        accessibility::install(QCoreApplication::instance());
        MappedAfterThePause::SetUp();
        ArrivingWindows::instance().set_arriving_way(GetParam());
    }
    static bool told_modal(QWidget& w) { return QAccessible::queryAccessibleInterface(&w)->state().modal; }
    static bool told_visible(QWidget& w) { return !QAccessible::queryAccessibleInterface(&w)->state().invisible; }
    static bool told_off_screen(QWidget& w) { return QAccessible::queryAccessibleInterface(&w)->state().offscreen; }
};

TEST_P(BoxUnderTyping, IsToldModalAndOnTheScreenWhereTheCompositorHandsTheKeyboardOn) {
    type('a');
    end_work();
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"), QStringLiteral("Read me."), QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    ASSERT_TRUE(ArrivingWindows::instance().guards(&box));
    const bool on_screen = GetParam() == ArrivingWay::on_screen;
    // The compositor has its surface where the box is on the screen.
    EXPECT_EQ(mapped(box), on_screen);
    EXPECT_TRUE(told_modal(box)) << "a box that blocks the window typed in is told not modal";
    EXPECT_TRUE(told_visible(box));
    EXPECT_EQ(told_off_screen(box), !on_screen) << "the box is told where it is not";
    type('b');
    EXPECT_EQ(field_->text(), QStringLiteral("ab"));
    pause_.end();
    ASSERT_TRUE(kelvara::testing::wait_until([&] { return QApplication::activeWindow() == &box; }));
    EXPECT_TRUE(told_modal(box));
    EXPECT_TRUE(mapped(box));
    EXPECT_FALSE(told_off_screen(box));
    QTest::keyClick(box.windowHandle(), Qt::Key_Return);
    EXPECT_FALSE(box.isVisible());
    // Shown again with no typing, as Qt shows a modal box.
    box.show();
    EXPECT_TRUE(box.isModal());
    EXPECT_TRUE(told_modal(box));
    box.hide();
    EXPECT_EQ(field_->text(), QStringLiteral("ab"));
}

INSTANTIATE_TEST_SUITE_P(Ways, BoxUnderTyping,
                         ::testing::Values(ArrivingWay::on_screen, ArrivingWay::off_screen_until_read),
                         [](const ::testing::TestParamInfo<ArrivingWay>& info) {
                             return std::string(info.param == ArrivingWay::on_screen ? "OnScreen" : "OffScreen");
                         });

}  // namespace
}  // namespace kelvara::ui::runs
