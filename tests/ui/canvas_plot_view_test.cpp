// The pan-and-zoom view of the Results step's chart: the refit once it is
// on screen and after resizes until the user zooms or pans, the wheel zoom
// (vertical turns only, bounded), the left-button pan, the double click and
// the size hint.
#include <memory>

#include <QApplication>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "ui/canvas/plot_view.h"

namespace kelvara::ui::canvas {
namespace {

// One pass handles what is pending when it runs, and handlers may post more work, such as a
// deferred redraw or the paint after it. Four passes let such chains run out; a longer chain would
// still be unfinished when this returns.
void plot_view_settle() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

void plot_view_wheel(PlotView& v, QPoint delta) {
    const QPointF at(v.viewport()->width() / 2.0, v.viewport()->height() / 2.0);
    // The pixel delta is null and the turn goes in the angle delta, where 120 is one notch.
    // sendEvent delivers before it returns, so callers can read the new scale without settling
    // first.
    QWheelEvent ev(at, v.viewport()->mapToGlobal(at), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(v.viewport(), &ev);
}

// A view on a scene with a chart-sized rectangle, whose redraw fits it
// when asked (as the Results step's drawer does) and logs what it saw.
struct Fixture {
    // Declared before the view, so it is destroyed after it and the view never outlives its scene.
    QGraphicsScene scene;
    std::unique_ptr<PlotView> view;
    int redraws = 0;
    // Filled together with viewports, one entry per redraw, so back() describes the latest redraw.
    // It needs at least one redraw to have run.
    std::vector<bool> fit_flags;
    std::vector<QSize> viewports;

    explicit Fixture(bool with_redraw = true) {
        scene.addRect(0, 0, 800, 400);
        // Stays an empty callback when with_redraw is false, which gives the tests a view without
        // an owner's redraw.
        PlotView::Callback redraw;
        if (with_redraw)
            redraw = [this] {
                ++redraws;
                // Logged before the fit below clears the flag; read afterwards, it would be false
                // even for a redraw that refitted. The lambda goes through view, which is null
                // until make_unique has returned, so it must not run during the view's
                // construction.
                fit_flags.push_back(view->fit_once());
                viewports.push_back(view->viewport()->size());
                if (view->fit_once()) {
                    view->fitInView(scene.itemsBoundingRect(), Qt::KeepAspectRatio);
                    view->set_fit_once(false);
                }
            };
        view = std::make_unique<PlotView>(&scene, redraw);
        // Lets show() and resize() go through their usual events and layout without putting a
        // window on the display.
        view->setAttribute(Qt::WA_DontShowOnScreen);
    }
    // The horizontal scale stands for both axes, as the fit keeps the aspect ratio.
    double scale() const { return view->transform().m11(); }
};

TEST(PlotView, SetUpAsAChartCanvas) {
    Fixture f;
    EXPECT_EQ(f.view->backgroundBrush().color(), QColor("#FFFFFF"));
    EXPECT_EQ(f.view->frameShape(), QFrame::StyledPanel);
    EXPECT_EQ(f.view->transformationAnchor(), QGraphicsView::AnchorUnderMouse);
    EXPECT_EQ(f.view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(f.view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(f.view->renderHints().testFlag(QPainter::Antialiasing));
    EXPECT_TRUE(f.view->renderHints().testFlag(QPainter::TextAntialiasing));
    EXPECT_TRUE(f.view->fit_once());
    EXPECT_FALSE(f.view->user_adjusted());
    // Without a preferred size the hint is that of a plain QGraphicsView on the same scene.
    EXPECT_EQ(f.view->sizeHint(), QGraphicsView(&f.scene).sizeHint());
    f.view->set_preferred_size(QSize(880, 410));
    EXPECT_EQ(f.view->sizeHint(), QSize(880, 410));
}

TEST(PlotView, AChartDrawnBeforeShowingIsFittedToTheFinalViewport) {
    Fixture f;
    f.view->set_fit_once(true);
    f.view->resize(900, 500);
    f.view->show();
    EXPECT_EQ(f.redraws, 0);  // deferred to the event loop
    plot_view_settle();
    ASSERT_GE(f.redraws, 1);
    EXPECT_TRUE(f.fit_flags.back());
    // The last fit must have seen the final viewport; a fit made for an earlier size would leave
    // the scale wrong.
    EXPECT_EQ(f.viewports.back(), f.view->viewport()->size());
    EXPECT_GT(f.viewports.back().width(), 800);
    // At about 900 by 500 the width decides: 900 / 800 = 1.125 is less than 500 / 400 = 1.25. The
    // tolerance covers the small margin fitInView leaves and the rectangle's pen width.
    EXPECT_NEAR(f.scale(), std::min(f.view->viewport()->width() / 800.0, f.view->viewport()->height() / 400.0),
                0.02);
}

TEST(PlotView, TheUsersZoomSurvivesResizesAndAShowRefitsOnce) {
    Fixture f;
    f.view->resize(900, 500);
    f.view->show();
    plot_view_settle();
    const double fitted = f.scale();
    plot_view_wheel(*f.view, {0, 120});
    EXPECT_TRUE(f.view->user_adjusted());
    EXPECT_DOUBLE_EQ(f.scale(), fitted * 1.18);
    // Taken without settling: the redraw for a wheel turn runs inside the event itself, as the
    // flag check below relies on.
    const int after_wheel = f.redraws;
    EXPECT_FALSE(f.fit_flags.back());  // redrawn at the new scale, not refitted
    f.view->resize(1000, 600);
    plot_view_settle();
    EXPECT_EQ(f.redraws, after_wheel);
    EXPECT_DOUBLE_EQ(f.scale(), fitted * 1.18);

    // Showing again refits once even though the user has zoomed, but leaves user_adjusted set, so
    // the resize after it still causes no redraw.
    f.view->hide();
    f.view->show();
    plot_view_settle();
    EXPECT_EQ(f.redraws, after_wheel + 1);
    EXPECT_TRUE(f.fit_flags.back());
    EXPECT_TRUE(f.view->user_adjusted());
    f.view->resize(900, 500);
    plot_view_settle();
    EXPECT_EQ(f.redraws, after_wheel + 1);

    // Until the owner clears the flag: then resizes refit again.
    f.view->set_user_adjusted(false);
    // The size must differ from the current 900 by 500, or no resize event would come. The count
    // of two is the refit on show plus this one.
    f.view->resize(1000, 600);
    plot_view_settle();
    EXPECT_EQ(f.redraws, after_wheel + 2);
}

TEST(PlotView, WithoutRedrawNothingIsScheduledAndTheWheelOnlyScales) {
    Fixture f(false);
    f.view->resize(600, 300);
    f.view->show();
    plot_view_settle();
    f.view->resize(700, 400);
    plot_view_settle();
    // Fitting is the redraw callback's work in this fixture, so without it the showing and
    // resizing leave the scale at 1.
    EXPECT_DOUBLE_EQ(f.scale(), 1.0);
    plot_view_wheel(*f.view, {0, 120});
    EXPECT_DOUBLE_EQ(f.scale(), 1.18);
    plot_view_wheel(*f.view, {0, -120});
    plot_view_wheel(*f.view, {0, -120});
    // 0.8474576271186441 is 1 / 1.18, so one notch in and two out end at about 0.847.
    EXPECT_DOUBLE_EQ(f.scale(), 1.18 * 0.8474576271186441 * 0.8474576271186441);
}

TEST(PlotView, AHorizontalWheelTurnDoesNotZoom) {
    Fixture f;
    f.view->resize(900, 500);
    f.view->show();
    plot_view_settle();
    const double fitted = f.scale();
    const int redraws = f.redraws;
    plot_view_wheel(*f.view, {120, 0});
    EXPECT_DOUBLE_EQ(f.scale(), fitted);
    EXPECT_EQ(f.redraws, redraws);
    EXPECT_FALSE(f.view->user_adjusted());
}

TEST(PlotView, TheZoomIsBounded) {
    struct Case {
        double start;
        int delta;
        double factor;
    };
    // A step that would cross a bound is cut to land on it: 19 * 1.18 = 22.42 passes 20, so the
    // factor is 20 / 19. A scale already outside is not pulled back: from 25, a turn in gives 1
    // and a turn out gives the full step, to about 21.2.
    const std::vector<Case> cases = {
        {1.0, 120, 1.18},
        {1.0, -120, 1.0 / 1.18},
        {19.0, 120, 20.0 / 19.0},
        {20.0, 120, 1.0},
        {25.0, 120, 1.0},
        {25.0, -120, 1.0 / 1.18},
        {0.055, -120, 0.05 / 0.055},
        {0.05, -120, 1.0},
        {0.01, -120, 1.0},
        {0.01, 120, 1.18},
        {1.0, 0, 1.0},
    };
    // The function takes the delta first and the scale second, the reverse of the order in Case.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(wheel_zoom_factor(c.delta, c.start), c.factor) << c.start;

    Fixture f;
    f.view->resize(900, 500);
    f.view->show();
    plot_view_settle();
    // Far more turns than needed: from a fit near 1.1, about 18 notches reach 20, and about 37
    // lead from there down to 0.05. The one per cent margins allow for rounding.
    for (int i = 0; i < 100; ++i) plot_view_wheel(*f.view, {0, 120});
    EXPECT_LE(f.scale(), PlotView::MAX_SCALE);
    EXPECT_GT(f.scale(), PlotView::MAX_SCALE * 0.99);
    const int at_bound = f.redraws;
    // At the bound the factor is 1, and a turn that changes nothing must not cost a redraw.
    plot_view_wheel(*f.view, {0, 120});
    EXPECT_EQ(f.redraws, at_bound);
    for (int i = 0; i < 200; ++i) plot_view_wheel(*f.view, {0, -120});
    EXPECT_GE(f.scale(), PlotView::MIN_SCALE);
    EXPECT_LT(f.scale(), PlotView::MIN_SCALE * 1.01);
}

TEST(PlotView, ALeftDragPansAndOtherButtonsDoNot) {
    Fixture f(false);
    // Gives the scroll bars room at scale 1; with the 800 by 400 rectangle alone, setting them to
    // 500 would be clamped.
    f.scene.addRect(0, 0, 3000, 3000);
    f.view->resize(400, 300);
    f.view->show();
    plot_view_settle();
    QWidget* vp = f.view->viewport();
    QScrollBar* h = f.view->horizontalScrollBar();
    QScrollBar* v = f.view->verticalScrollBar();
    h->setValue(500);
    v->setValue(500);

    QTest::mousePress(vp, Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseMove(vp, QPoint(150, 130));
    QTest::mouseRelease(vp, Qt::RightButton, Qt::NoModifier, QPoint(150, 130));
    EXPECT_EQ(h->value(), 500);
    EXPECT_FALSE(f.view->user_adjusted());

    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_TRUE(f.view->panning());
    EXPECT_EQ(vp->cursor().shape(), Qt::ClosedHandCursor);
    // A press starts the pan but does not count as an adjustment; the move does.
    EXPECT_FALSE(f.view->user_adjusted());
    QMouseEvent move(QEvent::MouseMove, QPointF(140, 70), vp->mapToGlobal(QPointF(140, 70)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    // The chart follows the pointer, so the bars go the other way: 40 right gives 500 - 40 = 460,
    // and 30 up gives 500 + 30 = 530.
    EXPECT_EQ(h->value(), 460);
    EXPECT_EQ(v->value(), 530);
    EXPECT_TRUE(f.view->user_adjusted());
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, QPoint(140, 70));
    EXPECT_FALSE(f.view->panning());
    EXPECT_EQ(vp->cursor().shape(), Qt::ArrowCursor);
}

// The keys do what the wheel and the drag do: + (or =) and - zoom by one
// wheel step about the middle, the arrows pan by a tenth of the view, and
// Home fits the whole chart again.
TEST(PlotView, TheKeysZoomPanAndFitAsTheWheelAndTheDragDo) {
    Fixture f;
    f.scene.addRect(0, 0, 3000, 3000);
    f.view->resize(400, 300);
    f.view->show();
    plot_view_settle();
    EXPECT_EQ(f.view->focusPolicy(), Qt::StrongFocus);
    const double fitted = f.scale();
    QWidget* vp = f.view->viewport();
    const QPointF middle = f.view->mapToScene(vp->rect().center());

    struct Zoom {
        Qt::Key key;
        double factor;
    };
    for (const Zoom& z : {Zoom{Qt::Key_Plus, PlotView::ZOOM_STEP}, Zoom{Qt::Key_Equal, PlotView::ZOOM_STEP},
                          Zoom{Qt::Key_Minus, 1.0 / PlotView::ZOOM_STEP}}) {
        const double before = f.scale();
        const QPointF centre = f.view->mapToScene(vp->rect().center());
        QTest::keyClick(f.view.get(), z.key);
        EXPECT_DOUBLE_EQ(f.scale(), before * z.factor) << z.key;
        // About the middle, not the pointer.
        const QPointF after = f.view->mapToScene(vp->rect().center());
        // Two viewport pixels in scene units, since scroll bars hold whole pixels; at a scale of
        // 0.1 that is 20 units.
        EXPECT_NEAR(after.x(), centre.x(), 2.0 / f.scale()) << z.key;
        EXPECT_NEAR(after.y(), centre.y(), 2.0 / f.scale()) << z.key;
    }
    EXPECT_TRUE(f.view->user_adjusted());

    // Near enough for the chart to reach well past the view every way.
    for (int i = 0; i < 8; ++i) QTest::keyClick(f.view.get(), Qt::Key_Plus);
    QScrollBar* h = f.view->horizontalScrollBar();
    QScrollBar* v = f.view->verticalScrollBar();
    ASSERT_GT(h->maximum() - h->minimum(), vp->width());
    ASSERT_GT(v->maximum() - v->minimum(), vp->height());
    // Starting halfway keeps a pan of a tenth from being clamped at either end.
    h->setValue(h->maximum() / 2);
    v->setValue(v->maximum() / 2);
    struct Pan {
        Qt::Key key;
        int dx, dy;
    };
    // Whole-pixel division, so a width of 398 gives a pan of 39. An arrow moves the bar its own
    // way, unlike a drag, which moves the chart with the pointer.
    const int across = vp->width() / 10, down = vp->height() / 10;
    for (const Pan& p : {Pan{Qt::Key_Left, -across, 0}, Pan{Qt::Key_Right, across, 0}, Pan{Qt::Key_Up, 0, -down},
                         Pan{Qt::Key_Down, 0, down}}) {
        const int x = h->value(), y = v->value();
        QTest::keyClick(f.view.get(), p.key);
        EXPECT_EQ(h->value(), x + p.dx) << p.key;
        EXPECT_EQ(v->value(), y + p.dy) << p.key;
    }

    const int redraws = f.redraws;
    QTest::keyClick(f.view.get(), Qt::Key_Home);
    EXPECT_EQ(f.redraws, redraws + 1);
    EXPECT_EQ(f.fit_flags.back(), true);
    // The viewport has not changed size since the first fit, so the same scale must come back.
    // Clearing user_adjusted lets later resizes refit again.
    EXPECT_DOUBLE_EQ(f.scale(), fitted);
    EXPECT_FALSE(f.view->user_adjusted());
    const QPointF home = f.view->mapToScene(vp->rect().center());
    EXPECT_NEAR(home.x(), middle.x(), 2.0 / f.scale());
    EXPECT_NEAR(home.y(), middle.y(), 2.0 / f.scale());
}

TEST(PlotView, ADoubleClickEndsTheDragAndRunsTheOwnersAction) {
    Fixture f(false);
    f.view->resize(400, 300);
    f.view->show();
    plot_view_settle();
    int doubles = 0;
    f.view->set_on_double([&] { ++doubles; });
    QWidget* vp = f.view->viewport();
    // Starts a pan first, so that the double click has a drag to end.
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QTest::mouseDClick(vp, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_EQ(doubles, 1);
    EXPECT_FALSE(f.view->panning());
    EXPECT_EQ(vp->cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
}  // namespace kelvara::ui::canvas
