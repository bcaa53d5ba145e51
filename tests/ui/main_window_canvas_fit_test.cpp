// The canvas shows the whole model: after opening one project after
// another, after Fit to View from anywhere, and as the window is resized,
// until the user zooms or scrolls.
#include <memory>

#include <QAction>
#include <QDir>
#include <QGraphicsScene>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "ui/main_window/canvas_view.h"
#include "ui/main_window/main_window.h"
#include "ui_test_support.h"

namespace kelvara::ui::main_window {
namespace {

// The resource folder is a string literal joined at compile time, and cleanPath folds the ".."
// away, so the window is given a plain path to the examples folder.
QString example(const char* name) {
    return QDir::cleanPath(QStringLiteral(KELVARA_RESOURCES "/../examples/") + QString::fromLatin1(name));
}

// A shown window with its own settings folder and a dialog host that answers in place of real
// dialogs. The window is declared last and so is destroyed first, while the host, the setting and
// the folder are still there.
class CanvasFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        win = std::make_unique<MainWindow>();
        win->resize(1600, 1000);
        win->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    }
    // Handling one event can post others, such as a layout or a draw after a resize, so the queue
    // is run several times. It does not wait for a timer that is not yet due.
    void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    // The drawing's box on the viewport, in viewport pixels.
    QRect drawing_on_view() const {
        // mapFromScene turns the scene rectangle into a polygon of viewport points, and its
        // bounding box is what can be compared with the viewport.
        return win->view().canvas()->mapFromScene(win->view().scene().itemsBoundingRect()).boundingRect();
    }
    // The whole drawing in view, clear of the viewport's edges.
    ::testing::AssertionResult whole_model_shown() const {
        const QRect shown = drawing_on_view();
        // Four pixels come off each side: a viewport of 800 x 600 leaves 792 x 592 starting at (4,
        // 4). A drawing that reaches the very edge therefore fails.
        const QRect inner = win->view().canvas()->viewport()->rect().adjusted(4, 4, -4, -4);
        if (inner.contains(shown)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "drawing at (" << shown.x() << ", " << shown.y() << ") "
                                             << shown.width() << " x " << shown.height() << " in a viewport of "
                                             << win->view().canvas()->viewport()->width() << " x "
                                             << win->view().canvas()->viewport()->height();
    }
    // Finds the action by its visible text, so a renamed menu entry gives null here. The caller
    // asserts on that before it triggers the action.
    QAction* fit_action() const {
        for (QAction* a : win->findChildren<QAction*>()) {
            if (a->text() == QStringLiteral("Fit to View")) return a;
        }
        return nullptr;
    }

    kelvara::testing::TempDir folder;
    kelvara::testing::ScopedEnv settings{"KELVARA_SETTINGS_DIR", folder.str().c_str()};
    test::RecordingHost host;
    common::ScopedDialogHost scoped{host};
    std::unique_ptr<MainWindow> win;
};

TEST_F(CanvasFitTest, OpeningAShallowerProjectAfterADeeperOneShowsAllOfIt) {
    // One window opens all three in turn, and the first project comes round again, so each of the
    // two is shown with the other's view state left behind.
    for (const char* name : {"layered_sand_clay.kelv", "soft_clay_pile.kelv", "layered_sand_clay.kelv"}) {
        ASSERT_TRUE(win->file_actions().open(example(name))) << name;
        settle();
        EXPECT_TRUE(whole_model_shown()) << name;
    }
}

TEST_F(CanvasFitTest, FitToViewBringsBackTheWholeModelFromAnywhere) {
    ASSERT_TRUE(win->file_actions().open(example("layered_sand_clay.kelv")));
    ASSERT_TRUE(win->file_actions().open(example("soft_clay_pile.kelv")));
    settle();
    QAction* fit = fit_action();
    ASSERT_NE(fit, nullptr);
    win->view().zoom(3.0);
    QScrollBar* down = win->view().canvas()->verticalScrollBar();
    // The far end of the scroll range, on top of the zoom by three, takes the view well away from
    // its fit.
    down->setValue(down->maximum());
    settle();
    // Proves that the view really lost the model. Without it the last check could pass with an
    // action that does nothing.
    ASSERT_FALSE(whole_model_shown());
    fit->trigger();
    settle();
    EXPECT_TRUE(whole_model_shown());
}

TEST_F(CanvasFitTest, AResizedWindowKeepsItsFitUntilTheUserZoomsOrScrolls) {
    ASSERT_TRUE(win->file_actions().open(example("soft_clay_pile.kelv")));
    settle();
    // Returns the scale the window had, then the scale a new fit gives. The first must be read
    // before the draw, which replaces it. The call leaves the view freshly fitted.
    const auto refit_scale = [this] {
        const double shown = win->view().canvas()->zoom_factor();
        // A fresh drawing with its fit: what the window shows when it fits anew.
        win->view().set_fit_pending(true);
        win->view().draw();
        return std::make_pair(shown, win->view().canvas()->zoom_factor());
    };
    win->resize(900, 600);
    settle();
    EXPECT_TRUE(whole_model_shown());
    {
        // A drawing left smaller than it need be would also be wholly in view, so the scale itself
        // is compared with that of a new fit.
        const auto [shown, fitted] = refit_scale();
        EXPECT_DOUBLE_EQ(shown, fitted) << "the smaller window fits the model again";
    }
    // The user's zoom and the user's scroll each stay through a resize.
    for (int way = 0; way < 2; ++way) {
        // Each way starts from a fitted view, so the zoom of the first pass is not carried into
        // the second.
        win->view().canvas()->fit_now();
        if (way == 0) {
            win->view().zoom(1.5);
        } else {
            // triggerAction reports a scroll action as a user's step does, where setValue would
            // report just a changed value. The step leaves the scale alone, so a later change of
            // scale could come from a refit.
            win->view().canvas()->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        }
        const double chosen = win->view().canvas()->zoom_factor();
        // Both sizes differ from 900 x 600, so a view that still followed the window would get
        // another scale here.
        win->resize(way == 0 ? 1200 : 1000, 800);
        settle();
        EXPECT_DOUBLE_EQ(win->view().canvas()->zoom_factor(), chosen) << way;
        // Back to the size the next pass starts from.
        win->resize(900, 600);
        settle();
    }
}

}  // namespace
}  // namespace kelvara::ui::main_window
