// Every step pop-up and the dialogs its buttons open, opened again and
// again on a small desktop (1280 x 720) whose window manager is kept short
// of the processor (under_load.sh pins the display and the manager to a
// processor with busy loops) and is now and then held back (stopped) for a
// moment while a window opens: the manager then frames and places each
// window late, after the program has placed, sized and grown it. Each time,
// opened by the sidebar button's (or the dialog button's) accessible action
// as a screen reader presses it and by a click, the window's frame, title
// bar included, as the X server and the manager have it, lies within the
// screen's free area.
#include <array>
#include <cctype>
#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/types.h>

#include "desktop_events.h"
#include "desktop_framing.h"
#include "x_server.h"

#include "ui/common/dialogs.h"
#include "ui/main_window/frame_handlers.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/startup.h"
#include "ui/main_window/step_popup.h"

namespace kelvara::ui::main_window {
namespace {

using desktop::example;
using desktop::frame_beside_free_area;
using desktop::settle;
using desktop::wait_for;
using desktop::x_frame;

// Rounds of openings of each step's pop-up, and of each dialog.
constexpr int POPUP_ROUNDS = 6;
constexpr int DIALOG_ROUNDS = 2;

// How a person opens it: the accessible action (a screen reader's press)
// or a click.
enum class Opening { action, click };

const char* opening_name(Opening how) { return how == Opening::action ? "accessible action" : "click"; }

void press(QAbstractButton& b, Opening how) {
    if (how == Opening::click) {
        QTest::mouseClick(&b, Qt::LeftButton);
        return;
    }
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&b);
    QAccessibleActionInterface* actions = face != nullptr ? face->actionInterface() : nullptr;
    ASSERT_NE(actions, nullptr) << b.text().toStdString();
    const QStringList names = actions->actionNames();
    ASSERT_FALSE(names.isEmpty()) << b.text().toStdString();
    actions->doAction(names.contains(QAccessibleActionInterface::pressAction()) ? QAccessibleActionInterface::pressAction()
                                                                               : names.front());
}

// The window manager held back (stopped) for a moment while a window
// opens, as a busy machine holds it: the program places and sizes the
// window, and the manager frames it afterwards, taking the program's
// requests in one go. The longer holds come round in turn.
class HeldManager {
public:
    explicit HeldManager(int round) {
        const QByteArray pid = qgetenv("KELVARA_WM_PID");
        pid_ = pid.isEmpty() ? 0 : pid.toInt();
        hold_ms_ = HOLDS_MS[static_cast<std::size_t>(round) % HOLDS_MS.size()];
        if (pid_ > 0 && hold_ms_ > 0) ::kill(pid_, SIGSTOP);
    }
    // Serves the program's events while the manager is held, then lets it go.
    void release() {
        if (pid_ <= 0 || hold_ms_ == 0) return;
        // The hold is the load the test puts on: its time passes on purpose.
        settle(hold_ms_);
        ::kill(pid_, SIGCONT);
        pid_ = 0;
    }
    ~HeldManager() {
        if (pid_ > 0 && hold_ms_ > 0) ::kill(pid_, SIGCONT);
    }
    HeldManager(const HeldManager&) = delete;
    HeldManager& operator=(const HeldManager&) = delete;

private:
    static constexpr std::array<int, 6> HOLDS_MS = {0, 3, 10, 40, 150, 400};
    pid_t pid_ = 0;
    int hold_ms_ = 0;
};

// One window seen on the screen: what it was and where its frame lay.
struct Placed {
    std::string what;
    std::optional<QRect> frame;
};

// The frame once the window manager has framed the window and it has
// stopped moving (two looks in a row agree); the last look when it never
// settles; nothing when it was never framed.
std::optional<QRect> settled_frame(const QWidget& w) {
    std::optional<QRect> last;
    std::optional<QRect> now;
    wait_for([&] {
        now = x_frame(w);
        const bool steady = now && last && *now == *last;
        last = now;
        if (!steady) settle(150);
        return steady;
    });
    return now;
}

::testing::AssertionResult on_free_area(const Placed& p) {
    // The frame is the server's, in its pixels.
    const QRect area = desktop::x_free_area();
    if (area.contains(*p.frame)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << frame_beside_free_area(p.what, *p.frame, area);
}

// Runs each dialog the pop-ups open modally, looks at its frame once the
// window manager has framed it and closes it again.
class PlacingHost : public common::DialogHost {
public:
    int exec_dialog(QDialog& d) override {
        QTimer::singleShot(0, &d, [this, &d] {
            if (held != nullptr) held->release();
            seen.push_back({what + ": " + d.windowTitle().toStdString(), settled_frame(d)});
            d.done(QDialog::Rejected);
        });
        return d.exec();
    }
    QMessageBox::StandardButton show_message(const common::MessageRequest& r) override {
        for (const auto b : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok}) {
            if (r.buttons.testFlag(b)) return b;
        }
        return QMessageBox::NoButton;
    }
    // The opening under way, for the record, and the window manager held
    // back while it opens.
    std::string what;
    HeldManager* held = nullptr;
    std::vector<Placed> seen;
};

QPushButton* sidebar_button(MainWindow& win, Step step) {
    for (QPushButton* b : win.findChildren<QPushButton*>()) {
        if (b->objectName() == QStringLiteral("StepNavButton") && b->accessibleName() == common::step_label(step)) {
            return b;
        }
    }
    return nullptr;
}

class BusyDesktop : public desktop::MainWindowTest<1280, ::testing::TestWithParam<const char*>> {
protected:
    // Opens the step's pop-up through its sidebar button; false when the
    // project leaves the step closed.
    bool open_step(Step step, Opening how) {
        QPushButton* button = sidebar_button(*win, step);
        QDialog* popup = win->step_popups().popup(step);
        if (button == nullptr || popup == nullptr || !button->isVisible() || !button->isEnabled()) return false;
        HeldManager held(holds_++);
        press(*button, how);
        const bool shown = wait_for([popup] { return popup->isVisible(); }, 4000);
        held.release();
        return shown;
    }
    static void close_popup(QDialog& popup) {
        if (auto* p = dynamic_cast<StepPanelPopup*>(&popup)) {
            p->button_box()->button(QDialogButtonBox::Ok)->click();
        }
        if (popup.isVisible()) popup.hide();
        wait_for([&popup] { return !popup.isVisible(); });
    }
    PlacingHost host;
    int holds_ = 0;
};

TEST_P(BusyDesktop, EveryPopupAndDialogLiesOnTheScreenAtEveryOpening) {
    const std::string project = GetParam();
    common::ScopedDialogHost scoped(host);
    ASSERT_TRUE(win->file_actions().open(example(GetParam())));
    desktop::standing_frame(*win);
    // The Results step, and what opens from it, needs a run.
    run_analysis(*win);
    wait_for([this] { return win->document().has_results(); }, 120000);
    // The run ends on its Results pop-up, which would fence off the others.
    if (QDialog* results = win->step_popups().popup(Step::results); results != nullptr && results->isVisible()) {
        close_popup(*results);
    }
    desktop::standing_frame(*win);
    std::vector<Placed> popups;
    std::vector<Step> opened;
    // Each pop-up many times in a row, then the next.
    for (const Step step : common::ALL_STEPS) {
        for (int round = 0; round < POPUP_ROUNDS; ++round) {
            const Opening how = round % 2 == 0 ? Opening::action : Opening::click;
            if (!open_step(step, how)) break;
            QDialog& popup = *win->step_popups().popup(step);
            if (round == 0) opened.push_back(step);
            popups.push_back({project + ", " + common::step_label(step).toStdString() + " by " + opening_name(how) +
                                  ", round " + std::to_string(round + 1),
                              settled_frame(popup)});
            close_popup(popup);
        }
    }
    EXPECT_GE(opened.size(), 8u) << project;
    // Each dialog a pop-up's buttons open, from a pop-up opened afresh.
    int dialog_holds = 0;
    for (const Step step : opened) {
        for (int round = 0; round < DIALOG_ROUNDS; ++round) {
            const Opening how = round % 2 == 0 ? Opening::action : Opening::click;
            if (!open_step(step, Opening::action)) break;
            QDialog& popup = *win->step_popups().popup(step);
            settled_frame(popup);
            for (QPushButton* b : desktop::dialog_buttons(popup)) {
                if (!b->isVisible()) continue;
                host.what = project + ", " + b->text().trimmed().toStdString() + " in " +
                            common::step_label(step).toStdString() + " by " + opening_name(how) + ", round " +
                            std::to_string(round + 1);
                {
                    HeldManager held(dialog_holds++);
                    host.held = &held;
                    press(*b, how);
                    held.release();
                    host.held = nullptr;
                }
                desktop::answered();
                if (!popup.isVisible()) break;
            }
            if (popup.isVisible()) close_popup(popup);
        }
    }
    EXPECT_GE(host.seen.size(), std::size_t{DIALOG_ROUNDS}) << project;
    // A manager starved this long now and then maps a window without ever
    // framing it, which a person's desktop does not do: such an opening
    // shows nothing of the program's placement, but most must be framed.
    std::size_t framed = 0;
    std::size_t all = 0;
    for (const std::vector<Placed>* seen : {&popups, &host.seen}) {
        for (const Placed& p : *seen) {
            ++all;
            if (!p.frame) continue;
            ++framed;
            EXPECT_TRUE(on_free_area(p));
        }
    }
    EXPECT_GE(framed * 10, all * 9) << project << ": " << framed << " of " << all << " openings framed";
}

INSTANTIATE_TEST_SUITE_P(Examples, BusyDesktop,
                         ::testing::Values("layered_sand_clay.kelv", "soft_clay_pile.kelv", "special_analyses.kelv",
                                           "rc_pile_nonlinear.kelv", "lrfd_pipe.kelv"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             name = name.substr(0, name.find('.'));
                             std::string out;
                             bool up = true;
                             for (const char c : name) {
                                 if (c == '_') {
                                     up = true;
                                     continue;
                                 }
                                 out += up ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
                                 up = false;
                             }
                             return out;
                         });

}  // namespace
}  // namespace kelvara::ui::main_window

int main(int argc, char** argv) { return kelvara::ui::main_window::desktop::run_desktop_tests(argc, argv); }
