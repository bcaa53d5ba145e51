// The model canvas view: its settings and fits, the background grid, the
// rulers' steps and labels, and what the mouse does on it.
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <QApplication>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "ui/canvas/canvas_view.h"
#include "drawing/common/number_text.h"
#include "drawing/common/palette.h"

namespace kelvara::ui::canvas {
using drawing::canvas::ElevationRuler;
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Delivers what show(), resize() and queued calls leave pending. It runs more than once because
// handling one event can post another.
void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// A view of 640 × 480 on show, with one 100 × 40 item at the origin.
class ViewTest : public ::testing::Test {
protected:
    ViewTest() : view(&scene) {
        // Without a pen the item's bounding rectangle is exactly 100 × 40. A pen would widen it by
        // half its width on each side and shift the scales the fit tests compute.
        item = scene.addRect(0, 0, 100, 40, Qt::NoPen);
        view.resize(640, 480);
        view.show();
        settle();
    }
    QWidget* port() { return view.viewport(); }
    // The event goes to the viewport, from which a scroll area passes it to the view's own
    // handlers. sendEvent returns after the handlers have run, so a test can check the state on
    // its next line. `held` is the state after the event: a release of the last button passes
    // Qt::NoButton.
    void send_mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent ev(type, at, port()->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(port(), &ev);
    }
    // `dy` is the angle delta, of which a usual wheel notch gives 120; the pixel delta stays
    // empty. The result tells whether the view took the event or left it to its parent.
    bool send_wheel(QPointF at, int dy) {
        QWheelEvent ev(at, port()->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        QApplication::sendEvent(port(), &ev);
        return ev.isAccepted();
    }
    // The scroll bars are never shown, but their values still hold the view's position, so a pan
    // can be measured by them.
    QPoint scroll() const { return {view.horizontalScrollBar()->value(), view.verticalScrollBar()->value()}; }

    // Declared before the view, so that it is built first and outlives the view that shows it.
    QGraphicsScene scene;
    CanvasView view;
    // Owned by the scene. A test may delete it, which also takes it out of the scene, but must not
    // use the pointer afterwards.
    QGraphicsRectItem* item = nullptr;
};

TEST_F(ViewTest, AFreshViewHasItsSettings) {
    CanvasView fresh(&scene);
    EXPECT_EQ(fresh.sizeHint(), QSize(640, 480));
    EXPECT_EQ(fresh.minimumSizeHint(), QSize(200, 200));
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(fresh.elev_ruler(), (ElevationRuler{0.0, 12.0}));
    EXPECT_EQ(fresh.ruler_unit, QStringLiteral("m"));
    EXPECT_EQ(fresh.grid_minor, QColor(40, 60, 80, 15));
    EXPECT_EQ(fresh.grid_major, QColor(40, 60, 80, 42));
    EXPECT_EQ(fresh.grid_step, 12.0);
    EXPECT_EQ(fresh.ruler_bg, QColor(QStringLiteral("#F1F2F3")));
    EXPECT_FALSE(fresh.readout()->isVisible());
    EXPECT_EQ(fresh.readout()->objectName(), QStringLiteral("HoverReadout"));
    EXPECT_EQ(fresh.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(fresh.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(fresh.sceneRect(), QRectF(-8000, -8000, 16000, 16000));
}

TEST_F(ViewTest, FitNowFitsTheItemsWithTheirMargin) {
    view.fit_now();
    // 100 × 40 with m = 100 × 0.08 + 20 = 28 on every side: 156 × 96, fitted
    // into the viewport less the 2 px fitInView keeps free.
    const double vw = port()->width() - 4;
    const double vh = port()->height() - 4;
    // The smaller ratio wins, so that the whole rectangle shows undistorted. In a viewport of 640
    // × 480 that is 636 / 156 ≈ 4.08 across, against 476 / 96 ≈ 4.96 down.
    EXPECT_NEAR(view.zoom_factor(), std::min(vw / 156.0, vh / 96.0), 1e-9);
    EXPECT_TRUE(view.keeps_fit());
}

TEST_F(ViewTest, FitsNeverWorkFromOrLeaveANonFiniteTransform) {
    delete item;
    view.scale(2.0, 2.0);
    const QTransform before = view.transform();
    view.fit_now();  // nothing to fit: a finite transform stays
    EXPECT_EQ(view.transform(), before);
    // One NaN element is enough to make the view non-finite. With no items left to fit, fit_now
    // falls back to the identity here, whereas it left the finite transform above alone.
    view.setTransform(QTransform(NaN, 0, 0, 1, 0, 0));
    ASSERT_FALSE(view.finite_view());
    view.fit_now();
    EXPECT_TRUE(view.transform().isIdentity());
    view.setTransform(QTransform(NaN, 0, 0, 1, 0, 0));
    // QGraphicsView::fitInView works from the present transform, so a NaN left in it would carry
    // over into the fit.
    view.fit_rect(QRectF(0, 0, 50, 50));
    EXPECT_TRUE(view.finite_view());
    // A square of 50 units has to be enlarged to fill this viewport, so a scale above 1 shows that
    // the fit took place and not just a reset to the identity.
    EXPECT_GT(view.zoom_factor(), 1.0);
    EXPECT_FALSE(CanvasView::finite_rect(QRectF(0, 0, std::numeric_limits<double>::infinity(), 1)));
    // Moves the scale off that of the last fit, so that the check below tells a rectangle ignored
    // from an earlier fit repeated.
    view.scale(0.5, 0.5);
    const QTransform kept = view.transform();
    view.fit_rect(QRectF(0, 0, std::numeric_limits<double>::infinity(), 10));
    EXPECT_EQ(view.transform(), kept);
}

TEST_F(ViewTest, HomeViewIsOneToOneCentredOnTheItemsOrTheOrigin) {
    view.scale(3.0, 3.0);
    view.home_view();
    EXPECT_EQ(view.zoom_factor(), 1.0);
    // 50 is the middle of the item's width of 100. The tolerance is one scene unit, which is one
    // pixel at scale 1, since scrolling goes by whole pixels.
    EXPECT_NEAR(view.mapToScene(port()->rect().center()).x(), 50.0, 1.0);
    delete item;
    view.home_view();
    EXPECT_NEAR(view.mapToScene(port()->rect().center()).x(), 0.0, 1.0);
    EXPECT_NEAR(view.mapToScene(port()->rect().center()).y(), 0.0, 1.0);
}

TEST_F(ViewTest, TheElevationRulerSetting) {
    // A missing scale falls back to 12, but an explicit 0 is kept as given. A missing elevation
    // turns the ruler off, whatever the scale.
    const struct {
        std::optional<double> elev0, ppm;
        std::optional<ElevationRuler> want;
    } cases[] = {
        {0.0, std::nullopt, ElevationRuler{0.0, 12.0}},
        {std::nullopt, 3.0, std::nullopt},
        {5.0, std::nullopt, ElevationRuler{5.0, 12.0}},
        {5.0, 0.0, ElevationRuler{5.0, 0.0}},
    };
    for (const auto& c : cases) {
        view.set_elev_ruler(c.elev0, c.ppm);
        EXPECT_EQ(view.elev_ruler(), c.want);
    }
    // The last case left 5.0 and 0.0, so this shows that a call without arguments sets both values
    // back and does not keep the former ones.
    view.set_elev_ruler();
    EXPECT_EQ(view.elev_ruler(), (ElevationRuler{0.0, 12.0}));
}

TEST_F(ViewTest, TheFitLockFitsAtOnceAndRefitsTheBareItemsAfterTheResizeHook) {
    double scale_in_hook = 0.0;
    // Records the scale at the moment the hook runs, which tells whether the refit comes before or
    // after it.
    view.on_resize = [&] { scale_in_hook = view.zoom_factor(); };
    view.set_lock_fit(true);
    const double with_margin = view.zoom_factor();
    EXPECT_NEAR(with_margin, std::min((port()->width() - 4) / 156.0, (port()->height() - 4) / 96.0), 1e-9);
    view.resize(700, 500);
    settle();
    // The hook still sees the scale from before the resize, so a hook that changes the items does
    // so ahead of the refit.
    EXPECT_DOUBLE_EQ(scale_in_hook, with_margin);
    // The refit leaves out the margin: the divisors are the item's own 100 × 40, not 156 × 96. For
    // a viewport of 700 × 500 the scale is 696 / 100 = 6.96, where the fit with its margin would
    // give about 4.46.
    EXPECT_NEAR(view.zoom_factor(), std::min((port()->width() - 4) / 100.0, (port()->height() - 4) / 40.0), 1e-9);
    // Locked: the wheel goes to the parent, a press pans nothing.
    EXPECT_FALSE(send_wheel(QPointF(200, 200), 120));
    send_mouse(QEvent::MouseButtonPress, QPointF(200, 200), Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(view.panning());
    send_mouse(QEvent::MouseButtonRelease, QPointF(200, 200), Qt::LeftButton, Qt::NoButton);
    const QTransform locked = view.transform();
    // Unlocking gives the mouse its use back but does not move the view.
    view.set_lock_fit(false);
    EXPECT_EQ(view.transform(), locked);
}

// ---- grid ----------------------------------------------------------------------

TEST(CanvasGrid, LinesFollowTheSceneOriginWithEveryFifthMajor) {
    // The left edge falls between steps: -100.3 / 12 ≈ -8.4, rounded down to k = -9, so the first
    // line starts just outside the rectangle. Of k = -9 to -1 only -5 is a multiple of five, which
    // makes -60 the one major line.
    const CanvasView::GridLines g = CanvasView::grid_lines(QRectF(-100.3, 0.0, 100.3, 10.0), 12.0);
    std::vector<double> minor_x;
    std::vector<double> major_x;
    // Equal x at both ends marks a vertical line; the horizontal ones are left out of these lists.
    for (const QLineF& l : g.minor)
        if (l.x1() == l.x2()) minor_x.push_back(l.x1());
    for (const QLineF& l : g.major)
        if (l.x1() == l.x2()) major_x.push_back(l.x1());
    ASSERT_FALSE(minor_x.empty());
    EXPECT_EQ(minor_x.front(), -108.0);  // k = -9
    EXPECT_EQ(major_x, (std::vector<double>{-60.0}));  // x 0 lies on rect.right: not drawn
    // A line on the left or top edge is drawn, one on the right or bottom is not.
    const CanvasView::GridLines edge = CanvasView::grid_lines(QRectF(0.0, 0.0, 24.0, 12.0), 12.0);
    EXPECT_EQ(edge.major.size(), 2u);  // x 0 and y 0
    EXPECT_EQ(edge.minor.size(), 1u);  // x 12
}

TEST(CanvasGrid, NoGridForATooWideOrNonFiniteRectOrNoStep) {
    // A width of 4800, which is 400 steps of 12, still has its grid; half a unit more in either
    // direction has none.
    EXPECT_FALSE(CanvasView::grid_lines(QRectF(0, 0, 4800.0, 12.0), 12.0).major.empty());
    const struct {
        QRectF rect;
        double step;
    } none[] = {{QRectF(0, 0, 4800.5, 12.0), 12.0}, {QRectF(0, 0, 12.0, 4800.5), 12.0},
                {QRectF(0, 0, NaN, 10.0), 12.0},    {QRectF(0, 0, 10.0, 10.0), 0.0}};
    for (const auto& c : none) {
        const CanvasView::GridLines g = CanvasView::grid_lines(c.rect, c.step);
        EXPECT_TRUE(g.minor.empty() && g.major.empty()) << c.rect.width() << " " << c.step;
    }
}

// The grid painted as the view paints its background, read back.
class GridProbe : public CanvasView {
public:
    using CanvasView::CanvasView;
    // drawBackground is protected, hence the derived class. The shift puts the rectangle's top
    // left corner on pixel (0, 0), and the transparent start makes the alpha read back that of the
    // grid line alone.
    QImage paint_background(const QRectF& rect) {
        QImage image(static_cast<int>(rect.width()), static_cast<int>(rect.height()), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.translate(-rect.topLeft());
        drawBackground(&p, rect);
        return image;
    }
};

TEST(CanvasGrid, ColoursAreCappedHairlinesAndThe3DViewHasNone) {
    QGraphicsScene scene;
    GridProbe view(&scene);
    // At scale 1 the lines fall on 0, 12 and 24. Row 5 lies between two horizontal lines, so the
    // pixels read there belong to vertical lines or to none.
    QImage img = view.paint_background(QRectF(0, 0, 30, 30));
    EXPECT_EQ(qAlpha(img.pixel(0, 5)), 24);   // x 0: major, 42 capped
    EXPECT_EQ(qAlpha(img.pixel(12, 5)), 9);   // x 12: minor, 15 capped
    EXPECT_EQ(qAlpha(img.pixel(13, 5)), 0);   // one pixel wide
    // The cap is an upper limit only: a minor alpha of 5 stays under 9 and is kept, while a major
    // one of 200 comes down to 24.
    view.set_grid_colors(QColor(0, 0, 0, 5), QColor(0, 0, 0, 200));
    img = view.paint_background(QRectF(0, 0, 30, 30));
    EXPECT_EQ(qAlpha(img.pixel(12, 5)), 5);
    EXPECT_EQ(qAlpha(img.pixel(0, 5)), 24);
    view.model_3d = true;
    img = view.paint_background(QRectF(0, 0, 30, 30));
    EXPECT_EQ(qAlpha(img.pixel(0, 5)), 0);
}

// ---- rulers ----------------------------------------------------------------------

TEST(CanvasRulers, TheTickStepAndItsLabels) {
    const struct {
        double span, step;
    } steps[] = {{0, 1}, {-3, 1}, {37, 5}, {100, 20}, {81, 20}, {80, 10}, {8, 1}, {0.3, 0.05}};
    // The step is the smallest of the 1, 2, 5 series that leaves at most 8 steps in the span: 80
    // takes 10, exactly 8 steps, but 81 would hold 8.1 of those and takes 20. A span of zero or
    // less gives 1.
    for (const auto& c : steps) EXPECT_DOUBLE_EQ(CanvasView::nice_step(c.span), c.step) << c.span;
    // Any visible span holds more than 3.2 and at most 8 major steps.
    for (double span = 0.013; span < 5e6; span *= 1.37) {
        // The lower bound follows from the widest gap in the series, from 2 to 5: a span just over
        // 8 steps of 2 holds just over 16 / 5 = 3.2 steps of 5.
        const double n = span / CanvasView::nice_step(span);
        EXPECT_GT(n, 3.2) << span;
        EXPECT_LE(n, 8.0) << span;
    }
    const QString dp = drawing::common::display_decimal_point();
    EXPECT_EQ(CanvasView::fmt_ruler(20.0, 10.0), QStringLiteral("20"));
    EXPECT_EQ(CanvasView::fmt_ruler(0.5, 0.5), QStringLiteral("0") + dp + QStringLiteral("50"));
    // Two decimals are the finest shown, so a step of 0.005 has its labels rounded.
    EXPECT_EQ(CanvasView::fmt_ruler(0.005, 0.005), QStringLiteral("0") + dp + QStringLiteral("01"));
    EXPECT_EQ(CanvasView::fmt_ruler(-10.0, 2.0), QStringLiteral("-10"));
}

TEST_F(ViewTest, RulersAndTheNoteAreDrawnOnTheViewportOnlyWhileSet) {
    // White differs from the rulers' background, so the checks with the rulers off can tell the
    // bare scene from a band.
    scene.setBackgroundBrush(Qt::white);
    // Grabs anew at each call, so that a setting changed in between shows in the next pixel read.
    const auto pixel = [this](QPoint at) { return view.grab().toImage().pixelColor(at); };
    EXPECT_EQ(pixel(QPoint(10, 200)), view.ruler_bg);   // left band
    EXPECT_EQ(pixel(QPoint(300, 8)), view.ruler_bg);    // top band
    // Without an elevation both bands go, the top one as well as the left.
    view.set_elev_ruler(std::nullopt);
    EXPECT_NE(pixel(QPoint(10, 200)), view.ruler_bg);
    EXPECT_NE(pixel(QPoint(300, 8)), view.ruler_bg);
    view.set_drawing_note(QStringLiteral("The 2D model drawing is incomplete: broke"));
    const QImage noted = view.grab().toImage();
    // Counts the pixels of the note's background in the lowest 60 rows instead of reading one
    // place, since the extent of the text depends on the font.
    int note_pixels = 0;
    for (int y = noted.height() - 60; y < noted.height(); ++y)
        for (int x = 0; x < noted.width(); ++x) note_pixels += noted.pixelColor(x, y) == QColor(0xFD, 0xED, 0xEC);
    EXPECT_GT(note_pixels, 500);
}

// ---- mouse --------------------------------------------------------------------------

TEST_F(ViewTest, TheWheelZoomsOneStepAboutThePointer) {
    const QPointF at(300, 200);
    const QPointF under = view.mapToScene(at.toPoint());
    // The sign of the delta alone decides: 1 zooms as far as 120, and -480 is still a single step.
    // A delta of 0 counts as zooming out, by 1 / 1.18 ≈ 0.847.
    const struct {
        int dy;
        double factor;
    } steps[] = {{120, 1.18}, {1, 1.18}, {0, 0.8474576271186441}, {-480, 0.8474576271186441}};
    for (const auto& s : steps) {
        const double before = view.zoom_factor();
        EXPECT_TRUE(send_wheel(at, s.dy));
        EXPECT_NEAR(view.zoom_factor(), before * s.factor, 1e-12) << s.dy;
    }
    // The two steps in and two out above cancel, so these six leave the view about 2.7 times
    // enlarged. The scene point under the pointer must have stayed put through all ten.
    for (int i = 0; i < 6; ++i) send_wheel(at, 120);
    const QPointF now = view.mapToScene(at.toPoint());
    EXPECT_NEAR(now.x(), under.x(), 1.0);
    EXPECT_NEAR(now.y(), under.y(), 1.0);
    EXPECT_FALSE(view.keeps_fit());
}

TEST_F(ViewTest, PressesInTheRulerBandsAreSwallowedWhileTheRulersShow) {
    // The pairs sit on either side of the bands' edges: the left band covers x below 46 and the
    // top one y below 20. The other coordinate, 100, keeps clear of the other band.
    const struct {
        QPointF at;
        bool pans;
    } presses[] = {{{45, 100}, false}, {{46, 100}, true}, {{100, 19}, false}, {{100, 20}, true}};
    for (const bool rulers : {true, false}) {
        view.set_elev_ruler(rulers ? std::optional<double>(0.0) : std::nullopt);
        for (const auto& p : presses) {
            send_mouse(QEvent::MouseButtonPress, p.at, Qt::LeftButton, Qt::LeftButton);
            // With the rulers off the bands are ordinary canvas, and all four presses pan.
            EXPECT_EQ(view.panning(), p.pans || !rulers) << p.at.x() << "," << p.at.y() << " rulers " << rulers;
            send_mouse(QEvent::MouseButtonRelease, p.at, Qt::LeftButton, Qt::NoButton);
            EXPECT_FALSE(view.panning());
        }
    }
}

TEST_F(ViewTest, ALeftDragPansByWholePixelsAndAnyReleaseEndsIt) {
    // Centres the view well inside its scene rectangle, so that the scroll bars have room to move
    // both ways.
    view.centerOn(0, 0);
    const QPoint start = scroll();
    send_mouse(QEvent::MouseButtonPress, {200, 200}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(port()->cursor().shape(), Qt::ClosedHandCursor);
    QPointF at(200, 200);
    for (int i = 0; i < 5; ++i) {
        at += QPointF(0.6, 0.6);
        send_mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
    }
    EXPECT_EQ(scroll(), start);  // 0.6 px a move moves nothing
    // The five small moves came to 3 px, yet the scroll below is exactly 30 and 20: fractions are
    // dropped at each move, not saved up for a later one.
    send_mouse(QEvent::MouseMove, at + QPointF(30, -20), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(scroll(), start + QPoint(-30, 20));
    // The right button is released while the left is still held, and the pan ends all the same.
    send_mouse(QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::LeftButton);
    EXPECT_FALSE(view.panning());
    EXPECT_EQ(port()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ViewTest, MiddleDragsRotateOnlyWithTheOwnersCallback) {
    send_mouse(QEvent::MouseButtonPress, {200, 200}, Qt::MiddleButton, Qt::MiddleButton);
    EXPECT_FALSE(view.rotating());
    send_mouse(QEvent::MouseButtonRelease, {200, 200}, Qt::MiddleButton, Qt::NoButton);
    std::vector<QPointF> turns;
    int cursor_reports = 0;
    view.on_rotate = [&](double dx, double dy) { turns.emplace_back(dx, dy); };
    view.on_cursor = [&](QPointF) { ++cursor_reports; };
    send_mouse(QEvent::MouseButtonPress, {200, 200}, Qt::MiddleButton, Qt::MiddleButton);
    EXPECT_TRUE(view.rotating());
    EXPECT_EQ(port()->cursor().shape(), Qt::SizeAllCursor);
    send_mouse(QEvent::MouseMove, {205, 197}, Qt::NoButton, Qt::MiddleButton);
    send_mouse(QEvent::MouseMove, {207, 197}, Qt::NoButton, Qt::MiddleButton);
    // Each turn is measured from the previous position, not from the press: 207 - 205 = 2, where
    // the press at 200 would give 7.
    EXPECT_EQ(turns, (std::vector<QPointF>{{5, -3}, {2, 0}}));
    // A move that rotates does not also report the cursor; the move after the release does.
    EXPECT_EQ(cursor_reports, 0);
    send_mouse(QEvent::MouseButtonRelease, {207, 197}, Qt::MiddleButton, Qt::NoButton);
    EXPECT_FALSE(view.rotating());
    send_mouse(QEvent::MouseMove, {210, 190}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(cursor_reports, 1);
    // A failing read-out does not stop the move.
    view.on_cursor = [](QPointF) { throw std::runtime_error("read-out broke"); };
    // The view has to catch what the callback throws, since Qt does not support exceptions passing
    // through its event delivery.
    EXPECT_NO_THROW(send_mouse(QEvent::MouseMove, {220, 190}, Qt::NoButton, Qt::NoButton));
}

TEST_F(ViewTest, ADoubleClickReachesTheOwnerAfterItsHandlerOutsideTheRulers) {
    std::vector<QPointF> clicks;
    view.on_double_click = [&](QPointF p) { clicks.push_back(p); };
    // Taken before the view is scaled below. The queued callback must bring the scene point of the
    // click itself, not what lies under that pixel once it runs.
    const QPointF expected = view.mapToScene(QPoint(200, 200));
    send_mouse(QEvent::MouseButtonDblClick, {200, 200}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(clicks.empty());  // not yet: after the handler returned
    view.scale(2.0, 2.0);
    settle();
    EXPECT_EQ(clicks, (std::vector<QPointF>{expected}));
    clicks.clear();
    send_mouse(QEvent::MouseButtonDblClick, {20, 200}, Qt::LeftButton, Qt::LeftButton);  // left band
    send_mouse(QEvent::MouseButtonDblClick, {200, 200}, Qt::RightButton, Qt::RightButton);
    settle();
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ViewTest, TheReadoutStaysInsideTheViewportAndHidesOnLeave) {
    const int vw = port()->width();
    view.show_readout(QStringLiteral("z = -3.00 m"), QPointF(vw - 10, 200));
    const QLabel* label = view.readout();
    EXPECT_TRUE(label->isVisible());
    // To the right of the pointer there are 10 px left, too few for the text, so the label moves
    // to the pointer's other side.
    EXPECT_LT(label->x() + label->width(), vw - 10);  // flipped to the left
    view.show_readout(QStringLiteral("z = -3.00 m"), QPointF(100, 5));
    EXPECT_EQ(label->y(), 5 + 16);  // flipped below
    // A text this long fits on neither side of the pointer, so the label is held 2 px from the
    // left edge and its start stays readable.
    view.show_readout(QString(200, QLatin1Char('x')), QPointF(100, 200));
    EXPECT_EQ(label->x(), 2);
    QEvent leave(QEvent::Leave);
    // The leave event goes to the view itself, not to the viewport as the mouse events do.
    QApplication::sendEvent(&view, &leave);
    EXPECT_FALSE(label->isVisible());
}

}  // namespace
}  // namespace kelvara::ui::canvas
