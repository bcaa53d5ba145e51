// A result chart whose pictures are made off the window's thread: what is on
// screen is what the view paints of its scene itself, for the charts of the
// soft clay example's run and of a hundred load cases, one kind and the
// default four; the owner's drawing is painted off the window's thread, on
// a scene of its own, and the live scene's items only ever on the window's
// thread, with the owner's drawing and without it; and every change of the
// scene (an item added, moved, removed, the scene cleared) reaches the
// screen as the view's own paint shows it.
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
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
#include "support/event_waits.h"
#include "ui/canvas/drawing_snapshot.h"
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

// Paints of a probe on the window's thread, and off it.
struct ProbeCounts {
    std::atomic<int> on_window{0};
    std::atomic<int> off_thread{0};
    void reset() {
        on_window = 0;
        off_thread = 0;
    }
};

// The probe in the live scene, and the one in the owner's drawing made
// again on a scene of its own.
ProbeCounts live_probe;
ProbeCounts drawing_probe;

class ProbeItem : public QGraphicsRectItem {
public:
    explicit ProbeItem(ProbeCounts& counts) : QGraphicsRectItem(0, 0, 4, 4), counts_(counts) { setPen(Qt::NoPen); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override {
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
            ++counts_.off_thread;
        } else {
            ++counts_.on_window;
        }
        QGraphicsRectItem::paint(painter, option, widget);
    }

private:
    ProbeCounts& counts_;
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
        view->set_pictures_off_thread(true);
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
        bool told;  // the owner tells the view its drawing
    } charts[] = {
        {"the example's cases, moment", 0, {"moment"}, true},
        {"the example's cases, the four kinds", 0, {"y", "moment", "shear", "soil_p"}, true},
        {"100 load cases, moment", 100, {"moment"}, true},
        {"100 load cases, the four kinds", 100, {"y", "moment", "shear", "soil_p"}, true},
        {"100 load cases, the four kinds, untold", 100, {"y", "moment", "shear", "soil_p"}, false},
    };
    for (const auto& c : charts) {
        const std::vector<core::runs::LoadCaseResult> results = example_cases(project, c.cases);
        ThreadPair pair;
        const DrawInput in{.project = &project, .results = &results, .result_kinds = c.kinds, .step = 13,
                           .view_size = QSizeF(640, 480)};
        const std::vector<std::string> kinds = c.kinds;
        const auto chart = [kinds](QGraphicsScene& scene, const DrawInput& at) {
            const drawing::canvas::DrawOutput out = drawing::canvas::draw_result_panels(scene, at, kinds);
            scene.addItem(new ProbeItem(scene.views().isEmpty() ? drawing_probe : live_probe));
            return out;
        };
        chart(pair.scene, in);
        pair.fit();
        // The reference paints the live scene too: it is looked at later.
        pair.reference_window.hide();
        live_probe.reset();
        drawing_probe.reset();
        if (c.told) pair.view->drawn_anew([chart, in] { return drawing_snapshot(chart, in); });
        pair.view->viewport()->update();
        drawing_thread_settle();
        while (pair.view->picture_pending()) {
            ASSERT_TRUE(pair.view->wait_picture(60000)) << c.what;
            ASSERT_TRUE(kelvara::testing::wait_until([&] { return !pair.view->picture_pending(); })) << c.what;
            drawing_thread_settle();
        }
        EXPECT_EQ(live_probe.off_thread.load(), 0) << c.what << ": the live scene was painted off the window's thread";
        if (c.told) {
            EXPECT_GE(drawing_probe.off_thread.load(), 1) << c.what << ": the drawing was not painted off the thread";
            EXPECT_EQ(live_probe.on_window.load(), 0) << c.what << ": the live scene was painted";
            EXPECT_EQ(pair.view->picture_tally().failed, 0) << c.what;
        } else {
            EXPECT_GE(live_probe.on_window.load(), 1) << c.what << ": the live scene was not painted";
        }
        pair.reference_window.show();
        pair.reference->viewport()->update();
        drawing_thread_settle();
        const QImage shown = viewport_on_screen(*pair.view);
        ASSERT_FALSE(shown.isNull()) << c.what;
        EXPECT_EQ(shown, viewport_on_screen(*pair.reference)) << c.what << ": not the view's own paint";
    }
}

// The owner's drawing fails off the thread (an allocation refused as it is
// built): the view is not left on the chart before, or its ground, but
// paints the scene itself at once; the next drawing is tried off the thread
// again.
TEST(PlotViewDrawingThread, APictureThatFailsIsPaintedAtOnceByTheView) {
    ThreadPair pair;
    pair.scene.addRect(0, 0, 220, 130, QPen(Qt::darkBlue, 1.5), QColor(120, 160, 220));
    pair.fit();
    // The owner tells the view its drawing once the scene has signalled
    // the changes made to draw it.
    const auto told = [&pair](bool fails) {
        drawing_thread_settle();
        pair.view->drawn_anew([fails]() -> SceneBuild {
            return [fails](QGraphicsScene& scene) {
                if (fails) throw std::bad_alloc();
                scene.addRect(0, 0, 220, 130, QPen(Qt::darkBlue, 1.5), QColor(120, 160, 220));
                scene.addRect(30, 30, 40, 40, QPen(Qt::darkRed, 2.0), Qt::yellow);
            };
        });
        pair.view->viewport()->update();
    };
    const auto settled = [&pair] {
        drawing_thread_settle();
        while (pair.view->picture_pending()) {
            if (!pair.view->wait_picture(60000)) return false;
            if (!kelvara::testing::wait_until([&] { return !pair.view->picture_pending(); })) return false;
            drawing_thread_settle();
        }
        pair.reference->viewport()->update();
        drawing_thread_settle();
        return true;
    };
    pair.scene.addRect(30, 30, 40, 40, QPen(Qt::darkRed, 2.0), Qt::yellow);
    told(false);
    ASSERT_TRUE(settled());
    const QImage first = viewport_on_screen(*pair.reference);
    ASSERT_EQ(viewport_on_screen(*pair.view), first);
    ASSERT_EQ(pair.view->picture_tally().done, 1);

    // The next drawing, whose picture fails.
    QGraphicsRectItem* mark = pair.scene.addRect(120, 60, 50, 30, QPen(Qt::darkGreen, 2.0), Qt::green);
    told(true);
    ASSERT_TRUE(settled());
    const QImage now = viewport_on_screen(*pair.reference);
    ASSERT_NE(now, first);
    EXPECT_EQ(pair.view->picture_tally().failed, 1);
    EXPECT_FALSE(pair.view->picture_pending()) << "the view waits for a picture that failed";
    EXPECT_EQ(viewport_on_screen(*pair.view), now) << "the chart before stays for a picture that failed";

    // And the next one is made off the thread again.
    delete mark;
    told(false);
    ASSERT_TRUE(settled());
    EXPECT_EQ(pair.view->picture_tally().done, 2);
    EXPECT_EQ(viewport_on_screen(*pair.view), viewport_on_screen(*pair.reference));
    const PlotView::PictureTally& t = pair.view->picture_tally();
    EXPECT_EQ(t.started, t.done + t.cancelled + t.failed) << "a picture started ended without a report";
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
