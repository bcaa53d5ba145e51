/*
 * Drives the main window of the shared frame fixture and checks what its status bar shows: the
 * left-to-right order of the widgets, which read-outs stay visible at a given width, and the texts
 * that follow the project's options, the pointer and the zoom. The layout tests show the window
 * and wait for its exposure before they read geometry and visibility, which are settled only then.
 * Most text tests call the status bar directly and compare the labels at once, with the window
 * never shown. The zoom test has to show it and wait, because that text changes with a later
 * paint.
 */
#include <vector>

#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include "main_window_frame_fixture.h"
#include "support/event_waits.h"
#include "ui/main_window/canvas_view.h"

namespace kelvara::ui::main_window {
namespace {

using MainWindowStatusBar = testing_support::FrameTest;

// The label's text once the event loop has painted what is pending.
QString settled_text(const QLabel& label, const QString& wanted) {
    (void)kelvara::testing::wait_until([&] { return label.text() == wanted; });
    // The wait's own result is discarded; after a timeout the caller compares the text the label
    // really holds, so the failure message names it.
    return label.text();
}

// Walks the bar by position, not by child order: from the message's right edge it takes the
// nearest visible widget further right and compares it with the list, where nullptr stands for a
// separator.
TEST_F(MainWindowStatusBar, FieldsInTheirOrderWithSeparators) {
    QStatusBar* bar = win->statusBar();
    // Left to right: the message, the toggle, then separator and field five times.
    const QList<QWidget*> items = bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    const std::vector<QWidget*> right = {win->frame().command_toggle,   nullptr, win->frame().mode_readout, nullptr,
                                         win->frame().elevation_readout, nullptr, win->frame().units_readout, nullptr,
                                         win->frame().zoom_readout, nullptr, win->frame().modified_marker};
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    int x = win->frame().status_message->geometry().right();
    for (QWidget* expected : right) {
        // The next widget to the right of x.
        QWidget* next = nullptr;
        for (QWidget* w : items) {
            // QRect::right() is left + width - 1, so a widget that starts flush against the
            // previous one still lies beyond x: 0 to 9, then 10 > 9. The previous widget itself
            // never does.
            if (w->isVisible() && w->geometry().left() > x &&
                (next == nullptr || w->geometry().left() < next->geometry().left())) {
                next = w;
            }
        }
        ASSERT_NE(next, nullptr);
        if (expected == nullptr) {
            // A QLabel is a QFrame as well, so the cast alone would let a label pass; the shape
            // check below tells a line from a field.
            auto* line = qobject_cast<QFrame*>(next);
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->frameShape(), QFrame::VLine);
            EXPECT_EQ(line->frameShadow(), QFrame::Plain);
            EXPECT_EQ(line->styleSheet(), QStringLiteral("color:#D4D9DD;"));
        } else {
            EXPECT_EQ(next, expected);
        }
        x = next->geometry().right();
    }
}

// On a narrow window no read-out is cut: the message gives way first, then
// the read-outs drop whole, the least important first, and come back as the
// window widens again.
TEST_F(MainWindowStatusBar, ANarrowWindowShortensTheMessageThenDropsWholeReadOutsInOrder) {
    // Ordered from the last to go to the first to go. This is not the order on the bar, where the
    // elevation stands before the units.
    const std::vector<QWidget*> by_importance = {win->frame().mode_readout, win->frame().units_readout, win->frame().elevation_readout,
                                                 win->frame().zoom_readout};
    win->status_bar().set_message(QStringLiteral("Opened: /home/engineer/projects/bridge pier 4/layered_sand_clay.kelv"));
    win->file_actions().mark_modified(true);
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    // The second 1600 reuses the window that was just at 640, so read-outs hidden on the way down
    // have to come back.
    for (const int width : {1600, 1100, 900, 760, 640, 1600}) {
        win->resize(width, 600);
        // Several rounds, because handling a resize posts layout requests that may be delivered
        // only on a later pass.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        QStatusBar* bar = win->statusBar();
        // Every shown read-out, the toggle and the marker at their full width.
        for (QWidget* w : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // The message may be cut, so it is exempt. Children that are no labels are skipped
            // too; the toggle has its own width check below.
            if (w == win->frame().status_message || !w->isVisible() || qobject_cast<QLabel*>(w) == nullptr) continue;
            EXPECT_GE(w->width(), w->sizeHint().width()) << width << " " << qobject_cast<QLabel*>(w)->text().toStdString();
        }
        EXPECT_TRUE(win->frame().command_toggle->isVisible()) << width;
        EXPECT_GE(win->frame().command_toggle->width(), win->frame().command_toggle->sizeHint().width()) << width;
        EXPECT_TRUE(win->frame().modified_marker->isVisible()) << width;
        // childrenRect() leaves hidden children out, so a dropped read-out does not count here.
        EXPECT_LE(bar->childrenRect().right(), bar->rect().right()) << width;
        // Shown read-outs are the most important ones.
        bool dropped = false;
        // Once one read-out is hidden, no later one in the list may be visible: with the units
        // gone, a visible elevation or zoom fails.
        for (QWidget* w : by_importance) {
            if (!w->isVisible()) dropped = true;
            EXPECT_FALSE(dropped && w->isVisible()) << width;
        }
        if (width == 1600) {
            for (QWidget* w : by_importance) EXPECT_TRUE(w->isVisible()) << width;
        }
        if (width == 640) {
            EXPECT_FALSE(win->frame().zoom_readout->isVisible()) << "the zoom read-out goes first";
        }
        // The message keeps room to be read before a read-out is dropped.
        if (dropped) {
            EXPECT_GE(win->frame().status_message->width(), 150) << width;
        }
        EXPECT_TRUE(win->frame().status_message->text().startsWith(QStringLiteral("Opened: "))) << "the message itself stays whole";
    }
}

// A run's report shows whole on a window 1280 px wide, its notes' place
// and all ("… 2 note(s) in Processor Run Notes"): the read-outs that leave
// it no room go first, each shown one whole, and come back with a shorter
// message.
TEST_F(MainWindowStatusBar, ARunsReportShowsWholeAt1280) {
    const QString report = QStringLiteral(
        "Analysis complete \u2014 12 load case(s), 11 converged, 1 with no solution (Runtime Error), 2 note(s) in "
        "Processor Run Notes");
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    win->resize(1280, 720);
    QLabel* message = win->frame().status_message;
    // The report comes first and the short text second, so the second pass starts from a bar that
    // has already made room.
    for (const QString& text : {report, QStringLiteral("Ready")}) {
        win->status_bar().set_message(text);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        // Compares the width of the whole text in the label's font with the room inside its
        // margins; a larger advance would mean a cut text.
        EXPECT_LE(message->fontMetrics().horizontalAdvance(text), message->contentsRect().width())
            << text.toStdString() << " in " << message->contentsRect().width() << " px";
        for (QWidget* w : win->statusBar()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w == message || !w->isVisible() || qobject_cast<QLabel*>(w) == nullptr) continue;
            EXPECT_GE(w->width(), w->sizeHint().width()) << qobject_cast<QLabel*>(w)->text().toStdString();
        }
        EXPECT_LE(win->statusBar()->childrenRect().right(), win->statusBar()->rect().right());
    }
    // The zoom read-out is the first to be dropped, so its return stands for that of the others.
    EXPECT_TRUE(win->frame().zoom_readout->isVisible()) << "a short message leaves the read-outs their room";
}

TEST_F(MainWindowStatusBar, TextsAfterConstruction) {
    EXPECT_EQ(win->frame().status_message->text(), QStringLiteral("Project Information"));
    EXPECT_EQ(win->frame().elevation_readout->text(), QStringLiteral("z = –"));
    EXPECT_EQ(win->frame().elevation_readout->minimumWidth(), 120);
    // Monospaced at 9 points also under the application sheet.
    win->frame().elevation_readout->ensurePolished();
    // A style sheet sets a widget's font when the widget is polished, normally just before its
    // first show. The window stays hidden here, hence the explicit call above.
    EXPECT_EQ(win->frame().elevation_readout->font().family(), QStringLiteral("Consolas"));
    EXPECT_EQ(win->frame().elevation_readout->font().pointSize(), 9);
    // family() returns the requested name, while QFontInfo describes the font that was really
    // matched, so a proportional substitute fails only here.
    EXPECT_TRUE(QFontInfo(win->frame().elevation_readout->font()).fixedPitch());
    EXPECT_EQ(win->frame().mode_readout->text(), QStringLiteral("Mode: Conventional Analysis"));
    EXPECT_EQ(win->frame().units_readout->text(), QStringLiteral("SI · kN, m, kPa"));
    EXPECT_EQ(win->frame().zoom_readout->minimumWidth(), 86);
    EXPECT_EQ(win->frame().command_toggle->text(), QStringLiteral("Command"));
    EXPECT_EQ(win->frame().command_toggle->objectName(), QStringLiteral("StatusToggle"));
    EXPECT_TRUE(win->frame().command_toggle->isCheckable());
    EXPECT_FALSE(win->frame().command_toggle->isChecked());
}

// An empty message leaves the label empty; no earlier or default text comes back.
TEST_F(MainWindowStatusBar, SetStatusReplacesTheMessage) {
    win->status_bar().set_message(QStringLiteral("Saved: a.kelv"));
    EXPECT_EQ(win->frame().status_message->text(), QStringLiteral("Saved: a.kelv"));
    win->status_bar().set_message(QString());
    EXPECT_EQ(win->frame().status_message->text(), QString());
}

// Scene y grows downwards and 12 units make a metre in both views: -60 gives +5.00 m and 60 gives
// -5.00 m.
TEST_F(MainWindowStatusBar, ElevationUnderThePointerInEitherView) {
    win->status_bar().show_elevation(QPointF(3.0, -60.0));
    EXPECT_EQ(win->frame().elevation_readout->text(), QStringLiteral("z = +5.00 m"));
    win->view().set_3d(true);
    win->status_bar().show_elevation(QPointF(0.0, 60.0));
    EXPECT_EQ(win->frame().elevation_readout->text(), QStringLiteral("z = -5.00 m"));
    win->document().project_for_change().options.units = "US";
    // 36.576 / 12 = 3.048 m, which is 10.00 ft. The units are read from the project on this call,
    // without an update_mode() in between.
    win->status_bar().show_elevation(QPointF(0.0, -36.576));
    EXPECT_EQ(win->frame().elevation_readout->text(), QStringLiteral("z = +10.00 ft"));
}

TEST_F(MainWindowStatusBar, ModeAndUnitsFollowTheOptions) {
    win->document().project_for_change().options.units = "US";
    win->document().project_for_change().options.mode = "lrfd";
    win->status_bar().update_mode();
    EXPECT_EQ(win->frame().units_readout->text(), QStringLiteral("US · lbs, in, ft, psi"));
    EXPECT_EQ(win->frame().mode_readout->text(), QStringLiteral("Mode: LRFD Analysis"));
    EXPECT_EQ(win->view().canvas()->ruler_unit, QStringLiteral("ft"));
    // Unknown names are handled differently: the mode keeps its prefix with nothing after it,
    // while the units fall back to SI, on the ruler too.
    win->document().project_for_change().options.mode = "unknown";
    win->document().project_for_change().options.units = "metric";
    win->status_bar().update_mode();
    EXPECT_EQ(win->frame().mode_readout->text(), QStringLiteral("Mode: "));
    EXPECT_EQ(win->frame().units_readout->text(), QStringLiteral("SI · kN, m, kPa"));
    EXPECT_EQ(win->view().canvas()->ruler_unit, QStringLiteral("m"));
}

// The read-out shows the canvas' real scale, also after the zoom steps and
// a fit, instead of staying at its first text.
TEST_F(MainWindowStatusBar, ZoomReadOutFollowsTheView) {
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    // Starts from scale 1, so the factors multiply to known values: 1.2 shows as 120%, and 1.2 ×
    // 1.2 = 1.44 as 144%.
    win->view().canvas()->resetTransform();
    win->view().zoom(1.2);
    EXPECT_EQ(settled_text(*win->frame().zoom_readout, QStringLiteral("Zoom 120%")), QStringLiteral("Zoom 120%"));
    win->view().zoom(1.2);
    EXPECT_EQ(settled_text(*win->frame().zoom_readout, QStringLiteral("Zoom 144%")), QStringLiteral("Zoom 144%"));
    win->view().canvas()->resetTransform();
    // The reset goes past view().zoom(), so a repaint is requested here for the read-out to take
    // up the new scale.
    win->view().canvas()->viewport()->update();
    EXPECT_EQ(settled_text(*win->frame().zoom_readout, QStringLiteral("Zoom 100%")), QStringLiteral("Zoom 100%"));
}

}  // namespace
}  // namespace kelvara::ui::main_window
