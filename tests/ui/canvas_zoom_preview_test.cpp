// A wheel burst on the canvas and on the result chart: while the wheel
// turns the view shows its last picture scaled, with rulers of the present
// zoom; once it rests, or anything else reaches the view, what is on screen
// is the scene painted afresh, exactly as a view that never zoomed paints
// it at that transform; the transform after a burst is the one single
// steps reach; a scene drawn anew during a burst is shown at once.
#include <functional>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include <QApplication>
#include <QBackingStore>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "ui/canvas/canvas_view.h"
#include "ui/common/palette.h"
#include "ui/dialogs/input_data/plot_view.h"

namespace kelvara::ui::canvas {
namespace {

using dialogs::input_data::PlotView;

void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

void rest() {
    QTest::qWait(ZoomPreview::SETTLE_MS + 60);
    settle();
}

void wheel(QGraphicsView& v, QPointF at, int dy) {
    QWheelEvent ev(at, v.viewport()->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(v.viewport(), &ev);
}

void mouse(QGraphicsView& v, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent ev(type, at, v.viewport()->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(v.viewport(), &ev);
}

// What the viewport shows on screen: its part of the window's backing store.
QImage on_screen(const QGraphicsView& v) {
    const QWidget* port = v.viewport();
    const auto* store = dynamic_cast<const QImage*>(port->backingStore()->paintDevice());
    if (store == nullptr) return {};
    return store->copy(QRect(port->mapTo(port->window(), QPoint(0, 0)), port->size()));
}

// A scene with smoothed edges, lines and text, so that a scaled picture of
// it differs from the scene painted at the new zoom.
void fill(QGraphicsScene& scene) {
    scene.setBackgroundBrush(QColor(QStringLiteral("#FDFDFD")));
    scene.addRect(0, 0, 220, 130, QPen(Qt::darkBlue, 1.5), QColor(120, 160, 220));
    scene.addEllipse(30, 60, 90, 70, QPen(Qt::darkRed, 2.0));
    QPen glow(QColor(200, 40, 40, 46), 5.0);
    glow.setCosmetic(true);
    scene.addLine(QLineF(-40, 150, 140, -20), glow);
    scene.addText(QStringLiteral("Moment"))->setPos(10, 140);
}

// The pixels of a and b (of one size) that differ by more than tolerance
// in a colour channel.
int differing(const QImage& a, const QImage& b, int tolerance) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            n += std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                 std::abs(qBlue(p) - qBlue(q)) > tolerance;
        }
    return n;
}

// A view under test and a reference over the same scene, both on show,
// each inside a window of its own away from the window's corner.
template <class View>
struct Pair {
    QGraphicsScene scene;
    QWidget window;
    QWidget reference_window;
    View* view = nullptr;
    View* reference = nullptr;
    explicit Pair(const std::function<std::unique_ptr<View>(QGraphicsScene*)>& make) {
        fill(scene);
        view = make(&scene).release();
        reference = make(&scene).release();
        for (auto [v, w] : {std::pair{view, &window}, std::pair{reference, &reference_window}}) {
            v->setParent(w);
            v->setGeometry(37, 23, 640, 480);
            w->resize(720, 540);
            w->show();
        }
        settle();
    }
    // The reference painted directly at the view's present transform.
    QImage direct() {
        reference->setTransform(view->transform());
        reference->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value());
        reference->verticalScrollBar()->setValue(view->verticalScrollBar()->value());
        reference->viewport()->update();
        settle();
        return on_screen(*reference);
    }
};

std::unique_ptr<CanvasView> canvas_view(QGraphicsScene* scene) { return std::make_unique<CanvasView>(scene); }

TEST(ZoomPreview, ABurstShowsAScaledPictureWithRulersOfThePresentZoomUntilSomethingSettlesIt) {
    const struct {
        const char* what;
        std::function<void(CanvasView&)> settles;
    } cases[] = {
        {"the wheel rests", [](CanvasView&) { rest(); }},
        {"the pointer moves",
         [](CanvasView& v) { mouse(v, QEvent::MouseMove, {250, 210}, Qt::NoButton, Qt::NoButton); }},
        {"a click", [](CanvasView& v) {
             mouse(v, QEvent::MouseButtonPress, {250, 210}, Qt::LeftButton, Qt::LeftButton);
             mouse(v, QEvent::MouseButtonRelease, {250, 210}, Qt::LeftButton, Qt::NoButton);
         }},
        {"a double-click", [](CanvasView& v) {
             mouse(v, QEvent::MouseButtonDblClick, {250, 210}, Qt::LeftButton, Qt::LeftButton);
         }},
    };
    for (const auto& c : cases) {
        Pair<CanvasView> pair(canvas_view);
        CanvasView& view = *pair.view;
        for (const int dy : {120, 120, -120, 120}) {
            wheel(view, {250, 210}, dy);
            settle();
        }
        ASSERT_TRUE(view.zoom_previewing()) << c.what;
        const QImage shown = on_screen(view);
        const QSize port = view.viewport()->size();
        ASSERT_EQ(shown.size(), port);
        const QImage direct = pair.direct();
        EXPECT_NE(shown, direct) << c.what << ": the burst painted the scene itself";
        // The rulers are drawn at the present zoom over the scaled picture.
        for (const QRect band :
             {QRect(0, 0, port.width(), common::RULER_TOP), QRect(0, 0, common::RULER_LEFT, port.height())})
            EXPECT_EQ(shown.copy(band), direct.copy(band)) << c.what;
        c.settles(view);
        settle();
        EXPECT_FALSE(view.zoom_previewing()) << c.what;
        EXPECT_EQ(on_screen(view), pair.direct()) << c.what << ": the settled frame is not the scene";
    }
}

TEST(ZoomPreview, TheScaledPictureLiesWhereTheSceneLiesAtThePresentZoom) {
    // A picture taken from the wrong place, or mapped the wrong way, would
    // stand off the scene by tens of pixels; a right one differs from the
    // scene painted afresh only along its edges.
    const struct {
        std::vector<int> steps;
        int per_mille;
        QPoint pan;  // a drag before the burst
    } cases[] = {
        {{120, -120}, 5, {}},       {{120}, 15, {}},        {{-120}, 15, {}},
        {{120, -120}, 5, {37, -23}}, {{120, -120}, 5, {-41, 29}}, {{120}, 15, {-12, -35}},
    };
    for (const auto& c : cases) {
        Pair<CanvasView> pair(canvas_view);
        if (!c.pan.isNull()) {
            const QPointF from(300, 260);
            mouse(*pair.view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
            mouse(*pair.view, QEvent::MouseMove, from + c.pan, Qt::NoButton, Qt::LeftButton);
            mouse(*pair.view, QEvent::MouseButtonRelease, from + c.pan, Qt::LeftButton, Qt::NoButton);
            settle();
        }
        for (const int dy : c.steps) {
            wheel(*pair.view, {250, 210}, dy);
            settle();
        }
        ASSERT_TRUE(pair.view->zoom_previewing());
        const QImage shown = on_screen(*pair.view);
        EXPECT_LT(differing(shown, pair.direct(), 24), shown.width() * shown.height() * c.per_mille / 1000)
            << c.steps.size() << " steps, the first " << c.steps.front() << ", after a pan of " << c.pan.x() << ", "
            << c.pan.y();
    }
}

TEST(ZoomPreview, ABurstEndsAtTheTransformOfSingleSteps) {
    const std::vector<int> steps = {120, 120, -120, 120, 120, 120, -120, 120};
    Pair<CanvasView> burst(canvas_view);
    Pair<CanvasView> single(canvas_view);
    for (const int dy : steps) {
        wheel(*burst.view, {410, 130}, dy);
        settle();
    }
    EXPECT_TRUE(burst.view->zoom_previewing());
    for (const int dy : steps) {
        wheel(*single.view, {410, 130}, dy);
        rest();
        EXPECT_FALSE(single.view->zoom_previewing());
    }
    EXPECT_EQ(burst.view->transform(), single.view->transform());
    EXPECT_EQ(burst.view->horizontalScrollBar()->value(), single.view->horizontalScrollBar()->value());
    EXPECT_EQ(burst.view->verticalScrollBar()->value(), single.view->verticalScrollBar()->value());
    rest();
    EXPECT_EQ(on_screen(*burst.view), on_screen(*single.view));
}

TEST(ZoomPreview, ASceneDrawnAnewDuringABurstIsShownAtOnce) {
    // What the window tells the view after every drawing.
    const struct {
        const char* what;
        std::function<void(CanvasView&)> drawn;
    } cases[] = {
        {"set_ruler", [](CanvasView& v) { v.set_ruler(ElevationRuler{0.0, 12.0}); }},
        {"take_in_drawing", [](CanvasView& v) { v.take_in_drawing(); }},
        {"set_room", [](CanvasView& v) { v.set_room(v.sceneRect()); }},
        {"set_drawing_note", [](CanvasView& v) { v.set_drawing_note(QString()); }},
    };
    for (const auto& c : cases) {
        Pair<CanvasView> pair(canvas_view);
        wheel(*pair.view, {250, 210}, 120);
        settle();
        wheel(*pair.view, {250, 210}, 120);
        ASSERT_TRUE(pair.view->zoom_previewing()) << c.what;
        pair.scene.addRect(20, 10, 60, 30, Qt::NoPen, QColor(QStringLiteral("#E74C3C")));
        c.drawn(*pair.view);
        settle();
        EXPECT_FALSE(pair.view->zoom_previewing()) << c.what;
        EXPECT_EQ(on_screen(*pair.view), pair.direct()) << c.what << ": the stale picture is shown";
    }
}

TEST(ZoomPreview, TheChartsRedrawAtEachStepIsPartOfTheBurstAndTheRestShowsTheLastOne) {
    int redraws = 0;
    int made = 0;
    QGraphicsScene* chart = nullptr;
    // The owner draws the chart anew at every zoom step, as the Results
    // step does; only the view under test has the owner.
    Pair<PlotView> pair([&](QGraphicsScene* scene) {
        chart = scene;
        PlotView::Callback redraw;
        if (made++ == 0) {
            redraw = [&] {
                ++redraws;
                chart->clear();
                fill(*chart);
                chart->addRect(0, -30, 40 + 10 * redraws, 12, Qt::NoPen, QColor(QStringLiteral("#2E86C1")));
            };
        }
        return std::make_unique<PlotView>(scene, redraw);
    });
    PlotView& view = *pair.view;
    const int before = redraws;
    for (int i = 0; i < 3; ++i) {
        wheel(view, {320, 240}, 120);
        settle();
        EXPECT_TRUE(view.zoom_previewing()) << i;
    }
    EXPECT_EQ(redraws, before + 3);
    EXPECT_NE(on_screen(view), pair.direct());
    rest();
    EXPECT_FALSE(view.zoom_previewing());
    EXPECT_EQ(on_screen(view), pair.direct());
}

}  // namespace
}  // namespace kelvara::ui::canvas
