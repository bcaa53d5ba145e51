// Every dialog on a small desktop (1280 x 720, started by on_desktop.sh with
// KELVARA_DESKTOP_SIZE): each step pop-up, the dialogs their buttons open,
// the tools and the LRFD capacity check open with the window manager's
// frame, title bar included, wholly on the screen's free area; a dialog
// opened from a pop-up's button gives the focus back to it. Screens are
// saved to the build folder's screens/ (desktop_fit_*.png).
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include "desktop_events.h"

#include "ui/common/dialogs.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/startup.h"
#include "ui/main_window/step_popup.h"
#include "ui/main_window/tool_launchers.h"

namespace kelvara::ui::main_window {
namespace {

using desktop::settle;
using desktop::wait_for;

QRect free_area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

bool framed(const QWidget& w) { return w.isVisible() && w.geometry().top() > w.frameGeometry().top(); }

struct Seen {
    QString title;
    QRect frame;
};

// Shows each dialog the window runs until the window manager has framed
// it, keeps its frame and a screen of it, and closes it again.
class FramingHost : public common::DialogHost {
public:
    // Runs the dialog modally, as the window does, and closes it once the
    // window manager has framed it and it has been looked at.
    int exec_dialog(QDialog& d) override {
        QTimer poll;
        QElapsedTimer clock;
        clock.start();
        QObject::connect(&poll, &QTimer::timeout, &d, [&] {
            if (!framed(d) && clock.elapsed() < 8000) return;
            poll.stop();
            QTimer::singleShot(300, &d, [this, &d] {
                look_at(d);
                d.done(QDialog::Rejected);
            });
        });
        poll.start(50);
        const int result = d.exec();
        settle(500);
        return result;
    }
    QMessageBox::StandardButton show_message(const common::MessageRequest& r) override {
        messages.push_back(r.title);
        for (const auto b : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok}) {
            if (r.buttons.testFlag(b)) return b;
        }
        return QMessageBox::NoButton;
    }
    void look_at(const QWidget& d) {
        seen.push_back({d.windowTitle(), d.frameGeometry()});
        QDir().mkpath(QStringLiteral(KELVARA_BINARY_DIR "/screens"));
        QString name = d.windowTitle().toLower();
        for (QChar& c : name) {
            if (!c.isLetterOrNumber()) c = QLatin1Char('_');
        }
        QGuiApplication::primaryScreen()
            ->grabWindow(0)
            .toImage()
            .copy(d.frameGeometry().intersected(free_area()))
            .save(QStringLiteral(KELVARA_BINARY_DIR "/screens/desktop_fit_%1_%2.png").arg(seen.size()).arg(name));
    }
    std::vector<Seen> seen;
    std::vector<QString> messages;
};

// The buttons of a pop-up that open a dialog of the program: those whose
// text ends in an ellipsis (also on a page of the pop-up not on show) and
// the section editor's, but for those that ask for a file.
std::vector<QPushButton*> dialog_buttons(QWidget& popup) {
    std::vector<QPushButton*> out;
    for (QPushButton* b : popup.findChildren<QPushButton*>()) {
        const QString t = b->text().trimmed();
        if (b->isHidden() || !b->isEnabled()) continue;
        if (!t.endsWith(QChar(0x2026)) && t != QStringLiteral("Edit Section")) continue;
        bool file = false;
        for (const char* word : {"Import", "Export Word", "Export PDF", "Export Excel", "Browse", "File"}) {
            file = file || t.contains(QLatin1String(word));
        }
        if (!file) out.push_back(b);
    }
    return out;
}

QString example(const char* name) {
    return QDir::cleanPath(QStringLiteral(KELVARA_RESOURCES "/../examples/") + QString::fromLatin1(name));
}

class SmallDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_LE(free_area().width(), 1280);
        win = std::make_unique<MainWindow>();
        win->showMaximized();
        ASSERT_TRUE(wait_for([this] { return win->isVisible() && win->isMaximized(); }));
        settle(500);
    }
    void TearDown() override {
        win->step_popups().close_all(true);
        win.reset();
    }
    ::testing::AssertionResult on_screen(const Seen& s) const {
        if (free_area().contains(s.frame)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << s.title.toStdString() << ": frame at (" << s.frame.x() << ", " << s.frame.y() << "), "
               << s.frame.width() << " x " << s.frame.height() << " on a free area of " << free_area().width() << " x "
               << free_area().height();
    }
    std::unique_ptr<MainWindow> win;
    FramingHost host;
};

TEST_F(SmallDesktop, EveryStepPopupAndTheDialogsItsButtonsOpenLieOnTheScreen) {
    common::ScopedDialogHost scoped(host);
    ASSERT_TRUE(win->file_actions().open(example("special_analyses.kelv")));
    settle();
    for (const Step step : common::ALL_STEPS) {
        QDialog* popup = win->step_popups().popup(step);
        if (popup == nullptr) continue;
        win->set_active(step);
        // A step the project leaves closed opens no pop-up.
        if (!wait_for([popup] { return framed(*popup); }, 4000)) continue;
        settle();
        host.look_at(*popup);
        for (QPushButton* b : dialog_buttons(*popup)) {
            const std::size_t before = host.seen.size();
            const bool on_show = b->isVisible();
            if (on_show) b->setFocus(Qt::MouseFocusReason);
            b->click();
            settle();
            // Closed, its dialog gives the focus back to the button, in the
            // pop-up, not to the main window the dialog belongs to.
            if (on_show && host.seen.size() > before && popup->isVisible()) {
                EXPECT_TRUE(wait_for([b] { return QApplication::focusWidget() == b; }, 5000))
                    << b->text().toStdString() << ": the focus is on "
                    << (QApplication::focusWidget() != nullptr
                            ? QApplication::focusWidget()->metaObject()->className()
                            : "nothing");
            }
            if (host.seen.size() == before) {
                // A dialog shown beside the window instead of run.
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    auto* d = qobject_cast<QDialog*>(w);
                    if (d == nullptr || d == popup || !d->isVisible() || !d->isModal()) continue;
                    wait_for([d] { return framed(*d); });
                    host.look_at(*d);
                    d->reject();
                }
            }
            if (popup->isHidden()) win->set_active(step);
        }
        if (auto* sd = dynamic_cast<StepPanelPopup*>(popup)) sd->accept_edits();
        popup->hide();
        wait_for([popup] { return !popup->isVisible(); });
        settle(700);
    }
    EXPECT_GE(host.seen.size(), std::size_t{16});
    for (const Seen& s : host.seen) EXPECT_TRUE(on_screen(s));
}

TEST_F(SmallDesktop, TheToolsAndTheLrfdCapacityCheckLieOnTheScreen) {
    common::ScopedDialogHost scoped(host);
    ASSERT_TRUE(win->file_actions().open(example("lrfd_pipe.kelv")));
    settle();
    open_battered(*win);
    open_custom_rebar(*win);
    open_batch(*win);
    open_axial_thrust(*win);
    open_options_dialog(*win);
    std::set<QString> titles;
    for (const Seen& s : host.seen) titles.insert(s.title);
    EXPECT_EQ(titles.size(), 5u);

    win->set_active(Step::lrfd);
    QDialog* popup = win->step_popups().popup(Step::lrfd);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(wait_for([popup] { return framed(*popup); }));
    QPushButton* check = nullptr;
    for (QPushButton* b : popup->findChildren<QPushButton*>()) {
        if (b->text().startsWith(QStringLiteral("Run Capacity Check"))) check = b;
    }
    ASSERT_NE(check, nullptr);
    const std::size_t before = host.seen.size();
    check->click();
    ASSERT_TRUE(wait_for([&] { return host.seen.size() > before; }, 120000));
    EXPECT_TRUE(host.seen.back().title.startsWith(QStringLiteral("LRFD Capacity Check")))
        << host.seen.back().title.toStdString();
    for (const Seen& s : host.seen) EXPECT_TRUE(on_screen(s));
}

}  // namespace
}  // namespace kelvara::ui::main_window

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    kelvara::ui::main_window::prepare_application(app);
    return RUN_ALL_TESTS();
}
