// A result chart painted on one of the raster engine's drawing threads: what
// is on screen is what the view paints of its scene itself, for the charts
// of the soft clay example's run and of a hundred load cases, one kind and
// the default four; the chart's items are painted off the window's thread;
// and every change of the scene (an item added, moved, removed, the scene
// cleared) reaches the screen as the view's own paint shows it.
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QBackingStore>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QImage>
#include <QScrollBar>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

#include "core/batch/batch.h"
#include "core/runs/runs.h"
#include "drawing/canvas/draw_input.h"
#include "drawing/canvas/result_panels.h"
#include "ui/canvas/plot_view.h"

namespace kelvara::ui::canvas {
namespace {

using drawing::canvas::DrawInput;

void drawing_thread_settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// What the viewport shows on screen: its part of the window's backing
// store, in the store's pixels.
QImage viewport_on_screen(const QGraphicsView& v) {
    const QWidget* port = v.viewport();
    const auto* store = dynamic_cast<const QImage*>(port->backingStore()->paintDevice());
    if (store == nullptr) return {};
    const qreal dpr = store->devicePixelRatio();
    const QPointF at = QPointF(port->mapTo(port->window(), QPoint(0, 0))) * dpr;
    return store->copy(QRect(at.toPoint(), (QSizeF(port->size()) * dpr).toSize()));
}

// Paints of the probe on the window's thread into the reference's viewport,
// and off it.
std::atomic<int> probe_on_window{0};
std::atomic<int> probe_off_thread{0};

class ProbeItem : public QGraphicsRectItem {
public:
    ProbeItem() : QGraphicsRectItem(0, 0, 4, 4) { setPen(Qt::NoPen); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override {
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
            ++probe_off_thread;
        } else if (widget != nullptr) {
            ++probe_on_window;
        }
        QGraphicsRectItem::paint(painter, option, widget);
    }
};

// A view painting on a drawing thread and a reference painting itself,
// over one scene, each in a window of its own away from the window's
// corner, the reference at the view's transform.
struct ThreadPair {
    QGraphicsScene scene;
    QWidget window;
    QWidget reference_window;
    PlotView* view = nullptr;
    PlotView* reference = nullptr;
    ThreadPair() {
        view = new PlotView(&scene, {}, &window);
        reference = new PlotView(&scene, {}, &reference_window);
        view->set_paint_on_drawing_thread(true);
        for (auto [v, w] : {std::pair{view, &window}, std::pair{reference, &reference_window}}) {
            v->setGeometry(37, 23, 640, 480);
            w->resize(720, 540);
            w->show();
        }
        drawing_thread_settle();
        // Each viewport at the same place in its window, in whole device
        // pixels at the usual scales (1, 1.25, 1.5, 2): only there does a
        // picture stand in for the paint.
        for (auto [v, w] : {std::pair{view, &window}, std::pair{reference, &reference_window}})
            v->move(v->pos() + QPoint(40, 24) - v->viewport()->mapTo(w, QPoint(0, 0)));
        drawing_thread_settle();
    }
    void fit() {
        for (PlotView* v : {view, reference}) {
            v->resetTransform();
            v->fitInView(scene.itemsBoundingRect(), Qt::KeepAspectRatio);
        }
        reference->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value());
        reference->verticalScrollBar()->setValue(view->verticalScrollBar()->value());
        drawing_thread_settle();
    }
};

// The soft clay example's run: its own load cases, or as many repeated.
std::vector<core::runs::LoadCaseResult> example_cases(const core::Project& project, std::size_t count) {
    core::Project work = project;
    const std::vector<core::runs::LoadCaseResult> own = core::runs::run_all(work).results;
    if (count == 0) return own;
    std::vector<core::runs::LoadCaseResult> out;
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(own[i % own.size()]);
        out.back().index = static_cast<int>(i) + 1;
    }
    return out;
}

TEST(PlotViewDrawingThread, TheResultChartOnScreenIsTheViewsOwnPaint) {
    const core::Project project = core::batch::load_project(
        (std::filesystem::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples" / "soft_clay_pile.kelv")
            .string());
    const struct {
        const char* what;
        std::size_t cases;
        std::vector<std::string> kinds;
    } charts[] = {
        {"the example's cases, moment", 0, {"moment"}},
        {"the example's cases, the four kinds", 0, {"y", "moment", "shear", "soil_p"}},
        {"100 load cases, moment", 100, {"moment"}},
        {"100 load cases, the four kinds", 100, {"y", "moment", "shear", "soil_p"}},
    };
    for (const auto& c : charts) {
        const std::vector<core::runs::LoadCaseResult> results = example_cases(project, c.cases);
        ThreadPair pair;
        const DrawInput in{.project = &project, .results = &results, .result_kinds = c.kinds, .step = 13,
                           .view_size = QSizeF(640, 480)};
        drawing::canvas::draw_result_panels(pair.scene, in, c.kinds);
        pair.scene.addItem(new ProbeItem);
        pair.fit();
        probe_on_window = 0;
        probe_off_thread = 0;
        pair.view->viewport()->update();
        drawing_thread_settle();
        EXPECT_GE(probe_off_thread.load(), 1) << c.what;
        EXPECT_EQ(probe_on_window.load(), 0) << c.what << ": painted on the window's thread";
        pair.reference->viewport()->update();
        drawing_thread_settle();
        EXPECT_GE(probe_on_window.load(), 1) << c.what;
        const QImage shown = viewport_on_screen(*pair.view);
        ASSERT_FALSE(shown.isNull()) << c.what;
        EXPECT_EQ(shown, viewport_on_screen(*pair.reference)) << c.what << ": not the view's own paint";
    }
}

TEST(PlotViewDrawingThread, EveryChangeOfTheSceneReachesTheScreen) {
    const struct {
        const char* what;
        std::function<void(QGraphicsScene&, QGraphicsRectItem*&)> change;
    } changes[] = {
        {"an item added",
         [](QGraphicsScene& s, QGraphicsRectItem*&) { s.addRect(60, 40, 30, 20, QPen(Qt::darkRed, 2.0), Qt::yellow); }},
        {"an item moved", [](QGraphicsScene&, QGraphicsRectItem*& r) { r->setPos(35, 25); }},
        {"an item removed",
         [](QGraphicsScene&, QGraphicsRectItem*& r) {
             delete r;
             r = nullptr;
         }},
        {"the scene cleared",
         [](QGraphicsScene& s, QGraphicsRectItem*& r) {
             s.clear();
             r = nullptr;
         }},
    };
    for (const auto& c : changes) {
        ThreadPair pair;
        pair.scene.addRect(0, 0, 220, 130, QPen(Qt::darkBlue, 1.5), QColor(120, 160, 220));
        QGraphicsRectItem* moving = pair.scene.addRect(10, 20, 50, 30, QPen(Qt::darkGreen, 2.0), Qt::green);
        pair.fit();
        const QImage before = viewport_on_screen(*pair.view);
        ASSERT_EQ(before, viewport_on_screen(*pair.reference)) << c.what;
        c.change(pair.scene, moving);
        drawing_thread_settle();
        const QImage after = viewport_on_screen(*pair.reference);
        EXPECT_NE(after, before) << c.what << ": the reference shows no change";
        EXPECT_EQ(viewport_on_screen(*pair.view), after) << c.what << ": not on screen";
    }
}

}  // namespace
}  // namespace kelvara::ui::canvas
