// Which way a box that comes up under the typing takes, by what the window
// system offers, and what assistive tools and the compositor are told of
// it: where the compositor hands the keyboard on when asked (X, or Wayland
// with xdg-activation) the box is on the screen at once; where it gives
// the keyboard to whatever it maps (Weston) the box waits off the screen.
// Either way it is told as modal while it blocks the windows under it, as
// a modal box of Qt's own is, which Qt itself never tells.
#include <memory>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QDialog>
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
#include "ui/runs/compositor_focus.h"

namespace kelvara::ui::runs {
namespace {

struct Globals {
    const char* name;
    bool wayland;
    std::vector<std::string> globals;
    ArrivingWay way;
};

TEST(ArrivingWay, ByWhatTheWindowSystemOffers) {
    const std::vector<std::string> weston = {"wl_compositor", "wl_shm", "xdg_wm_base", "wl_seat",
                                             "zwp_text_input_manager_v1", "weston_desktop_shell"};
    std::vector<std::string> mutter = {"wl_compositor", "xdg_wm_base", "gtk_shell1", "wl_seat",
                                       "zwp_text_input_manager_v3", "xdg_activation_v1"};
    const std::vector<std::string> kwin = {"wl_compositor", "xdg_activation_v1", "org_kde_plasma_shell"};
    const Globals cases[] = {
        {"X", false, {}, ArrivingWay::on_screen},
        // The globals of a Wayland compositor mean nothing on X.
        {"XWithListedGlobals", false, weston, ArrivingWay::on_screen},
        {"Weston", true, weston, ArrivingWay::off_screen_until_read},
        {"Mutter", true, mutter, ArrivingWay::on_screen},
        {"KWin", true, kwin, ArrivingWay::on_screen},
        // No answer from the compositor: the way that needs nothing of it.
        {"NoAnswer", true, {}, ArrivingWay::off_screen_until_read},
        // A name that only begins as the protocol's does is another one.
        {"LookAlike", true, {"xdg_activation_v1_draft", "xdg_activation"}, ArrivingWay::off_screen_until_read},
    };
    for (const Globals& c : cases) {
        EXPECT_EQ(arriving_way(c.wayland, c.globals), c.way) << c.name;
    }
}

// Qt's offscreen platform loads no Wayland library: nothing to ask.
TEST(ArrivingWay, NoCompositorListsNoGlobals) { EXPECT_TRUE(wayland_globals().empty()); }

bool told_modal(QWidget& w) { return QAccessible::queryAccessibleInterface(&w)->state().modal; }
bool told_visible(QWidget& w) { return !QAccessible::queryAccessibleInterface(&w)->state().invisible; }

// Qt's own modal box, and a window that is none.
TEST(ToldModal, QtsModalBoxAndAPlainDialog) {
    accessibility::install(QCoreApplication::instance());
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"), QStringLiteral("Read me."), QMessageBox::Ok);
    box.setInformativeText(QStringLiteral("More."));
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    EXPECT_TRUE(told_modal(box));
    // Read as Qt's own interface reads a message box.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&box);
    EXPECT_EQ(face->role(), QAccessible::AlertMessage);
    EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("Read me."));
    EXPECT_EQ(face->text(QAccessible::Help), QStringLiteral("More."));
    box.hide();
    QDialog plain;
    plain.show();
    EXPECT_FALSE(told_modal(plain));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&plain)->role(), QAccessible::Dialog);
    plain.hide();
}

class BoxUnderTyping : public ::testing::TestWithParam<ArrivingWay> {
protected:
    void SetUp() override {
        accessibility::install(QCoreApplication::instance());
        ArrivingWindows& arriving = ArrivingWindows::instance();
        way_before_ = arriving.arriving_way();
        arriving.set_arriving_way(GetParam());
        field_ = std::make_unique<QLineEdit>();
        field_->show();
        field_->activateWindow();
        QApplication::setActiveWindow(field_.get());
        field_->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(field_.get()));
    }
    void TearDown() override {
        field_.reset();
        ArrivingWindows::instance().set_arriving_way(way_before_);
    }
    void type(char letter) { QTest::keyClick(field_->windowHandle(), letter); }
    static void end_work() {
        emit RunWatch::instance().running_changed(true);
        emit RunWatch::instance().running_changed(false);
    }

    kelvara::testing::PauseOnCue pause_;
    std::unique_ptr<QLineEdit> field_;

private:
    ArrivingWay way_before_ = ArrivingWay::on_screen;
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
    EXPECT_EQ(box.windowHandle()->isVisible(), on_screen);
    EXPECT_TRUE(told_modal(box)) << "a box that blocks the window typed in is told not modal";
    EXPECT_TRUE(told_visible(box));
    type('b');
    EXPECT_EQ(field_->text(), QStringLiteral("ab"));
    pause_.end();
    ASSERT_TRUE(kelvara::testing::wait_until([&] { return QApplication::activeWindow() == &box; }));
    EXPECT_TRUE(told_modal(box));
    EXPECT_TRUE(box.windowHandle()->isVisible());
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
