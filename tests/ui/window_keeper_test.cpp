// The application-wide keeper of dialogs: the focus goes back to the control
// that opened a dialog, and a dialog is fitted to its screen's free area with
// its frame, title bar included, on the screen (the geometry alone:
// common_frame_geometry_test.cpp).
#include <memory>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

#include "support/event_waits.h"
#include "ui/common/dialogs.h"
#include "ui/window_keeper/window_keeper.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popup.h"

namespace kelvara::ui::window_keeper {
namespace {

// A dialog whose content cannot shrink to the screen: it is made as large as
// the screen, its content scrolls, and its button box stays in reach, at
// the dialog's foot alone, in a row beside a note or in a footer of its own.
TEST(KeepOnScreen, ContentLargerThanTheScreenScrollsWithTheButtonsInReach) {
    enum class Foot { alone, beside_a_note, in_a_footer };
    for (const Foot foot : {Foot::alone, Foot::beside_a_note, Foot::in_a_footer}) {
        const int n = static_cast<int>(foot);
        QDialog dialog;
        auto* lay = new QVBoxLayout(&dialog);
        auto* big = new QLabel(QStringLiteral("content"));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        big->setMinimumSize(area.width() + 200, area.height() + 200);
        lay->addWidget(big);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QWidget* shown = buttons;
        if (foot == Foot::alone) {
            lay->addWidget(buttons);
        } else if (foot == Foot::beside_a_note) {
            auto* row = new QHBoxLayout;
            shown = new QLabel(QStringLiteral("Enter a value greater than zero"));
            row->addWidget(shown, 1);
            row->addWidget(buttons);
            lay->addLayout(row);
        } else {
            shown = new QFrame;
            auto* row = new QHBoxLayout(shown);
            row->addStretch(1);
            buttons->setParent(shown);
            row->addWidget(buttons);
            lay->addWidget(shown);
        }
        dialog.show();
        keep_on_screen(dialog);
        QCoreApplication::processEvents();
        EXPECT_TRUE(area.contains(dialog.frameGeometry())) << dialog.width() << " x " << dialog.height();
        auto* scroll = dialog.findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        EXPECT_TRUE(scroll->isAncestorOf(big));
        for (QWidget* w : {static_cast<QWidget*>(buttons), shown}) {
            EXPECT_FALSE(scroll->isAncestorOf(w)) << n;
            EXPECT_TRUE(w->isVisible()) << n;
            EXPECT_TRUE(dialog.rect().contains(QRect(w->mapTo(&dialog, QPoint(0, 0)), w->size()))) << n;
        }
    }
}

// A dialog too tall for the screen but narrow enough for it: once the
// keeper puts its content in a scroll area, the window is wider by the
// scroll bar, so that no row loses the bar's width (nothing scrolls
// sideways). Fitted again, it keeps that width: the room is taken once.
TEST(KeepOnScreen, ContentThatScrollsDownKeepsRoomForTheScrollBar) {
    QDialog dialog;
    auto* lay = new QVBoxLayout(&dialog);
    auto* row = new QLabel(QStringLiteral("View Elevations Report"));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    row->setMinimumSize(area.width() / 2, area.height() + 200);
    lay->addWidget(row);
    lay->addWidget(new QDialogButtonBox(QDialogButtonBox::Close));
    dialog.show();
    const int shown_width = dialog.width();
    keep_on_screen(dialog);
    QCoreApplication::processEvents();
    EXPECT_TRUE(area.contains(dialog.frameGeometry())) << dialog.width() << " x " << dialog.height();
    auto* scroll = dialog.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    EXPECT_GE(scroll->viewport()->width(), scroll->widget()->minimumSizeHint().width());
    EXPECT_GT(dialog.width(), shown_width);
    const int fitted_width = dialog.width();
    keep_on_screen(dialog);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.width(), fitted_width);
}

// A window placed to open below a height (a step pop-up below the toolbar)
// with content taller than the room there: it is no taller than that room
// and stays below the height, its content scrolling, rather than being
// lifted over what lies above.
TEST(KeepOnScreen, AWindowOpenedBelowAHeightStaysBelowItAndScrolls) {
    QDialog dialog;
    auto* lay = new QVBoxLayout(&dialog);
    auto* row = new QLabel(QStringLiteral("Output Depths"));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    row->setMinimumSize(area.width() / 3, area.height() * 3 / 4);
    lay->addWidget(row);
    lay->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok));
    const int top = area.top() + area.height() / 2;
    dialog.resize(dialog.sizeHint());
    place_below_on_screen(dialog, QPoint(area.left() + 40, top));
    dialog.show();
    keep_on_screen(dialog);
    QCoreApplication::processEvents();
    const QRect frame = dialog.frameGeometry();
    EXPECT_GE(frame.top(), top) << "frame at " << frame.x() << ", " << frame.y() << ", " << frame.width() << " x "
                                << frame.height();
    EXPECT_LE(frame.bottom(), area.bottom());
    EXPECT_NE(dialog.findChild<QScrollArea*>(), nullptr) << "the content does not scroll";
}

// The room below a height: the free area below it, or the whole area where
// the height is above it or leaves less than a third of it below.
TEST(KeepOnScreen, TheRoomBelowAHeight) {
    const QRect area(0, 20, 1000, 600);
    const struct {
        int top;
        QRect room;
    } cases[] = {
        {100, QRect(0, 100, 1000, 520)}, {20, area}, {0, area}, {420, QRect(0, 420, 1000, 200)}, {421, area},
    };
    for (const auto& c : cases) EXPECT_EQ(room_below(area, c.top), c.room) << "below " << c.top;
}

// Closing a dialog that the main window parents but a step pop-up's button
// opened: the focus is on that button again, and Escape closes the pop-up.
TEST(WindowKeeper, ClosingADialogGivesTheFocusBackToTheControlThatOpenedIt) {
    const std::unique_ptr<QObject> keeper(install_window_keeper(qApp));
    main_window::MainWindow win;
    win.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&win));
    win.step_popups().set_active(main_window::Step::results);
    auto* popup = dynamic_cast<main_window::StepPanelPopup*>(win.step_popups().popup(main_window::Step::results));
    ASSERT_NE(popup, nullptr);
    popup->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([popup] { return QApplication::activeWindow() == popup; }));
    QPushButton* opener = nullptr;
    for (QPushButton* b : popup->findChildren<QPushButton*>()) {
        if (b->text().contains(QStringLiteral("Results / Graphics browser"))) opener = b;
    }
    ASSERT_NE(opener, nullptr);

    enum class How { close_button, escape, non_modal };
    for (const How how : {How::close_button, How::escape, How::non_modal}) {
        const int n = static_cast<int>(how);
        opener->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), opener) << n;
        QString opened_title;
        if (how == How::non_modal) {
            // A dialog shown beside the window, as the tools' viewers are.
            auto* viewer = new QDialog(&win);
            viewer->setAttribute(Qt::WA_DeleteOnClose);
            viewer->setWindowTitle(QStringLiteral("viewer"));
            viewer->show();
            ASSERT_TRUE(QTest::qWaitForWindowActive(viewer));
            opened_title = viewer->windowTitle();
            viewer->close();
        } else {
            QTimer::singleShot(0, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                if (modal == nullptr) return;
                opened_title = modal->windowTitle();
                EXPECT_EQ(modal->parentWidget(), &win) << n;
                if (how == How::escape) {
                    QTest::keyClick(modal, Qt::Key_Escape);
                } else if (auto* box = modal->findChild<QDialogButtonBox*>()) {
                    QTest::mouseClick(box->button(QDialogButtonBox::Close), Qt::LeftButton);
                }
            });
            QTest::mouseClick(opener, Qt::LeftButton);
            EXPECT_EQ(opened_title, QStringLiteral("Results / Graphics")) << n;
        }
        EXPECT_FALSE(opened_title.isEmpty()) << n;
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == opener; })) << n;
        EXPECT_EQ(QApplication::activeWindow(), popup) << n;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([popup] { return !popup->isVisible(); }));
}

// A dialog closes with a list popped up in it (a file name's completions):
// the platform hands the keyboard to the window below while Qt is still in
// its popup mode, which ignores it, and on a busy machine the handover
// comes after any one turn of the loop. Once the list has gone, that window
// is Qt's active one: keys reach it, Tab moves, its focus is drawn.
TEST(WindowKeeper, AHandoverWhileAListIsPoppedUpActivatesItsWindowOnceTheListCloses) {
    const std::unique_ptr<QObject> keeper(install_window_keeper(qApp));
    QWidget below;
    auto* field = new QLineEdit(&below);
    below.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&below));
    QDialog dialog;
    auto* name = new QLineEdit(&dialog);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QWidget list(name, Qt::Popup);
    list.resize(80, 40);
    list.show();
    ASSERT_EQ(QApplication::activePopupWidget(), &list);
    dialog.hide();
    below.windowHandle()->requestActivate();
    QCoreApplication::processEvents();
    list.hide();
    EXPECT_TRUE(QTest::qWaitFor([&below] { return QApplication::activeWindow() == &below; }, 5000))
        << "the active window is " << (QApplication::activeWindow() != nullptr ? "another" : "none");
    field->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), field);
}

// The window manager answering late, after the dialog's opening has ended
// (the person typed in it, or the manager left it alone for a while): a
// placement with the title bar above the screen, or the frame wholly off
// it, is undone; a place only partly past a side, where the person may have
// dragged it, is kept; a manager that insists is not fought for ever.
TEST(WindowKeeper, APlacementTheManagerReportsAfterTheOpeningKeepsTheTitleBarOnTheScreen) {
    const std::unique_ptr<QObject> keeper(install_window_keeper(qApp));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    enum class End { typing, quiet };
    struct Case {
        const char* what;
        QPoint frame_at;
        bool brought_back;
    };
    const Case cases[] = {
        {"title bar above the top", {area.left() + 100, area.top() - 20}, true},
        {"wholly past the right", {area.right() + 50, area.top() + 100}, true},
        {"wholly below the bottom", {area.left() + 100, area.bottom() + 50}, true},
        {"partly past the right", {area.right() - 200, area.top() + 100}, false},
        {"partly below the bottom", {area.left() + 100, area.bottom() - 150}, false},
    };
    for (const End end : {End::typing, End::quiet}) {
        const int e = static_cast<int>(end);
        QDialog dialog;
        auto* lay = new QVBoxLayout(&dialog);
        auto* field = new QLineEdit;
        lay->addWidget(field);
        dialog.resize(400, 300);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog)) << e;
        if (end == End::typing) {
            QTest::keyClick(field, Qt::Key_A);
        } else {
            // The manager has left the opening dialog alone long enough.
            ASSERT_TRUE(kelvara::testing::wait_until([&] { return !dialog_opening(*keeper, dialog); })) << e;
        }
        for (const Case& c : cases) {
            // As the manager moves it: reported by the platform.
            dialog.windowHandle()->setFramePosition(c.frame_at);
            QCoreApplication::processEvents();
            const QRect frame = dialog.frameGeometry();
            if (c.brought_back) {
                EXPECT_TRUE(area.contains(frame)) << c.what << ", " << e << ": frame at (" << frame.x() << ", "
                                                  << frame.y() << ")";
            } else {
                EXPECT_EQ(frame.topLeft(), c.frame_at) << c.what << ", " << e;
            }
            // The next case's answer comes in a new showing, each with its
            // own count of answers undone.
            dialog.hide();
            dialog.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog)) << e;
            QTest::keyClick(field, Qt::Key_A);
        }
    }
    // A manager that puts the title bar above the screen again and again.
    QDialog dialog;
    dialog.resize(400, 300);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(&dialog, Qt::Key_A);
    const QPoint above(area.left() + 100, area.top() - 20);
    int undone = 0;
    for (int answer = 0; answer < 5; ++answer) {
        dialog.windowHandle()->setFramePosition(above);
        QCoreApplication::processEvents();
        if (dialog.frameGeometry().topLeft() != above) ++undone;
    }
    EXPECT_GE(undone, 1);
    EXPECT_LT(undone, 5);
}

}  // namespace
}  // namespace kelvara::ui::window_keeper
