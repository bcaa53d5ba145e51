// The canvas under a plot choice of the Results step on a large project:
// only the diagram that follows the choice is drawn again where the rest
// of the picture stands, the labels are spaced once a drawing, and what
// the canvas shows after a choice is what a drawing anew of the same
// state shows, pixel for pixel.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsItem>
#include <QPaintEvent>
#include <QRegion>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "core/runs/runs.h"
#include "drawing/canvas/materials.h"
#include "loading_panel_fixture.h"
#include "support/temp_dir.h"
#include "ui/canvas/canvas_view.h"
#include "ui/common/steps.h"
#include "ui/document/project_document.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/view_state.h"
#include "ui/panels/results/results_panel.h"

namespace kelvara::ui::main_window {
namespace {

using common::Step;

void settle() {
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
}

// The layered example with many thin layers, so that most of their labels
// find no room at the fitted zoom and some are led back to their rows,
// and a few load cases; its pile turned by batter, where asked.
core::Project thin_layered(int layers, double batter) {
    core::Project p = panels::loading::test::example_project("layered_sand_clay.kelv");
    const core::Layer first = p.layers.front();
    p.layers.clear();
    for (int i = 0; i < layers; ++i) {
        core::Layer l = first;
        l.name = "Layer " + std::to_string(i + 1);
        l.thickness = 0.05 + 0.01 * (i % 7);
        l.soil_idx = i % static_cast<int>(p.soils.size());
        p.layers.push_back(l);
    }
    const core::PileHeadLoad load = p.pile_head_loads.empty() ? core::PileHeadLoad{} : p.pile_head_loads.front();
    p.pile_head_loads.clear();
    for (int i = 0; i < 6; ++i) {
        core::PileHeadLoad l = load;
        l.v1 = 10.0 + 15.0 * i;
        p.pile_head_loads.push_back(l);
    }
    if (batter != 0.0) {
        p.options.incl_batter_slope = true;
        p.pile_batter_angle = batter;
    }
    return p;
}

class CanvasPlotChoice : public ::testing::Test {
protected:
    // The project run, shown on the Results step.
    void load(core::Project p) {
        core::runs::RunAllResult ran = core::runs::run_all(p);
        ASSERT_FALSE(ran.results.empty());
        win.document().replace(std::move(p));
        win.document().clear_history();
        win.services().refill(true);
        win.resize(1400, 900);
        win.show();
        settle();
        win.document().update_results([&ran](document::Results& r) {
            r.run.load_cases = std::move(ran.results);
            r.run.model = std::move(ran.model);
        });
        win.panel(Step::results).refresh_results();
        win.step_popups().set_active(Step::results, false);
        win.view().draw();
        settle();
    }

    panels::ResultsPanel& results() { return dynamic_cast<panels::ResultsPanel&>(win.panel(Step::results)); }
    QImage canvas_picture() { return win.view().canvas()->viewport()->grab().toImage(); }
    // The canvas as the window's own device holds it: what the screen
    // shows, where a grab paints the widget afresh apart from it.
    QImage shown_picture() {
        QWidget* port = win.view().canvas()->viewport();
        const auto* device = dynamic_cast<const QImage*>(port->backingStore()->paintDevice());
        if (device == nullptr) return {};
        const qreal dpr = device->devicePixelRatio();
        const QPoint at = port->mapTo(port->window(), QPoint(0, 0));
        return device->copy(QRect(at * dpr, port->size() * dpr)).convertToFormat(QImage::Format_RGB32);
    }
    // The canvas painted whole as one plain pass over its scene into the
    // window's device, no picture of the layers kept or put back; the
    // drawing is made again after it, which keeps one again.
    QImage plainly_painted() {
        CanvasView& canvas = *win.view().canvas();
        canvas.set_standing({});
        canvas.viewport()->repaint();
        const QImage picture = shown_picture();
        win.view().draw();
        settle();
        return picture;
    }

    kelvara::testing::TempDir dir;
    kelvara::testing::ScopedEnv settings{"KELVARA_SETTINGS_DIR", dir.str().c_str()};
    MainWindow win;
};

// A plot choice drew every layer and its label again for a diagram that
// hangs on the pile alone: on 5,000 layers most of half a second. Upright,
// the diagram alone is drawn again; turned by the batter, where it stands
// in one group with the pile, the picture is drawn whole. Either way the
// canvas then shows what a drawing anew of the same state shows.
TEST_F(CanvasPlotChoice, DrawsTheDiagramAloneAndShowsWhatADrawingAnewShows) {
    struct Case {
        double batter;
        bool diagram_alone;
    };
    for (const Case c : {Case{0.0, true}, Case{12.0, false}}) {
        SCOPED_TRACE(c.batter);
        load(thin_layered(400, c.batter));
        const std::vector<QPushButton*>& buttons = results().plot_buttons();
        ASSERT_GE(buttons.size(), 3U);
        // Every choice in turn, and the first again.
        std::vector<QPushButton*> order(buttons.begin() + 1, buttons.end());
        order.push_back(buttons.front());
        for (QPushButton* button : order) {
            SCOPED_TRACE(button->text().toStdString());
            ASSERT_TRUE(button->isEnabled());
            const std::uint64_t draws = win.view().draws();
            const std::uint64_t diagrams = win.view().diagram_draws();
            button->click();
            settle();
            EXPECT_EQ(win.view().draws(), draws + (c.diagram_alone ? 0 : 1));
            EXPECT_EQ(win.view().diagram_draws(), diagrams + (c.diagram_alone ? 1 : 0));
            const QImage chosen = canvas_picture();
            const qsizetype items = win.view().scene().items().size();
            win.view().draw();
            settle();
            EXPECT_EQ(win.view().scene().items().size(), items);
            EXPECT_TRUE(canvas_picture() == chosen);
        }
    }
}

// The diagram drawn alone still painted the whole canvas, every layer of
// thousands, as the drawing's ruler and room were set again: a choice now
// paints the canvas once, where the diagram was and is.
TEST_F(CanvasPlotChoice, PaintsTheCanvasOnceWhereTheDiagramIs) {
    load(thin_layered(400, 0.0));
    QWidget* port = win.view().canvas()->viewport();
    struct Paints : QObject {
        std::vector<QRegion> regions;
        bool eventFilter(QObject*, QEvent* ev) override {
            if (ev->type() == QEvent::Paint) regions.push_back(static_cast<QPaintEvent*>(ev)->region());
            return false;
        }
    } paints;
    const std::vector<QPushButton*>& buttons = results().plot_buttons();
    ASSERT_GE(buttons.size(), 3U);
    for (QPushButton* button : {buttons.at(1), buttons.at(2), buttons.at(0)}) {
        SCOPED_TRACE(button->text().toStdString());
        settle();
        const std::uint64_t diagrams = win.view().diagram_draws();
        port->installEventFilter(&paints);
        paints.regions.clear();
        button->click();
        settle();
        port->removeEventFilter(&paints);
        ASSERT_EQ(win.view().diagram_draws(), diagrams + 1);
        ASSERT_EQ(paints.regions.size(), 1U);
        const QRegion& painted = paints.regions.front();
        EXPECT_FALSE(QRegion(port->rect()).subtracted(painted).isEmpty());
        // Every part of the new diagram is in what was painted.
        QGraphicsView& view = *win.view().canvas();
        for (const QGraphicsItem* item : win.view().scene().items()) {
            if (!item->data(drawing::canvas::DATA_FOLLOWS_KINDS).isValid()) continue;
            const QRect at = item->deviceTransform(view.viewportTransform()).mapRect(item->boundingRect()).toRect();
            const QRect shown = at.intersected(port->rect());
            if (!shown.isEmpty()) {
                EXPECT_TRUE(painted.intersects(shown));
            }
        }
    }
}

// A plot choice painted every layer under the strip its diagram covers
// again, thousands of them down the pile. The layers' picture, kept as
// the canvas painted them, is put back under a choice instead, also after
// a scroll that moved it with the view; a zoom or an edit paints them anew.
// Every time the screen shows what a paint of the whole canvas shows.
TEST_F(CanvasPlotChoice, PutsTheLayersPictureBackUnderAChoiceAndPaintsItAnewAfterAnEdit) {
    load(thin_layered(400, 0.0));
    CanvasView& canvas = *win.view().canvas();
    ASSERT_GE(canvas.standing_paints(), 1U);
    ASSERT_FALSE(shown_picture().isNull());
    EXPECT_TRUE(shown_picture() == plainly_painted());
    const std::vector<QPushButton*>& buttons = results().plot_buttons();
    ASSERT_GE(buttons.size(), 3U);
    // What comes before the choice, and whether it paints the layers
    // itself (a scroll the strip it brings into view).
    struct Case {
        const char* before;
        std::function<void()> change;
        bool paints_layers;
    };
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"a scroll", [&canvas] { canvas.verticalScrollBar()->setValue(canvas.verticalScrollBar()->value() + 7); },
         true},
        {"a zoom", [&canvas] { canvas.zoom_by(CanvasView::WHEEL_IN); }, true},
    };
    std::size_t next = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        const std::uint64_t before = canvas.standing_paints();
        c.change();
        settle();
        const std::uint64_t paints = canvas.standing_paints();
        EXPECT_EQ(paints > before, c.paints_layers);
        const std::uint64_t puts = canvas.standing_puts();
        const std::uint64_t diagrams = win.view().diagram_draws();
        buttons.at(next)->click();
        next = (next + 1) % buttons.size();
        settle();
        ASSERT_EQ(win.view().diagram_draws(), diagrams + 1);
        // The choice took the layers' picture, painting none of them.
        EXPECT_EQ(canvas.standing_paints(), paints);
        EXPECT_GT(canvas.standing_puts(), puts);
        const QImage chosen = shown_picture();
        // A drawing anew of the same state, painted whole, in two passes
        // and in one.
        win.view().draw();
        settle();
        EXPECT_GT(canvas.standing_paints(), paints);
        EXPECT_TRUE(shown_picture() == chosen);
        EXPECT_TRUE(plainly_painted() == chosen);
    }
    // An edit draws the picture anew, as the window does after every
    // edit: the layers are painted anew, their picture of before not put
    // back.
    ASSERT_TRUE(win.document().edit([](core::Project& p) { p.layers.front().thickness += 0.5; }));
    const std::uint64_t paints = canvas.standing_paints();
    const std::uint64_t puts = canvas.standing_puts();
    win.view().draw();
    settle();
    EXPECT_GT(canvas.standing_paints(), paints);
    EXPECT_EQ(canvas.standing_puts(), puts);
    const QImage edited = shown_picture();
    EXPECT_TRUE(plainly_painted() == edited);
}

// A choice made after something else changed the results (a run of its
// own) is drawn whole: the layers' picture may no longer be the one shown.
TEST_F(CanvasPlotChoice, DrawsThePictureWholeWhereTheResultsChangedBeforeTheChoice) {
    load(thin_layered(60, 0.0));
    win.document().update_results([](document::Results&) {});
    const std::uint64_t draws = win.view().draws();
    results().plot_buttons().at(1)->click();
    settle();
    EXPECT_EQ(win.view().draws(), draws + 1);
}

// A drawing applied to the canvas sets its ruler, its scroll room and, at
// a fit, its zoom, each of which spaced every label again: two or three
// passes over thousands of labels for the one placement that stands.
TEST_F(CanvasPlotChoice, SpacesTheLabelsOnceADrawing) {
    load(thin_layered(200, 0.0));
    for (const bool fit : {false, true}) {
        SCOPED_TRACE(fit);
        std::vector<QImage> pictures;
        for (int drawing = 0; drawing < 2; ++drawing) {
            win.view().set_fit_pending(fit);
            const std::uint64_t spacings = win.view().canvas()->spacings();
            win.view().draw();
            EXPECT_EQ(win.view().canvas()->spacings(), spacings + 1);
            settle();
            pictures.push_back(canvas_picture());
        }
        EXPECT_TRUE(pictures.front() == pictures.back());
    }
    const std::uint64_t spacings = win.view().canvas()->spacings();
    results().plot_buttons().at(2)->click();
    EXPECT_EQ(win.view().canvas()->spacings(), spacings + 1);
}

}  // namespace
}  // namespace kelvara::ui::main_window
