// Which way a box that comes up under the typing takes, by what the window
// system offers: where the compositor hands the keyboard on when asked (X,
// or Wayland with xdg-activation) the box is on the screen at once; where
// it gives the keyboard to whatever it maps (Weston) the box waits off the
// screen. And a modal box of Qt's own is told to assistive tools as modal,
// which Qt itself never tells.
#include <string>
#include <vector>

#include <QAccessible>
#include <QDialog>
#include <QMessageBox>
#include <gtest/gtest.h>

#include "ui/accessibility/default_button.h"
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

}  // namespace
}  // namespace kelvara::ui::runs
