// A wheel burst on the canvas and on the result chart: while the wheel
// turns the view shows its last picture scaled, with rulers of the present
// zoom; once it rests, or anything else reaches the view, what is on screen
// is the scene painted afresh, exactly as a view that never zoomed paints
// it at that transform; the transform after a burst is the one single
// steps reach; a scene drawn anew during a burst is shown at once. With a
// scene source the rest renders that picture off the window's thread: the
// same pixels, shown when ready, the scaled picture meanwhile, and a render
// outdated by a step, a press or a new drawing never shown.
#include <filesystem>
#include <functional>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include <atomic>
#include <chrono>
#include <future>

#include <QApplication>
#include <QBackingStore>
#include <QGraphicsRectItem>
#include <QThread>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "core/batch/batch.h"
#include "core/runs/runs.h"
#include "ui/canvas/canvas_view.h"
#include "ui/canvas/drawing_snapshot.h"
#include "ui/canvas/plot_view.h"
#include "drawing/canvas/result_panels.h"
#include "drawing/canvas/schematic.h"
#include "drawing/common/palette.h"
#include "support/event_waits.h"
#include "support/time_bounds.h"

namespace kelvara::ui::canvas {
using drawing::canvas::DrawInput;
using drawing::canvas::ElevationRuler;
using drawing::canvas::draw_result_panels;
using drawing::canvas::draw_schematic;
namespace {


void canvas_zoom_preview_settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The wheel rests: each view's rest timer has fired and, with no scene
// source to render from, ended the view's burst (a view in no burst has
// nothing to wait for).
template <class... View>
void rest(const View&... views) {
    EXPECT_TRUE(kelvara::testing::wait_until([&] { return (!views.zoom_previewing() && ...); }));
    canvas_zoom_preview_settle();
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
    explicit Pair(const std::function<std::unique_ptr<View>(QGraphicsScene*)>& make,
                  const std::function<void(QGraphicsScene&)>& draw = fill) {
        draw(scene);
        view = make(&scene).release();
        reference = make(&scene).release();
        for (auto [v, w] : {std::pair{view, &window}, std::pair{reference, &reference_window}}) {
            v->setParent(w);
            v->setGeometry(37, 23, 640, 480);
            w->resize(720, 540);
            w->show();
        }
        canvas_zoom_preview_settle();
    }
    // The reference painted directly at the view's present transform.
    QImage direct() {
        reference->setTransform(view->transform());
        reference->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value());
        reference->verticalScrollBar()->setValue(view->verticalScrollBar()->value());
        reference->viewport()->update();
        canvas_zoom_preview_settle();
        return on_screen(*reference);
    }
};

std::unique_ptr<CanvasView> canvas_view(QGraphicsScene* scene) { return std::make_unique<CanvasView>(scene); }

TEST(ZoomPreview, ABurstShowsAScaledPictureWithRulersOfThePresentZoomUntilSomethingSettlesIt) {
    const struct {
        const char* what;
        std::function<void(CanvasView&)> settles;
    } cases[] = {
        {"the wheel rests", [](CanvasView& v) { rest(v); }},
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
            canvas_zoom_preview_settle();
        }
        ASSERT_TRUE(view.zoom_previewing()) << c.what;
        const QImage shown = on_screen(view);
        const QSize port = view.viewport()->size();
        ASSERT_EQ(shown.size(), port);
        const QImage direct = pair.direct();
        EXPECT_NE(shown, direct) << c.what << ": the burst painted the scene itself";
        // The rulers are drawn at the present zoom over the scaled picture.
        for (const QRect band :
             {QRect(0, 0, port.width(), drawing::common::RULER_TOP), QRect(0, 0, drawing::common::RULER_LEFT, port.height())})
            EXPECT_EQ(shown.copy(band), direct.copy(band)) << c.what;
        c.settles(view);
        canvas_zoom_preview_settle();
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
            canvas_zoom_preview_settle();
        }
        for (const int dy : c.steps) {
            wheel(*pair.view, {250, 210}, dy);
            canvas_zoom_preview_settle();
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
        canvas_zoom_preview_settle();
    }
    EXPECT_TRUE(burst.view->zoom_previewing());
    for (const int dy : steps) {
        wheel(*single.view, {410, 130}, dy);
        rest(*single.view);
        EXPECT_FALSE(single.view->zoom_previewing());
    }
    EXPECT_EQ(burst.view->transform(), single.view->transform());
    EXPECT_EQ(burst.view->horizontalScrollBar()->value(), single.view->horizontalScrollBar()->value());
    EXPECT_EQ(burst.view->verticalScrollBar()->value(), single.view->verticalScrollBar()->value());
    rest(*burst.view, *single.view);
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
        canvas_zoom_preview_settle();
        wheel(*pair.view, {250, 210}, 120);
        ASSERT_TRUE(pair.view->zoom_previewing()) << c.what;
        pair.scene.addRect(20, 10, 60, 30, Qt::NoPen, QColor(QStringLiteral("#E74C3C")));
        c.drawn(*pair.view);
        canvas_zoom_preview_settle();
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
        canvas_zoom_preview_settle();
        EXPECT_TRUE(view.zoom_previewing()) << i;
    }
    EXPECT_EQ(redraws, before + 3);
    EXPECT_NE(on_screen(view), pair.direct());
    rest(view);
    EXPECT_FALSE(view.zoom_previewing());
    EXPECT_EQ(on_screen(view), pair.direct());
}

// An item that counts its paints into one viewport on the window's thread
// and its paints off it (the private scene of a render).
std::atomic<int> painted_on_window{0};
std::atomic<int> painted_off_thread{0};
const QWidget* counted_port = nullptr;

class CountedItem : public QGraphicsRectItem {
public:
    CountedItem() : QGraphicsRectItem(150, 20, 50, 40) { setBrush(QColor(QStringLiteral("#27AE60"))); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override {
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
            ++painted_off_thread;
        } else if (widget != nullptr && widget == counted_port) {
            ++painted_on_window;
        }
        QGraphicsRectItem::paint(painter, option, widget);
    }
};

void fill_counted(QGraphicsScene& scene) {
    fill(scene);
    scene.addItem(new CountedItem);
}

// What the owner hands the view: the same drawing, built anew.
ZoomPreview::SceneSource counted_source() {
    return [] { return SceneBuild([](QGraphicsScene& scene) { fill_counted(scene); }); };
}

constexpr int RENDER_WAIT_MS = static_cast<int>(kelvara::testing::HANG_BOUND.count());

// Waits for the render under way and lets its picture reach the screen.
void rendered(const QGraphicsView& v) {
    if (const auto* c = dynamic_cast<const CanvasView*>(&v)) {
        EXPECT_TRUE(c->wait_zoom_render(RENDER_WAIT_MS));
    }
    if (const auto* p = dynamic_cast<const PlotView*>(&v)) {
        EXPECT_TRUE(p->wait_zoom_render(RENDER_WAIT_MS));
    }
    canvas_zoom_preview_settle();
}

template <class View>
void rest_renders_off_the_thread(const std::function<std::unique_ptr<View>(QGraphicsScene*)>& make,
                                 const char* view_kind) {
    const struct {
        const char* what;
        std::function<void(View&)> rests;
    } cases[] = {
        // The rest timer has fired: the render is under way, or already shown.
        {"the wheel rests",
         [](View& v) {
             EXPECT_TRUE(kelvara::testing::wait_until([&] { return v.zoom_rendering() || !v.zoom_previewing(); }));
         }},
        {"the pointer moves", [](View& v) { mouse(v, QEvent::MouseMove, {250, 210}, Qt::NoButton, Qt::NoButton); }},
        {"a click", [](View& v) {
             mouse(v, QEvent::MouseButtonPress, {250, 210}, Qt::LeftButton, Qt::LeftButton);
             mouse(v, QEvent::MouseButtonRelease, {250, 210}, Qt::LeftButton, Qt::NoButton);
         }},
    };
    for (const auto& c : cases) {
        Pair<View> pair(make);
        pair.scene.addItem(new CountedItem);
        View& view = *pair.view;
        view.set_scene_source(counted_source());
        for (const int dy : {120, 120, -120, 120}) {
            wheel(view, {250, 210}, dy);
            canvas_zoom_preview_settle();
        }
        ASSERT_TRUE(view.zoom_previewing()) << view_kind << ", " << c.what;
        const QImage scaled = on_screen(view);
        counted_port = view.viewport();
        painted_on_window = 0;
        painted_off_thread = 0;
        c.rests(view);
        canvas_zoom_preview_settle();
        // Until the picture is ready the scaled one stays.
        if (view.zoom_rendering()) {
            EXPECT_EQ(on_screen(view), scaled) << view_kind << ", " << c.what;
        }
        rendered(view);
        EXPECT_FALSE(view.zoom_previewing()) << view_kind << ", " << c.what;
        EXPECT_FALSE(view.zoom_rendering()) << view_kind << ", " << c.what;
        EXPECT_GE(painted_off_thread.load(), 1) << view_kind << ", " << c.what;
        EXPECT_EQ(painted_on_window.load(), 0) << view_kind << ", " << c.what << ": the scene was painted on the window";
        counted_port = nullptr;
        EXPECT_EQ(on_screen(view), pair.direct()) << view_kind << ", " << c.what << ": not the direct paint";
        // The next burst starts from the rendered picture.
        wheel(view, {250, 210}, 120);
        canvas_zoom_preview_settle();
        EXPECT_TRUE(view.zoom_previewing()) << view_kind << ", " << c.what;
    }
}

TEST(ZoomPreview, TheRestRendersOffTheWindowsThreadTheSamePixelsAsTheDirectPaint) {
    rest_renders_off_the_thread<CanvasView>(canvas_view, "canvas");
    rest_renders_off_the_thread<PlotView>([](QGraphicsScene* s) { return std::make_unique<PlotView>(s); },
                                          "chart");
}

// A render that fails (an allocation refused as the drawing is built) ends
// the burst: the view paints its scene at once, not the scaled picture for
// good.
template <class View>
void failed_render_paints_the_scene(const std::function<std::unique_ptr<View>(QGraphicsScene*)>& make,
                                    const char* view_kind) {
    Pair<View> pair(make);
    View& view = *pair.view;
    view.set_scene_source([] { return SceneBuild([](QGraphicsScene&) { throw std::bad_alloc(); }); });
    for (const int dy : {120, 120}) {
        wheel(view, {250, 210}, dy);
        canvas_zoom_preview_settle();
    }
    ASSERT_TRUE(view.zoom_previewing()) << view_kind;
    mouse(view, QEvent::MouseMove, {250, 210}, Qt::NoButton, Qt::NoButton);
    rendered(view);
    EXPECT_TRUE(kelvara::testing::wait_until([&] { return !view.zoom_previewing(); }))
        << view_kind << ": the scaled picture stays after a render that failed";
    canvas_zoom_preview_settle();
    EXPECT_FALSE(view.zoom_rendering()) << view_kind;
    EXPECT_EQ(on_screen(view), pair.direct()) << view_kind << ": not the direct paint";
}

TEST(ZoomPreview, ARenderThatFailsEndsTheBurstAndTheSceneIsPaintedAtOnce) {
    failed_render_paints_the_scene<CanvasView>(canvas_view, "canvas");
    failed_render_paints_the_scene<PlotView>([](QGraphicsScene* s) { return std::make_unique<PlotView>(s); },
                                             "chart");
}

// Whether the stale render's mark (pure magenta) is anywhere on screen.
bool shows_stale(const QImage& shown) {
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if ((shown.pixel(x, y) & 0xFFFFFF) == 0xFF00FF) return true;
    return false;
}

TEST(ZoomPreview, ARenderOutdatedByAStepAPressOrANewDrawingIsNeverShown) {
    const struct {
        const char* what;
        std::function<void(CanvasView&)> meanwhile;
        bool still_previewing;
    } cases[] = {
        {"a wheel step", [](CanvasView& v) { wheel(v, {250, 210}, 120); }, true},
        {"a press", [](CanvasView& v) {
             mouse(v, QEvent::MouseButtonPress, {250, 210}, Qt::LeftButton, Qt::LeftButton);
         }, true},
        {"a new drawing", [](CanvasView& v) { v.set_ruler(ElevationRuler{0.0, 12.0}); }, false},
    };
    for (const auto& c : cases) {
        Pair<CanvasView> pair(canvas_view);
        CanvasView& view = *pair.view;
        // The first build says it has begun, waits for the test and marks
        // its picture; later builds draw the scene as it is.
        auto gate = std::make_shared<std::promise<void>>();
        std::shared_future<void> opened = gate->get_future().share();
        auto begun = std::make_shared<std::promise<void>>();
        std::future<void> building = begun->get_future();
        auto builds = std::make_shared<std::atomic<int>>(0);
        view.set_scene_source([opened, begun, builds] {
            return SceneBuild([opened, begun, builds](QGraphicsScene& scene) {
                fill(scene);
                if ((*builds)++ == 0) {
                    begun->set_value();
                    opened.wait();
                    scene.addRect(-500, -500, 2000, 2000, Qt::NoPen, QColor(255, 0, 255));
                }
            });
        });
        wheel(view, {250, 210}, 120);
        canvas_zoom_preview_settle();
        wheel(view, {250, 210}, 120);
        canvas_zoom_preview_settle();
        mouse(view, QEvent::MouseMove, {250, 210}, Qt::NoButton, Qt::NoButton);
        const bool started = view.zoom_rendering();
        // The render is outdated while its build runs on the worker, not
        // before the worker has taken it up (a render dropped by then is
        // never built, and the next one would draw the mark).
        const bool under_way =
            building.wait_for(std::chrono::milliseconds(RENDER_WAIT_MS)) == std::future_status::ready;
        c.meanwhile(view);
        canvas_zoom_preview_settle();
        gate->set_value();
        ASSERT_TRUE(started) << c.what;
        ASSERT_TRUE(under_way) << c.what;
        EXPECT_TRUE(view.wait_zoom_render(RENDER_WAIT_MS)) << c.what;
        canvas_zoom_preview_settle();
        EXPECT_FALSE(shows_stale(on_screen(view))) << c.what << ": the outdated picture is shown";
        EXPECT_EQ(view.zoom_previewing(), c.still_previewing) << c.what;
        // The gesture ends: the picture of the view as it is now is shown.
        mouse(view, QEvent::MouseButtonRelease, {250, 210}, Qt::LeftButton, Qt::NoButton);
        mouse(view, QEvent::MouseMove, {250, 210}, Qt::NoButton, Qt::NoButton);
        rendered(view);
        EXPECT_FALSE(view.zoom_previewing()) << c.what;
        EXPECT_EQ(on_screen(view), pair.direct()) << c.what;
    }
}

TEST(ZoomPreview, TheRenderedSceneIsLentToTheWorkerWithoutAThreadAndDestroyedOnTheWindowsThread) {
    // A scene the worker took over would have to be moved away again
    // before the window's thread deletes it, and what Qt keeps for that
    // move would be lost with it.
    const struct {
        const char* what;
        bool dropped;  // by a press while the build runs
    } cases[] = {{"a render shown", false}, {"a render dropped", true}};
    for (const auto& c : cases) {
        Pair<CanvasView> pair(canvas_view);
        CanvasView& view = *pair.view;
        struct Seen {
            std::promise<void> begun;
            std::promise<void> gate;
            std::shared_future<void> opened = gate.get_future().share();
            std::atomic<int> builds{0};
            std::atomic<bool> lent_without_thread{false};
            std::atomic<QThread*> destroyed_on{nullptr};
        };
        auto seen = std::make_shared<Seen>();
        std::future<void> building = seen->begun.get_future();
        view.set_scene_source([seen] {
            return SceneBuild([seen](QGraphicsScene& scene) {
                fill(scene);
                seen->lent_without_thread = scene.thread() == nullptr;
                QObject::connect(&scene, &QObject::destroyed,
                                 [seen] { seen->destroyed_on = QThread::currentThread(); });
                if (seen->builds++ == 0) {
                    seen->begun.set_value();
                    seen->opened.wait();
                }
            });
        });
        for (const int dy : {120, 120}) {
            wheel(view, {250, 210}, dy);
            canvas_zoom_preview_settle();
        }
        mouse(view, QEvent::MouseMove, {250, 210}, Qt::NoButton, Qt::NoButton);
        const bool under_way =
            building.wait_for(std::chrono::milliseconds(RENDER_WAIT_MS)) == std::future_status::ready;
        if (c.dropped) mouse(view, QEvent::MouseButtonPress, {250, 210}, Qt::LeftButton, Qt::LeftButton);
        seen->gate.set_value();
        ASSERT_TRUE(under_way) << c.what;
        rendered(view);
        EXPECT_EQ(view.zoom_previewing(), c.dropped) << c.what;
        EXPECT_EQ(seen->builds.load(), 1) << c.what;
        EXPECT_TRUE(seen->lent_without_thread) << c.what << ": the worker took the scene over";
        EXPECT_EQ(seen->destroyed_on.load(), QCoreApplication::instance()->thread()) << c.what;
    }
}

// An item lit while the pointer is over it, as the section items are.
class LitItem : public QGraphicsRectItem {
public:
    LitItem() : QGraphicsRectItem(40, -70, 70, 40) {
        setBrush(QColor(QStringLiteral("#95A5A6")));
        setAcceptHoverEvents(true);
    }
    void hoverEnterEvent(QGraphicsSceneHoverEvent* ev) override {
        setBrush(QColor(QStringLiteral("#F39C12")));
        QGraphicsRectItem::hoverEnterEvent(ev);
    }
};

TEST(ZoomPreview, AnItemLitByThePointerIsShownLitOverTheRenderedPicture) {
    Pair<CanvasView> pair(canvas_view);
    pair.scene.addItem(new LitItem);
    CanvasView& view = *pair.view;
    view.set_scene_source([] {
        return SceneBuild([](QGraphicsScene& scene) {
            fill(scene);
            scene.addItem(new LitItem);
        });
    });
    for (const int dy : {120, 120}) {
        wheel(view, {250, 210}, dy);
        canvas_zoom_preview_settle();
    }
    ASSERT_TRUE(view.zoom_previewing());
    const QPointF at = view.mapFromScene(QPointF(75, -50));
    mouse(view, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    const bool rendering = view.zoom_rendering();
    rendered(view);
    // The lit item is painted at the turn after the picture.
    canvas_zoom_preview_settle();
    const QImage shown = on_screen(view);
    const QImage direct = pair.direct();
    ASSERT_TRUE(rendering);
    EXPECT_FALSE(view.zoom_previewing());
    EXPECT_EQ(shown, direct) << "the lit item is shown as the drawing built it";
}

// An example's run, drawn by the window's own drawings.
struct ExampleRun {
    core::Project project;
    std::vector<core::runs::LoadCaseResult> results;
    ExampleRun() {
        const std::filesystem::path dir =
            std::filesystem::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples";
        project = core::batch::load_project((dir / "soft_clay_pile.kelv").string());
        results = core::runs::run_all(project).results;
    }
};

template <class View>
void real_drawing_renders_as_painted(const ExampleRun& run, const Drawing& drawing, const char* what) {
    const DrawInput in{.project = &run.project, .results = &run.results, .result_kinds = {"moment"}, .step = 13,
                       .view_size = QSizeF(640, 480)};
    Pair<View> pair([](QGraphicsScene* s) { return std::make_unique<View>(s); },
                    [&](QGraphicsScene& scene) { drawing(scene, in); });
    View& view = *pair.view;
    view.set_scene_source([drawing, in] { return drawing_snapshot(drawing, in); });
    for (const int dy : {120, 120, -120, 120}) {
        wheel(view, {250, 210}, dy);
        canvas_zoom_preview_settle();
    }
    ASSERT_TRUE(view.zoom_previewing()) << what;
    mouse(view, QEvent::MouseMove, {250, 210}, Qt::NoButton, Qt::NoButton);
    ASSERT_TRUE(view.zoom_rendering()) << what;
    rendered(view);
    EXPECT_FALSE(view.zoom_previewing()) << what;
    EXPECT_EQ(on_screen(view), pair.direct()) << what << ": not the direct paint";
}

TEST(ZoomPreview, TheWindowsDrawingsRenderedOffTheThreadAreTheirDirectPaint) {
    const ExampleRun run;
    real_drawing_renders_as_painted<CanvasView>(
        run, [](QGraphicsScene& s, const DrawInput& in) { return draw_schematic(s, in); }, "the schematic");
    real_drawing_renders_as_painted<PlotView>(
        run, [](QGraphicsScene& s, const DrawInput& in) { return draw_result_panels(s, in); }, "the result panels");
}

}  // namespace
}  // namespace kelvara::ui::canvas
